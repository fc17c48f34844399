// The authorizer of the page's SQL.
#include "seitenzugriff.hpp"

#include "core/text_format.hpp"
#include "vault/tresor/texte.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace quonda_ai_lib::tresor {

namespace {

std::string klein(std::string_view text)
{
    std::string aus(text);
    std::ranges::transform(aus, aus.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return aus;
}

// The pragmas that set, change or weaken a key: SQLCipher's key pragmas and every cipher setting (key
// derivation, plain header, the cipher's own log file).
bool schluessel_pragma(std::string_view name)
{
    constexpr std::array<std::string_view, 6> schluessel { "key", "rekey", "hexkey", "hexrekey", "textkey",
        "textrekey" };
    std::string const n = klein(name);
    return std::ranges::find(schluessel, n) != schluessel.end() || n.starts_with("cipher");
}

} // namespace

Seitenzugriff::Seitenzugriff(sqlite3* db)
    : db_(db)
{
    sqlite3_set_authorizer(db_, &Seitenzugriff::pruefen, this);
}

Seitenzugriff::~Seitenzugriff()
{
    sqlite3_set_authorizer(db_, nullptr, nullptr);
}

int Seitenzugriff::pruefen(void* selbst, int aktion, char const* a, char const*, char const*, char const*)
{
    auto& zugriff = *static_cast<Seitenzugriff*>(selbst);
    switch (aktion) {
    case SQLITE_ATTACH:
        zugriff.verweigert_ = "ATTACH";
        return SQLITE_DENY;
    case SQLITE_DETACH:
        zugriff.verweigert_ = "DETACH";
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        if (a != nullptr && schluessel_pragma(a)) {
            zugriff.verweigert_ = "PRAGMA " + klein(a);
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

std::string Seitenzugriff::fehler(std::string sqlite_text) const
{
    if (verweigert_ && sqlite3_errcode(db_) == SQLITE_AUTH)
        return format_text(texte::nicht_erlaubt, { *verweigert_ });
    return sqlite_text;
}

} // namespace quonda_ai_lib::tresor
