// Reading, repairing and writing the profile registry.
#include "verzeichnis.hpp"

#include "core/atomic_write.hpp"
#include "core/error_text.hpp"
#include "core/speicher_voll.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "shell/protokoll.hpp"
#include "texte.hpp"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quonda_ai_lib::profil {

namespace fs = std::filesystem;

Verzeichnis Verzeichnis::standard()
{
    return { .aktiv = texte::haupt_id, .liste = { { .id = texte::haupt_id, .name = texte::haupt_name } } };
}

void to_json(ordered_json& out, Verzeichnis const& verzeichnis)
{
    ordered_json liste = ordered_json::array();
    for (auto const& profil : verzeichnis.liste)
        liste.push_back({ { "id", profil.id }, { "name", profil.name } });
    out = ordered_json::object();
    out["aktiv"] = verzeichnis.aktiv;
    out["liste"] = std::move(liste);
}

namespace {

// An open descriptor, closed when dropped.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes now, so that a failing close is seen; errno tells why.
    bool close()
    {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::optional<std::string> datei_lesen(fs::path const& pfad)
{
    Descriptor datei(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC));
    if (!datei.valid())
        return std::nullopt;
    std::string text;
    char block[8192];
    for (;;) {
        ssize_t gelesen = ::read(datei.get(), block, sizeof block);
        if (gelesen < 0 && errno == EINTR)
            continue;
        if (gelesen < 0)
            return std::nullopt;
        if (gelesen == 0)
            return text;
        text.append(block, static_cast<std::size_t>(gelesen));
    }
}

std::optional<std::string> text_aus(json const& wert)
{
    if (!wert.is_string())
        return std::nullopt;
    return wert.get<std::string>();
}

// A record is an object with its fields by name (other keys are ignored) or an array of exactly its field
// values in field order.
std::optional<Profil> profil_aus(json const& wert)
{
    json const* id = nullptr;
    json const* name = nullptr;
    if (wert.is_object()) {
        auto i = wert.find("id");
        auto n = wert.find("name");
        if (i == wert.end() || n == wert.end())
            return std::nullopt;
        id = &*i;
        name = &*n;
    } else if (wert.is_array() && wert.size() == 2) {
        id = &wert[0];
        name = &wert[1];
    } else {
        return std::nullopt;
    }
    auto id_text = text_aus(*id);
    auto name_text = text_aus(*name);
    if (!id_text || !name_text)
        return std::nullopt;
    return Profil { .id = std::move(*id_text), .name = std::move(*name_text) };
}

std::optional<Verzeichnis> verzeichnis_aus(json const& wert)
{
    json const* aktiv = nullptr;
    json const* liste = nullptr;
    if (wert.is_object()) {
        auto a = wert.find("aktiv");
        auto l = wert.find("liste");
        if (a == wert.end() || l == wert.end())
            return std::nullopt;
        aktiv = &*a;
        liste = &*l;
    } else if (wert.is_array() && wert.size() == 2) {
        aktiv = &wert[0];
        liste = &wert[1];
    } else {
        return std::nullopt;
    }
    auto aktiv_text = text_aus(*aktiv);
    if (!aktiv_text || !liste->is_array())
        return std::nullopt;
    Verzeichnis verzeichnis { .aktiv = std::move(*aktiv_text), .liste = {} };
    for (auto const& eintrag : *liste) {
        auto profil = profil_aus(eintrag);
        if (!profil)
            return std::nullopt;
        verzeichnis.liste.push_back(std::move(*profil));
    }
    return verzeichnis;
}

// The whole text as a registry, or none: any flaw makes the whole file unreadable.
std::optional<Verzeichnis> lesen(std::string_view text)
{
    if (utf8_lossy(text) != text)
        return std::nullopt;
    // NB: the parser would skip a byte-order mark, but only JSON white space may stand before the value.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;

    // The parser keeps the last of two equal keys; a key given twice in one object makes the file unreadable.
    std::vector<std::set<std::string>> offene_objekte;
    bool doppelter_schluessel = false;
    auto beobachter = [&](int, json::parse_event_t ereignis, json& gelesen) {
        switch (ereignis) {
        case json::parse_event_t::object_start:
            offene_objekte.emplace_back();
            break;
        case json::parse_event_t::object_end:
            offene_objekte.pop_back();
            break;
        case json::parse_event_t::key:
            if (!offene_objekte.back().insert(gelesen.get<std::string>()).second)
                doppelter_schluessel = true;
            break;
        default:
            break;
        }
        return true;
    };
    json wert = json::parse(text, beobachter, /* allow_exceptions */ false);
    if (wert.is_discarded() || doppelter_schluessel)
        return std::nullopt;
    return verzeichnis_aus(wert);
}

// Drops the entries whose id is not `id_gueltig`, one log line each.
void fremde_ids_entfernen(App const& app, Verzeichnis& verzeichnis)
{
    std::erase_if(verzeichnis.liste, [&](Profil const& profil) {
        if (id_gueltig(profil.id))
            return false;
        (void)protokoll_anhaengen(app.paths(),
            format_text(texte::id_uebersprungen, { first_scalars(profil.id, 64) }));
        return true;
    });
}

void reparieren(Verzeichnis& verzeichnis)
{
    auto hat = [&](std::string_view id) {
        for (auto const& profil : verzeichnis.liste) {
            if (profil.id == id)
                return true;
        }
        return false;
    };
    if (!hat(texte::haupt_id))
        verzeichnis.liste.insert(verzeichnis.liste.begin(), { .id = texte::haupt_id, .name = texte::haupt_name });
    if (!hat(verzeichnis.aktiv))
        verzeichnis.aktiv = texte::haupt_id;
}

// Two blanks of indent, ": " after keys, "[]" for an empty list, UTF-8 unescaped, no final line break.
std::string als_text(Verzeichnis const& verzeichnis)
{
    ordered_json wert = verzeichnis;
    return wert.dump(2, ' ', /* ensure_ascii */ false, json::error_handler_t::replace);
}

// Writes the text to a new file beside `ziel`, flushes it to the disk and renames it over `ziel`, so that a
// reader finds the old or the new file, never a part. On failure the new file is removed again.
Result<void> ersetzen(fs::path const& ziel, std::string_view text)
{
    return write_file_atomically(ziel, text);
}

} // namespace

bool id_gueltig(std::string_view id)
{
    if (id == texte::haupt_id)
        return true;
    if (!id.starts_with('p') || id.size() > 21)
        return false;
    return std::ranges::all_of(id.substr(1), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<fs::path> verzeichnis_datei(App const& app)
{
    auto ordner = app.paths().config_dir();
    if (!ordner)
        return std::nullopt;
    return *ordner / "profile.json";
}

Verzeichnis laden(App const& app)
{
    Verzeichnis verzeichnis = Verzeichnis::standard();
    if (auto pfad = verzeichnis_datei(app)) {
        if (auto text = datei_lesen(*pfad)) {
            if (auto gelesen = lesen(*text))
                verzeichnis = std::move(*gelesen);
        }
    }
    fremde_ids_entfernen(app, verzeichnis);
    reparieren(verzeichnis);
    return verzeichnis;
}

Result<void> speichern(App const& app, Verzeichnis const& verzeichnis)
{
    auto pfad = verzeichnis_datei(app);
    if (!pfad)
        return fail(texte::kein_konfigurationsordner);
    std::error_code fehler;
    fs::create_directories(pfad->parent_path(), fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    return bei_vollem_speicher(ersetzen(*pfad, als_text(verzeichnis)), quonda_ai_lib::texte::speicher_voll::profile);
}

} // namespace quonda_ai_lib::profil
