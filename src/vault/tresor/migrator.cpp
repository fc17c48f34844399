// The migrator and the current version of a database.
#include "migrator.hpp"

#include "core/text_format.hpp"
#include "vault/tresor/laden_texte.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quonda_ai_lib::tresor {

namespace {

// Ownership of a prepared statement. Every early return finalizes it, which matters because an
// unfinalized statement keeps its connection from closing.
struct Abschluss {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Anweisung = std::unique_ptr<sqlite3_stmt, Abschluss>;

std::string mit_tabelle(std::string_view vorlage)
{
    // The table name goes in as text because SQLite binds values only, not identifiers. Parameters
    // such as ?1 stay in the result for the caller to bind.
    return format_text(vorlage, { migrationstabelle });
}

Result<Anweisung> vorbereitet(sqlite3* db, std::string const& sql)
{
    sqlite3_stmt* stmt = nullptr;
    // The length counts the terminating NUL, which spares SQLite a copy of the text. Only the
    // first statement in `sql` is compiled.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    return Anweisung(stmt);
}

// Steps a statement that returns no rows, or whose rows do not matter.
Result<void> bis_zum_ende(sqlite3* db, sqlite3_stmt* stmt)
{
    int schritt;
    while ((schritt = sqlite3_step(stmt)) == SQLITE_ROW) { }
    if (schritt != SQLITE_DONE)
        return fail(sqlite3_errmsg(db));
    return {};
}

// The first column of the single row of a query, none for NULL or no row.
Result<std::optional<std::int64_t>> zahl(sqlite3* db, std::string const& sql)
{
    Anweisung stmt = TRY(vorbereitet(db, sql));
    int const schritt = sqlite3_step(stmt.get());
    if (schritt == SQLITE_DONE)
        return std::optional<std::int64_t> {};
    if (schritt != SQLITE_ROW)
        return fail(sqlite3_errmsg(db));
    // An aggregate such as max() over no rows still yields one row, holding NULL. Reading it as an
    // integer would give 0, which could pass for a real version.
    if (sqlite3_column_type(stmt.get(), 0) == SQLITE_NULL)
        return std::optional<std::int64_t> {};
    return std::optional<std::int64_t>(sqlite3_column_int64(stmt.get(), 0));
}

std::string versionstext(std::string_view vorlage, std::int64_t version)
{
    return format_text(vorlage, { std::to_string(version) });
}

// Runs one migration in a transaction of its own and records it (invariant 1).
Result<void> anwenden(Verbindung& verbindung, Migration const& m)
{
    sqlite3* db = verbindung.roh();
    // The measured time starts before the lock is requested, so it includes any wait for another
    // writer.
    auto const beginn = std::chrono::steady_clock::now();
    // NB: IMMEDIATE takes the write lock at once, so a writer on another connection makes this wait (busy
    // time-out) instead of failing when the transaction would have to upgrade its read lock.
    TRY(verbindung.skript("BEGIN IMMEDIATE"));
    // The error text is taken by value, so it is saved before ROLLBACK can replace the
    // connection's message. The result of ROLLBACK is dropped: the first failure is the one to
    // report, and SQLite may already have ended the transaction by itself.
    auto zuruecknehmen = [&](std::string fehler) -> Result<void> {
        (void)verbindung.skript("ROLLBACK");
        return fail(std::move(fehler));
    };

    // The script runs inside the open transaction, so it must not bring its own: a BEGIN would
    // fail here, and a COMMIT would make its changes permanent before the row is written.
    if (auto lauf = verbindung.skript(m.sql); !lauf)
        return zuruecknehmen(format_text(texte::migration_skript, { std::to_string(m.version), lauf.error() }));
    {
        auto eintragen = vorbereitet(db, mit_tabelle(
            "INSERT INTO {} (version, description, success, checksum, execution_time) VALUES (?1, ?2, TRUE, ?3, -1)"));
        if (!eintragen)
            return zuruecknehmen(eintragen.error());
        sqlite3_stmt* stmt = eintragen->get();
        sqlite3_bind_int64(stmt, 1, m.version);
        // SQLITE_STATIC means SQLite keeps the pointer without copying. Description and checksum
        // belong to `m`, which outlives the statement.
        sqlite3_bind_text64(stmt, 2, m.description.data(), m.description.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_blob64(stmt, 3, m.checksum.data(), m.checksum.size(), SQLITE_STATIC);
        if (auto geschrieben = bis_zum_ende(db, stmt); !geschrieben)
            return zuruecknehmen(geschrieben.error());
    }
    // A failed COMMIT, for instance over a deferred foreign key, can leave the transaction open,
    // so it is rolled back like the other failures.
    if (auto fertig = verbindung.skript("COMMIT"); !fertig)
        return zuruecknehmen(fertig.error());

    // The duration covers the commit too, so it can only be stored afterwards: 2.5 ms becomes
    // 2500000. If this update fails, the caller gets an error although the migration stays
    // applied, and the next run finds its row and skips it.
    auto const dauer = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - beginn);
    Anweisung zeit = TRY(vorbereitet(db, mit_tabelle("UPDATE {} SET execution_time = ?1 WHERE version = ?2")));
    sqlite3_bind_int64(zeit.get(), 1, dauer.count());
    sqlite3_bind_int64(zeit.get(), 2, m.version);
    return bis_zum_ende(db, zeit.get());
}

} // namespace

Result<std::optional<std::int64_t>> stand(Pool const& pool)
{
    PoolVerbindung verbindung = TRY(pool.holen());
    sqlite3* db = verbindung->roh();
    // Asked first because preparing a query on a missing table is an error, while a database never
    // migrated should answer with none.
    auto const tabellen = TRY(zahl(db,
        mit_tabelle("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '{}'")));
    if (tabellen.value_or(0) == 0)
        return std::optional<std::int64_t> {};
    return zahl(db, mit_tabelle("SELECT max(version) FROM {} WHERE success = 1"));
}

Result<void> migrieren(Pool const& pool, std::span<Migration const> liste)
{
    PoolVerbindung verbindung = TRY(pool.holen());
    sqlite3* db = verbindung->roh();

    // The primary key allows one row per version. If another connection records a version first,
    // the INSERT in `anwenden` fails and the script's second run is rolled back.
    TRY(verbindung->skript(mit_tabelle(R"sql(
CREATE TABLE IF NOT EXISTS {} (
    version BIGINT PRIMARY KEY,
    description TEXT NOT NULL,
    installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
    success BOOLEAN NOT NULL,
    checksum BLOB NOT NULL,
    execution_time BIGINT NOT NULL
))sql")));

    // The condition tests whether a row was found, not its number, so a failed version 0 stops the
    // run as well.
    if (auto halb = TRY(zahl(db, mit_tabelle("SELECT version FROM {} WHERE success = 0 ORDER BY version LIMIT 1"))))
        return fail(versionstext(texte::migration_halb, *halb));

    std::map<std::int64_t, std::string> angewendet; // version → recorded checksum
    {
        Anweisung zeilen = TRY(vorbereitet(db, mit_tabelle("SELECT version, checksum FROM {} ORDER BY version")));
        int schritt;
        while ((schritt = sqlite3_step(zeilen.get())) == SQLITE_ROW) {
            // The blob pointer is valid only until the next step, so the bytes are copied into the
            // map. SQLite returns null for an empty blob, which becomes an empty string.
            auto const* bytes = static_cast<char const*>(sqlite3_column_blob(zeilen.get(), 1));
            int const laenge = sqlite3_column_bytes(zeilen.get(), 1);
            angewendet[sqlite3_column_int64(zeilen.get(), 0)] = bytes ? std::string(bytes, laenge) : std::string();
        }
        if (schritt != SQLITE_DONE)
            return fail(sqlite3_errmsg(db));
    }
    // Checked for all recorded versions before any script runs: with 1, 2 and 3 recorded and only
    // 1 and 2 in the list, the run ends at 3 and applies nothing.
    for (auto const& [version, pruefsumme] : angewendet) {
        bool const bekannt = std::ranges::any_of(liste, [&](Migration const& m) { return m.version == version; });
        if (!bekannt)
            return fail(versionstext(texte::migration_unbekannt, version));
    }

    // With 1 and 2 recorded and 1 to 4 in the list, the first two are compared by checksum, then 3
    // and 4 are applied in list order.
    for (Migration const& m : liste) {
        auto eintrag = angewendet.find(m.version);
        if (eintrag == angewendet.end()) {
            TRY(anwenden(*verbindung, m));
            continue;
        }
        std::string const& pruefsumme = eintrag->second;
        // The sizes are compared first, so memcmp never reads past a shorter recorded checksum.
        if (pruefsumme.size() != m.checksum.size() || std::memcmp(pruefsumme.data(), m.checksum.data(), m.checksum.size()) != 0)
            return fail(versionstext(texte::migration_geaendert, m.version));
    }
    return {};
}

} // namespace quonda_ai_lib::tresor
