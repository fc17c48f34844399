// Databases for the vault's loading and SQL tests: a file brought to a chosen schema version by the real
// migrator, plain or encrypted, and small readers for their rows, versions and folders.
#pragma once

#include "support/test_app.hpp"

#include "vault/tresor/markierung.hpp"
#include "vault/tresor/migrator.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/tresor.hpp"
#include "vault/tresor/umschreiben.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <set>
#include <sstream>

namespace quonda_ai_lib::testing {

namespace fs = std::filesystem;

inline tresor::Schluessel schluessel(std::uint8_t fuellung)
{
    tresor::Schluessel s;
    s.fill(fuellung);
    return s;
}

inline fs::path konfiguration(TestApp& t)
{
    return *t.app().paths().config_dir();
}

inline tresor::Tresor& tresor_von(TestApp& t)
{
    return t.app().managed<tresor::Tresor>();
}

// Every row of `sql` as one line: values as text joined by "|", NULL as "NULL".
inline std::vector<std::string> zeilen(tresor::Pool const& pool, std::string const& sql)
{
    std::vector<std::string> ergebnis;
    auto verbindung = pool.holen();
    EXPECT_TRUE(verbindung) << verbindung.error();
    if (!verbindung)
        return ergebnis;
    sqlite3* db = (*verbindung)->roh();
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string zeile;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (i > 0)
                zeile += "|";
            auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(stmt, i));
            zeile += text ? std::string(text, sqlite3_column_bytes(stmt, i)) : "NULL";
        }
        ergebnis.push_back(zeile);
    }
    sqlite3_finalize(stmt);
    return ergebnis;
}

inline void ausfuehren(tresor::Pool const& pool, std::string const& sql)
{
    auto verbindung = pool.holen();
    ASSERT_TRUE(verbindung) << verbindung.error();
    auto lauf = (*verbindung)->skript(sql);
    ASSERT_TRUE(lauf) << lauf.error();
}

// Opens the file on its own with at most one connection; fails the test when it does not open.
inline tresor::Pool geoeffnet(fs::path const& pfad, std::optional<tresor::Schluessel> key = std::nullopt)
{
    auto pool = tresor::oeffnen(pfad, key, 1);
    EXPECT_TRUE(pool) << pool.error();
    if (!pool)
        std::abort();
    return *std::move(pool);
}

// The migrator's version of the file, read on a pool of its own.
inline std::optional<std::int64_t> version_von(fs::path const& pfad, std::optional<tresor::Schluessel> key = std::nullopt)
{
    auto version = tresor::stand(geoeffnet(pfad, key));
    EXPECT_TRUE(version) << version.error();
    return version ? *version : std::nullopt;
}

// A database at `pfad` with migrations 1 to `version` applied by the migrator, encrypted under `key` when one
// is given (the file only: no marker, no keychain entry).
inline void bauen(TestApp& t, fs::path const& pfad, std::int64_t version, std::optional<tresor::Schluessel> key = std::nullopt)
{
    auto const& alle = tresor_von(t).migrationen();
    std::span<tresor::Migration const> const bis(alle.data(), static_cast<std::size_t>(version));
    fs::create_directories(pfad.parent_path());
    fs::path const klar = key ? fs::path(pfad.string() + ".bau") : pfad;
    {
        tresor::Pool pool = geoeffnet(klar);
        auto migriert = tresor::migrieren(pool, bis);
        ASSERT_TRUE(migriert) << migriert.error();
        if (key) {
            auto kopie = tresor::umschreiben(pool, pfad, key);
            ASSERT_TRUE(kopie) << kopie.error();
        }
    }
    if (key)
        tresor::datei_mit_nebendateien_entfernen(klar);
}

// An encrypted database as the vault leaves it: marked, with its key in the keychain under `url`.
inline void verschluesselt_bauen(TestApp& t, std::string const& url, fs::path const& pfad, std::int64_t version,
    tresor::Schluessel const& key)
{
    bauen(t, pfad, version, key);
    ASSERT_TRUE(tresor::zustand_setzen(pfad, true));
    ASSERT_TRUE(tresor::schluessel_speichern(t.platform().keychain(), url, key));
}

inline std::set<std::string> ordner(fs::path const& pfad)
{
    std::set<std::string> namen;
    for (auto const& eintrag : fs::directory_iterator(pfad))
        namen.insert(eintrag.path().filename().string());
    return namen;
}

inline std::string lesen(fs::path const& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void schreiben(fs::path const& pfad, std::string_view text)
{
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary | std::ios::trunc) << text;
}

inline std::string antwort(Answer const& a)
{
    return a ? a->dump() : "error: " + a.error();
}

// A registered database of its own for the SQL commands, without the schema: the tests make their own tables.
struct SqlDb {
    TestApp t;
    std::string db = "sqlite:sql.db";

    explicit SqlDb(std::uint32_t verbindungen = 8)
    {
        fs::create_directories(konfiguration(t));
        auto pool = tresor::oeffnen(konfiguration(t) / "sql.db", std::nullopt, verbindungen);
        EXPECT_TRUE(pool) << pool.error();
        if (!pool)
            std::abort();
        tresor_von(t).registrieren(db, *pool);
    }

    Answer execute(std::string const& query, json values = json::array())
    {
        return t.call("sql_execute", { { "db", db }, { "query", query }, { "values", std::move(values) } });
    }
    Answer select(std::string const& query, json values = json::array())
    {
        return t.call("sql_select", { { "db", db }, { "query", query }, { "values", std::move(values) } });
    }
};

} // namespace quonda_ai_lib::testing
