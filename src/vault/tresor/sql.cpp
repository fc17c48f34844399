// The SQL commands: binding JSON values, running the statements of a text, rows to JSON.
#include "sql.hpp"

#include "core/speicher_voll.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "vault/tresor/laden_texte.hpp"
#include "vault/tresor/texte.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace quonda_ai_lib::tresor {

namespace voll = quonda_ai_lib::texte::speicher_voll;

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ist_utf8(std::string_view text)
{
    auto const* p = reinterpret_cast<unsigned char const*>(text.data());
    auto const* const ende = p + text.size();
    while (p < ende) {
        while (ende - p >= 8) {
            std::uint64_t acht;
            std::memcpy(&acht, p, sizeof acht);
            if (acht & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == ende)
            break;
        unsigned char const c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int folge;
        unsigned char unten = 0x80, oben = 0xBF; // range of the byte after the lead byte
        if (c >= 0xC2 && c <= 0xDF) {
            folge = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            folge = 2;
            if (c == 0xE0)
                unten = 0xA0;
            else if (c == 0xED)
                oben = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            folge = 3;
            if (c == 0xF0)
                unten = 0x90;
            else if (c == 0xF4)
                oben = 0x8F;
        } else {
            return false;
        }
        if (ende - p <= folge || p[1] < unten || p[1] > oben)
            return false;
        for (int i = 2; i <= folge; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += folge + 1;
    }
    return true;
}

// The number after "?" or "$" in a parameter name: decimal digits only; none for anything else. A number too
// large for 64 bits counts as the largest, which lies past the end of every list.
std::optional<std::uint64_t> parameter_nummer(char const* ziffern)
{
    if (*ziffern == '\0')
        return std::nullopt;
    std::uint64_t wert = 0;
    for (char const* z = ziffern; *z != '\0'; ++z) {
        if (*z < '0' || *z > '9')
            return std::nullopt;
        unsigned const ziffer = static_cast<unsigned>(*z - '0');
        if (wert > (std::numeric_limits<std::uint64_t>::max() - ziffer) / 10)
            wert = std::numeric_limits<std::uint64_t>::max();
        else
            wert = wert * 10 + ziffer;
    }
    return wert;
}

bool id_zeichen(char c)
{
    auto const u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '$' || u >= 0x80;
}

// Which of the statement's slots hold a bare "?". SQLite leaves the slots below a "?N" that jumps ahead
// unnamed too ("?3" alone has three slots), and they are no parameters at all; telling them from a bare "?"
// needs the order of the text, so it is read again with SQLite's rules for strings, names, comments and
// parameter tokens. Only texts that mix a bare "?" with "?N" come here.
std::vector<bool> fragezeichen_stellen(sqlite3_stmt* anweisung, int anzahl)
{
    std::vector<bool> frei(static_cast<std::size_t>(anzahl) + 1, false);
    char const* p = sqlite3_sql(anweisung);
    if (p == nullptr)
        return frei;
    std::vector<std::string_view> namen;
    long long stellen = 0;
    while (*p != '\0') {
        char const c = *p;
        if (c == '\'' || c == '"' || c == '`') {
            for (++p; *p != '\0'; ++p) {
                if (*p == c && p[1] == c) {
                    ++p;
                } else if (*p == c) {
                    ++p;
                    break;
                }
            }
        } else if (c == '[') {
            while (*p != '\0' && *p != ']')
                ++p;
            if (*p != '\0')
                ++p;
        } else if (c == '-' && p[1] == '-') {
            while (*p != '\0' && *p != '\n')
                ++p;
        } else if (c == '/' && p[1] == '*') {
            p += 2;
            while (*p != '\0' && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p != '\0')
                p += 2;
        } else if (c == '?') {
            ++p;
            if (*p >= '0' && *p <= '9') {
                long long nummer = 0;
                for (; *p >= '0' && *p <= '9'; ++p)
                    nummer = std::min(nummer * 10 + (*p - '0'), 1ll << 40);
                stellen = std::max(stellen, nummer);
            } else if (++stellen <= anzahl) {
                frei[static_cast<std::size_t>(stellen)] = true;
            }
        } else if (c == '$' || c == '@' || c == ':' || c == '#') {
            char const* anfang = p;
            int zeichen = 0;
            for (++p; *p != '\0'; ++p) {
                if (id_zeichen(*p)) {
                    ++zeichen;
                } else if (*p == '(' && zeichen > 0) {
                    while (*p != '\0' && *p != ')' && !std::isspace(static_cast<unsigned char>(*p)))
                        ++p;
                    if (*p == ')')
                        ++p;
                    break;
                } else if (*p == ':' && p[1] == ':') {
                    ++p;
                } else {
                    break;
                }
            }
            std::string_view const name(anfang, static_cast<std::size_t>(p - anfang));
            if (zeichen > 0 && std::ranges::find(namen, name) == namen.end()) {
                namen.push_back(name);
                ++stellen;
            }
        } else if (id_zeichen(c)) {
            while (id_zeichen(*p))
                ++p;
        } else {
            ++p;
        }
    }
    return frei;
}

int wert_binden(sqlite3_stmt* anweisung, int stelle, json const& wert)
{
    switch (wert.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
        return sqlite3_bind_null(anweisung, stelle);
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        // NB: never as an integer: the column's affinity decides (5 lands as 5 in INTEGER, as 5.0 in TEXT).
        return sqlite3_bind_double(anweisung, stelle, wert.get<double>());
    case json::value_t::string: {
        auto const& text = wert.get_ref<json::string_t const&>();
        return sqlite3_bind_text64(anweisung, stelle, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case json::value_t::boolean:
        return sqlite3_bind_text(anweisung, stelle, wert.get<bool>() ? "true" : "false", -1, SQLITE_STATIC);
    case json::value_t::array:
    case json::value_t::object:
    case json::value_t::binary: {
        // `json` keeps object members sorted by name in byte order.
        std::string const text = wert.dump(-1, ' ', false, json::error_handler_t::replace);
        return sqlite3_bind_text64(anweisung, stelle, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
    return sqlite3_bind_null(anweisung, stelle);
}

// The members of one statement's rows: each column name once, at the position where it first appears.
struct Zeilenform {
    std::vector<std::string> namen;
    std::vector<std::size_t> platz; // column → member
    bool doppelt = false;

    explicit Zeilenform(sqlite3_stmt* anweisung)
    {
        int const spalten = sqlite3_column_count(anweisung);
        for (int c = 0; c < spalten; ++c) {
            char const* name = sqlite3_column_name(anweisung, c);
            // NB: a name that is not UTF-8 (a column made by another program) could not be written as JSON.
            std::string text = name ? name : "";
            if (!ist_utf8(text))
                text = utf8_lossy(text);
            std::size_t i = 0;
            while (i < namen.size() && namen[i] != text)
                ++i;
            if (i == namen.size())
                namen.push_back(std::move(text));
            else
                doppelt = true;
            platz.push_back(i);
        }
    }

    ordered_json zeile(sqlite3_stmt* anweisung, std::vector<ordered_json>& puffer) const
    {
        ordered_json objekt(ordered_json::value_t::object);
        auto& glieder = objekt.get_ref<ordered_json::object_t&>();
        glieder.reserve(namen.size());
        if (!doppelt) {
            for (std::size_t c = 0; c < namen.size(); ++c)
                glieder.emplace_back(namen[c], als_json(anweisung, static_cast<int>(c)));
            return objekt;
        }
        puffer.resize(namen.size());
        for (std::size_t c = 0; c < platz.size(); ++c)
            puffer[platz[c]] = als_json(anweisung, static_cast<int>(c));
        for (std::size_t i = 0; i < namen.size(); ++i)
            glieder.emplace_back(namen[i], std::move(puffer[i]));
        return objekt;
    }
};

// SQLite's message for a statement that failed, or ours naming `vorgang` when the disk is full: SQLITE_FULL,
// or an input/output error whose system error is ENOSPC or EDQUOT (SQLite reports a full quota that way). A
// refusal of the connection's `zugriff` while the statement ran (a pragma read as a table is authorized only
// then) is given in its words.
std::string schrittfehler(sqlite3* roh, Seitenzugriff const& zugriff, std::string_view vorgang)
{
    int const code = sqlite3_extended_errcode(roh) & 0xff;
    if (code == SQLITE_AUTH)
        return zugriff.fehler(sqlite3_errmsg(roh));
    std::error_code const system(sqlite3_system_errno(roh), std::system_category());
    if (code == SQLITE_FULL || (code == SQLITE_IOERR && ist_speicher_voll(system)))
        return speicher_voll_text(vorgang);
    return sqlite3_errmsg(roh);
}

// Runs the statements of `query` one after another on one connection of the pool of `db`, each prepared
// only after the ones before it ran (a text may create a table and then use it). `je_zeile(anweisung,
// erste)` sees every row; `erste` is true for the first row of each statement.
template<class JeZeile>
Result<SqlErgebnis> durchlaufen(Tresor const& tresor, std::string const& db, std::string const& query,
    std::span<json const> werte, std::string_view vorgang, JeZeile&& je_zeile)
{
    Pool const pool = TRY(pool_von(tresor, db));
    auto geholt = pool.holen();
    // NB: a pool closed after the lookup was withdrawn by a switch of encryption: the database is not open.
    if (!geholt && geholt.error() == texte::pool_geschlossen)
        return fail(format_text(texte::nicht_geoeffnet, { db }));
    PoolVerbindung verbindung = TRY(std::move(geholt));
    sqlite3* const roh = verbindung->roh();
    // NB: held to the page's rules also when SQLite prepares a statement again while it runs.
    auto const seite = verbindung->zugriff().fuer_seite();
    // NB: declared after the connection: its statements go back to the connection's cache, reset and with
    // their bindings cleared, before the connection goes back to the pool.
    Anweisungen anweisungen = verbindung->vorbereiten(query);

    SqlErgebnis ergebnis;
    std::size_t fragezeichen = 0;
    for (std::size_t i = 0;; ++i) {
        auto vorbereitet = anweisungen.anweisung(i);
        if (!vorbereitet)
            return fail(std::move(vorbereitet).error());
        sqlite3_stmt* anweisung = *vorbereitet;
        if (anweisung == nullptr)
            break;
        TRY(binden(anweisung, werte, fragezeichen));

        auto const vorher = sqlite3_total_changes64(roh);
        int schritt;
        bool erste = true;
        while ((schritt = sqlite3_step(anweisung)) == SQLITE_ROW) {
            je_zeile(anweisung, erste);
            erste = false;
        }
        if (schritt != SQLITE_DONE)
            return fail(schrittfehler(roh, verbindung->zugriff(), vorgang));
        // NB: SQLite repeats the count of the last INSERT, UPDATE or DELETE after any other statement (a
        // SELECT, a COMMIT); only a statement that changed rows itself adds its count.
        if (sqlite3_total_changes64(roh) != vorher)
            ergebnis.rowsAffected += static_cast<std::uint64_t>(sqlite3_changes64(roh));
    }
    ergebnis.lastInsertId = sqlite3_last_insert_rowid(roh);
    return ergebnis;
}

} // namespace

void to_json(ordered_json& out, SqlErgebnis const& ergebnis)
{
    out = ordered_json::object();
    out["rowsAffected"] = ergebnis.rowsAffected;
    out["lastInsertId"] = ergebnis.lastInsertId;
}

Result<void> binden(sqlite3_stmt* anweisung, std::span<json const> werte, std::size_t& fragezeichen)
{
    int const anzahl = sqlite3_bind_parameter_count(anweisung);
    // Names are checked first, so that a statement with an unsupported name never runs.
    bool ohne_name = false, mit_fragezeichen_nummer = false;
    for (int stelle = 1; stelle <= anzahl; ++stelle) {
        char const* name = sqlite3_bind_parameter_name(anweisung, stelle);
        if (name == nullptr) {
            ohne_name = true;
            continue;
        }
        if (name[0] == '?') {
            mit_fragezeichen_nummer = true;
            continue;
        }
        if (name[0] != '$')
            return fail(format_text(texte::parameter_format, { name }));
        if (!parameter_nummer(name + 1))
            return fail(format_text(texte::parameter_name, { name }));
    }
    std::vector<bool> const frei = ohne_name && mit_fragezeichen_nummer ? fragezeichen_stellen(anweisung, anzahl)
                                                                         : std::vector<bool> {};

    for (int stelle = 1; stelle <= anzahl; ++stelle) {
        char const* name = sqlite3_bind_parameter_name(anweisung, stelle);
        if (name == nullptr && !frei.empty() && !frei[static_cast<std::size_t>(stelle)])
            continue; // a gap below a "?N": no parameter
        std::uint64_t const nummer = name ? parameter_nummer(name + 1).value_or(0) : ++fragezeichen;
        // NB: "$0" names no value and stays NULL.
        if (nummer == 0)
            continue;
        if (nummer > werte.size())
            break;
        if (wert_binden(anweisung, stelle, werte[nummer - 1]) != SQLITE_OK)
            return fail(sqlite3_errmsg(sqlite3_db_handle(anweisung)));
    }
    return {};
}

ordered_json als_json(sqlite3_stmt* zeile, int spalte)
{
    switch (sqlite3_column_type(zeile, spalte)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(zeile, spalte));
    case SQLITE_FLOAT: {
        double const wert = sqlite3_column_double(zeile, spalte);
        if (!std::isfinite(wert))
            return nullptr;
        return wert;
    }
    case SQLITE_TEXT: {
        auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(zeile, spalte));
        std::string_view const inhalt(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(zeile, spalte)));
        if (!ist_utf8(inhalt))
            return nullptr;
        return std::string(inhalt);
    }
    case SQLITE_BLOB: {
        auto const* bytes = static_cast<unsigned char const*>(sqlite3_column_blob(zeile, spalte));
        std::size_t const laenge = static_cast<std::size_t>(sqlite3_column_bytes(zeile, spalte));
        ordered_json::array_t liste;
        liste.reserve(laenge);
        for (std::size_t i = 0; i < laenge; ++i)
            liste.emplace_back(static_cast<std::uint64_t>(bytes[i]));
        return liste;
    }
    default:
        return nullptr;
    }
}

Result<SqlErgebnis> sql_execute(std::string const& db, std::string const& query, std::vector<json> const& values,
    Tresor& tresor)
{
    return durchlaufen(tresor, db, query, values, voll::sql_aenderung, [](sqlite3_stmt*, bool) { });
}

Result<ordered_json> sql_select(std::string const& db, std::string const& query, std::vector<json> const& values,
    Tresor& tresor)
{
    ordered_json::array_t zeilen;
    std::optional<Zeilenform> form;
    std::vector<ordered_json> puffer;
    TRY(durchlaufen(tresor, db, query, values, voll::sql_abfrage, [&](sqlite3_stmt* anweisung, bool erste) {
        if (erste)
            form.emplace(anweisung);
        zeilen.push_back(form->zeile(anweisung, puffer));
    }));
    return ordered_json(std::move(zeilen));
}

} // namespace quonda_ai_lib::tresor
