// The authorizer of every connection of the vault, and the checks on the page's statements after they
// prepared.
#include "seitenzugriff.hpp"

#include "core/text_format.hpp"
#include "vault/tresor/verweigert_texte.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::tresor {

namespace {

std::string klein(std::string_view text)
{
    std::string aus(text);
    std::ranges::transform(aus, aus.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return aus;
}

std::string gross(std::string_view text)
{
    std::string aus(text);
    std::ranges::transform(aus, aus.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return aus;
}

// The pragmas that set, change or weaken a key: SQLCipher's key pragmas, and every cipher setting that is
// given a value (key derivation, a plain header, the cipher's own log file). Refused to every statement
// that is not the vault's own.
bool schluessel_pragma(std::string_view name, char const* wert)
{
    constexpr std::array<std::string_view, 6> schluessel { "key", "rekey", "hexkey", "hexrekey", "textkey",
        "textrekey" };
    std::string const n = klein(name);
    return std::ranges::find(schluessel, n) != schluessel.end() || (n.starts_with("cipher") && wert != nullptr);
}

// The pragmas the page may run, as a statement or as a table ("pragma_table_info"); every other one is
// refused, in any form and whether it reads or sets (writable_schema, journal_mode, temp_store_directory,
// synchronous, …):
// - foreign_keys, read or set: the interface switches it on itself.
// - read without a value: cipher_version, user_version, schema_version, data_version, page_count,
//   page_size, freelist_count, encoding, database_list, table_list.
// - read with a table or index as argument: table_info, table_xinfo, index_list, index_info, index_xinfo,
//   foreign_key_list, foreign_key_check, integrity_check, quick_check.
// NB: "PRAGMA user_version = 3" has a value and is refused; "PRAGMA table_info(t)" names what it reads.
constexpr std::array<std::string_view, 10> nur_lesen { "cipher_version", "user_version", "schema_version",
    "data_version", "page_count", "page_size", "freelist_count", "encoding", "database_list", "table_list" };

bool seiten_pragma(std::string_view name, char const* wert)
{
    constexpr std::array<std::string_view, 9> mit_argument { "table_info", "table_xinfo", "index_list",
        "index_info", "index_xinfo", "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check" };
    std::string const n = klein(name);
    if (n == "foreign_keys" || std::ranges::find(mit_argument, n) != mit_argument.end())
        return true;
    return wert == nullptr && std::ranges::find(nur_lesen, n) != nur_lesen.end();
}

bool schema_tabelle(char const* tabelle)
{
    if (tabelle == nullptr)
        return false;
    std::string const n = klein(tabelle);
    return n == "sqlite_master" || n == "sqlite_temp_master" || n == "sqlite_schema" || n == "sqlite_temp_schema";
}

bool schema_befehl(int aktion)
{
    switch (aktion) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return true;
    default:
        return false;
    }
}

bool wort_zeichen(char c)
{
    auto const u = static_cast<unsigned char>(c);
    return std::isalnum(u) || u == '_' || u == '$' || u >= 0x80;
}

// The bare words of the first statement of `sql` outside parentheses, in order, read with SQLite's rules for
// strings, quoted names, comments and parameters (none of them yields a word).
std::vector<std::string> woerter(std::string_view sql)
{
    std::vector<std::string> aus;
    int tiefe = 0;
    std::size_t i = 0;
    auto const bei = [&](std::size_t k) { return k < sql.size() ? sql[k] : '\0'; };
    while (i < sql.size()) {
        char const c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            for (++i; i < sql.size(); ++i) {
                if (sql[i] == c && bei(i + 1) == c) {
                    ++i;
                } else if (sql[i] == c) {
                    ++i;
                    break;
                }
            }
        } else if (c == '[') {
            while (i < sql.size() && sql[i] != ']')
                ++i;
            ++i;
        } else if (c == '-' && bei(i + 1) == '-') {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
        } else if (c == '/' && bei(i + 1) == '*') {
            i += 2;
            while (i < sql.size() && !(sql[i] == '*' && bei(i + 1) == '/'))
                ++i;
            i += 2;
        } else if (c == '$' || c == '@' || c == ':' || c == '#' || c == '?' || std::isdigit(static_cast<unsigned char>(c))) {
            for (++i; i < sql.size() && wort_zeichen(sql[i]); ++i) { }
        } else if (wort_zeichen(c)) {
            std::size_t const anfang = i;
            while (i < sql.size() && wort_zeichen(sql[i]))
                ++i;
            if (tiefe == 0)
                aus.push_back(klein(sql.substr(anfang, i - anfang)));
        } else {
            if (c == '(')
                ++tiefe;
            else if (c == ')')
                tiefe = std::max(0, tiefe - 1);
            else if (c == ';' && tiefe == 0)
                break;
            ++i;
        }
    }
    return aus;
}

// "VACUUM" or "VACUUM INTO" when the statement is one.
std::optional<std::string> vacuum(std::string_view sql)
{
    auto const w = woerter(sql);
    if (w.empty() || w.front() != "vacuum")
        return std::nullopt;
    return std::ranges::find(w, "into") != w.end() ? "VACUUM INTO" : "VACUUM";
}

// How the statement writes a table: its first INSERT, REPLACE, UPDATE or DELETE outside parentheses.
std::string schreibart(std::string_view sql)
{
    constexpr std::array<std::string_view, 4> arten { "insert", "replace", "update", "delete" };
    for (auto const& w : woerter(sql)) {
        if (std::ranges::find(arten, w) != arten.end())
            return gross(w);
    }
    return "UPDATE";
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
    if (schema_befehl(aktion))
        zugriff.schema_befehl_ = true;
    switch (aktion) {
    case SQLITE_ATTACH:
        zugriff.verweigert_ = Verweigerung { "ATTACH", texte::verweigert::anhaengen };
        return SQLITE_DENY;
    case SQLITE_DETACH:
        zugriff.verweigert_ = Verweigerung { "DETACH", texte::verweigert::anhaengen };
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        if (a != nullptr && schluessel_pragma(a, b)) {
            zugriff.verweigert_ = Verweigerung { "PRAGMA " + klein(a), texte::verweigert::schluessel };
            return SQLITE_DENY;
        }
        if (a != nullptr && zugriff.seite_ && !seiten_pragma(a, b)) {
            std::string const name = klein(a);
            char const* grund = name == "writable_schema"          ? texte::verweigert::schema
                : std::ranges::find(nur_lesen, name) != nur_lesen.end() ? texte::verweigert::nur_lesen
                                                                        : texte::verweigert::einstellung;
            zugriff.verweigert_ = Verweigerung { "PRAGMA " + name, grund };
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (b != nullptr && klein(b) == "load_extension") {
            zugriff.verweigert_ = Verweigerung { "load_extension", texte::verweigert::erweiterung };
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // NB: CREATE and DROP ask about the same writes, CREATE TABLE and DROP TABLE even before they name
        // themselves: `zulassen` decides once the whole statement is known.
        if (schema_tabelle(a) && !zugriff.schema_geschrieben_) {
            char const* art = aktion == SQLITE_INSERT ? "INSERT " : aktion == SQLITE_UPDATE ? "UPDATE " : "DELETE ";
            zugriff.schema_geschrieben_ = art + klein(a);
        }
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

void Seitenzugriff::beginnen()
{
    verweigert_.reset();
    schema_geschrieben_.reset();
    schema_befehl_ = false;
}

bool Seitenzugriff::zulassen(sqlite3* db, sqlite3_stmt* anweisung, std::string_view text)
{
    if (frei_)
        return true;
    if (verweigert_)
        return false;
    if (schema_geschrieben_ && !schema_befehl_) {
        verweigert_ = Verweigerung { *schema_geschrieben_, texte::verweigert::schema };
        return false;
    }
    if (anweisung == nullptr) {
        // NB: SQLite refuses an UPDATE or DELETE of the schema table itself before it asks the authorizer.
        std::string_view const meldung = sqlite3_errmsg(db);
        for (std::string_view tabelle : { "sqlite_master", "sqlite_temp_master" }) {
            if (meldung == "table " + std::string(tabelle) + " may not be modified") {
                verweigert_ = Verweigerung { schreibart(text) + " " + std::string(tabelle), texte::verweigert::schema };
                return false;
            }
        }
        return true;
    }
    if (seite_) {
        if (char const* sql = sqlite3_sql(anweisung)) {
            if (auto was = vacuum(sql)) {
                char const* grund = *was == "VACUUM" ? texte::verweigert::neu_schreiben : texte::verweigert::kopie;
                verweigert_ = Verweigerung { std::move(*was), grund };
                return false;
            }
        }
    }
    return true;
}

std::string Seitenzugriff::fehler(std::string sqlite_text) const
{
    if (verweigert_)
        return format_text(texte::verweigert::vorlage, { verweigert_->was, verweigert_->grund });
    return sqlite_text;
}

} // namespace quonda_ai_lib::tresor
