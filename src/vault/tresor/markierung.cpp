// Encryption marker: whole-file writing, strict reading.
#include "markierung.hpp"

#include "core/atomic_write.hpp"
#include "core/unique_fd.hpp"
#include "core/file_names.hpp"
#include "core/json.hpp"
#include "core/utf8.hpp"
#include "vault/tresor/schluessel_texte.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quonda_ai_lib::tresor {

namespace fs = std::filesystem;

namespace {

using Datei = UniqueFd;

Result<void> schreiben(fs::path const& ziel, std::string_view inhalt)
{
    return write_file_atomically(ziel, inhalt);
}

// An empty file yields an empty string, not none; `ist_verschluesselt` turns both into false, the
// empty text because it is no JSON value.
std::optional<std::string> lesen(fs::path const& pfad)
{
    Datei datei(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC));
    if (!datei)
        return std::nullopt;
    std::string text;
    char puffer[4096];
    for (;;) {
        ssize_t n = ::read(datei.get(), puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A failure after some blocks drops what was read, so a partial text is never judged as a
        // marker.
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        text.append(puffer, static_cast<std::size_t>(n));
    }
}

} // namespace

fs::path markierung_pfad(fs::path const& pfad)
{
    // The loop below must stop at a bare root: "/" has no file name and is its own parent, so
    // without the relative-path test it would never end.
    fs::path datei = pfad;
    // "a/b/" and "a/b/." name "a/b", as the extension helper reads them.
    while (!datei.empty() && (!datei.has_filename() || datei.filename() == ".") && datei.has_relative_path())
        datei = datei.parent_path();
    std::string name = datei.filename().string();
    // The extension comes without its dot, so cutting its length keeps the dot: "quonda.db" loses
    // 2 characters, becomes "quonda." and then "quonda.tresor.json".
    if (auto endung = file_extension(datei))
        name.resize(name.size() - endung->size());
    else
        name += '.';
    return datei.parent_path() / (name + "tresor.json");
}

Result<void> zustand_setzen(fs::path const& pfad, bool an)
{
    fs::path markierung = markierung_pfad(pfad);
    if (an)
        return schreiben(markierung, texte::markierung_inhalt);
    ::unlink(markierung.c_str());
    return {};
}

bool ist_verschluesselt(fs::path const& pfad)
{
    auto text = lesen(markierung_pfad(pfad));
    if (!text || utf8_lossy(*text) != *text)
        return false;
    // NB: the JSON parser would skip a byte-order mark; as text it is a character before the value.
    if (text->starts_with("\xEF\xBB\xBF"))
        return false;
    auto wert = parse_json(*text);
    if (!wert || !wert->is_object())
        return false;
    auto mitglied = wert->find("verschluesselt");
    // The order of the tests matters: the end iterator must not be dereferenced, and `get<bool>`
    // throws on a value that is not a boolean, such as 1.
    return mitglied != wert->end() && mitglied->is_boolean() && mitglied->get<bool>();
}

} // namespace quonda_ai_lib::tresor
