// The authorizer of every connection of the vault.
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

// The pragmas that set, change or weaken a key: SQLCipher's key pragmas, and every cipher setting that is
// given a value (key derivation, a plain header, the cipher's own log file). Reading a cipher setting
// ("PRAGMA cipher_version") changes nothing and stays allowed.
bool schluessel_pragma(std::string_view name, char const* wert)
{
    constexpr std::array<std::string_view, 6> schluessel { "key", "rekey", "hexkey", "hexrekey", "textkey",
        "textrekey" };
    std::string const n = klein(name);
    return std::ranges::find(schluessel, n) != schluessel.end() || (n.starts_with("cipher") && wert != nullptr);
}

} // namespace

void Seitenzugriff::einsetzen(sqlite3* db)
{
    sqlite3_set_authorizer(db, &Seitenzugriff::pruefen, this);
}

int Seitenzugriff::pruefen(void* selbst, int aktion, char const* a, char const* b, char const*, char const*)
{
    auto& zugriff = *static_cast<Seitenzugriff*>(selbst);
    if (zugriff.frei_)
        return SQLITE_OK;
    switch (aktion) {
    case SQLITE_ATTACH:
        zugriff.verweigert_ = "ATTACH";
        return SQLITE_DENY;
    case SQLITE_DETACH:
        zugriff.verweigert_ = "DETACH";
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        if (a != nullptr && schluessel_pragma(a, b)) {
            zugriff.verweigert_ = "PRAGMA " + klein(a);
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

std::string Seitenzugriff::fehler(sqlite3* db, std::string sqlite_text) const
{
    if (verweigert_ && sqlite3_errcode(db) == SQLITE_AUTH)
        return format_text(texte::nicht_erlaubt, { *verweigert_ });
    return sqlite_text;
}

} // namespace quonda_ai_lib::tresor
