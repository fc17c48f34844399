// Opening pools with and without key, the connections' settings, waiting in line, closing, the reaper, and
// the statement cache.
#include "support/test_app.hpp"

#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/pool.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using namespace std::chrono_literals;
using tresor::Pool;
using tresor::PoolZeiten;
using tresor::Schluessel;

namespace {

namespace fs = std::filesystem;

// Exercises a pool of SQLite connections to one file, from opening it with or without a key to
// closing it under load. `oeffnen` takes the path, the optional key and the maximum number of
// connections; `holen` lends one or waits in line, and the borrowed object gives it back when it
// is destroyed. The tests therefore steer the pool through scopes and `optional::reset`. Each
// connection also keeps its prepared statements by text, which the last two tests watch through
// SQLite's own handle.
Schluessel schluessel(std::uint8_t fuellung)
{
    Schluessel s;
    s.fill(fuellung);
    return s;
}

// Reads the first column of the first row; no row and NULL both give an empty string. It prepares
// and finalizes on the raw handle, so the connection's statement cache takes no part in it.
std::string wert(tresor::PoolVerbindung& verbindung, char const* sql)
{
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(verbindung->roh(), sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
    std::string text;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        text = reinterpret_cast<char const*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return text;
}

std::string lesen(fs::path const& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (without bounding the test's speed) until `bedingung` holds; false after ten seconds.
template<class F>
bool bis(F bedingung)
{
    for (int i = 0; i < 2000; ++i) {
        if (bedingung())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    // One last look catches a condition that came true during the final sleep.
    return bedingung();
}

TEST(TresorOeffnen, AMissingFileIsCreatedEmptyAndEveryConnectionHasItsPragmas)
{
    TestApp t;
    struct Case {
        char const* what;
        std::optional<Schluessel> schluessel;
        char const* temp_store;
    };
    Case const cases[] = {
        { "plain: the temporary store stays at its default", std::nullopt, "0" },
        { "encrypted: temporary data stays in memory", schluessel(7), "2" },
    };
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives the cases separate files, `neu0.db` and `neu1.db`, so the encrypted
        // case does not meet the plain file of the first.
        fs::path const pfad = t.home() / ("neu" + std::to_string(n++) + ".db");
        auto pool = tresor::oeffnen(pfad, c.schluessel, 2);
        ASSERT_TRUE(pool) << pool.error();
        EXPECT_TRUE(fs::exists(pfad));

        // Two connections at once: the pragmas run on each, not only on the first.
        auto a = pool->holen();
        auto b = pool->holen();
        ASSERT_TRUE(a && b);
        for (auto* v : { &*a, &*b }) {
            EXPECT_EQ(wert(*v, "PRAGMA foreign_keys"), "1");
            EXPECT_EQ(wert(*v, "PRAGMA temp_store"), c.temp_store);
            EXPECT_NE(wert(*v, "PRAGMA cipher_version"), "");
        }
        // Borrowed connections count as open, so both are included although neither is idle.
        EXPECT_EQ(pool->offen(), 2u);
    }
}

TEST(TresorOeffnen, EncryptionReallyHappensAndOnlyTheRightKeyOpensTheFile)
{
    TestApp t;
    fs::path const geheim = t.home() / "geheim.db";
    fs::path const klar = t.home() / "klar.db";
    std::string const satz = "Dieser Satz ist nur im Klartext lesbar";
    // Both files get the same sentence, and the plain one serves as the control for the search in
    // the encrypted bytes. At the end of each round the connection goes back first and then the
    // pool is destroyed, before the files are read from disk.
    for (auto const& [pfad, key] : { std::pair { geheim, std::optional(schluessel(1)) }, std::pair { klar, std::optional<Schluessel>() } }) {
        auto pool = tresor::oeffnen(pfad, key, 1);
        ASSERT_TRUE(pool) << pool.error();
        auto v = pool->holen();
        ASSERT_TRUE(v);
        ASSERT_TRUE((*v)->skript("CREATE TABLE notiz (text TEXT); INSERT INTO notiz VALUES ('" + satz + "');"));
    }

    std::string const verschluesselt = lesen(geheim);
    // A plain SQLite file begins with this text, while SQLCipher by default stores a random salt
    // in its place.
    EXPECT_FALSE(verschluesselt.starts_with("SQLite format 3"));
    EXPECT_EQ(verschluesselt.find(satz), std::string::npos);
    EXPECT_EQ(verschluesselt.find("CREATE TABLE"), std::string::npos);
    std::string const offen = lesen(klar);
    EXPECT_TRUE(offen.starts_with("SQLite format 3"));
    EXPECT_NE(offen.find(satz), std::string::npos) << "the check above would pass for any file";

    struct Case {
        char const* what;
        fs::path pfad;
        std::optional<Schluessel> schluessel;
    };
    // SQLite does not read the file when a handle is opened or a key is set, so a wrong key shows
    // only at the first real access. These errors have to come from `oeffnen` itself, since no
    // connection is borrowed. A missing, a wrong and a superfluous key all give the same text.
    Case const cases[] = {
        { "an encrypted file without key", geheim, std::nullopt },
        { "an encrypted file with another key", geheim, schluessel(2) },
        { "a plain file with a key", klar, schluessel(1) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto pool = tresor::oeffnen(c.pfad, c.schluessel, 1);
        ASSERT_FALSE(pool);
        EXPECT_EQ(pool.error(), "file is not a database");
    }
    // The failed attempts must leave the encrypted file usable with its own key.
    EXPECT_TRUE(tresor::oeffnen(geheim, schluessel(1), 1));
}

TEST(TresorOeffnen, AFolderWhereTheFileShouldBeAnswersSqlitesText)
{
    TestApp t;
    // This makes `ordner.db` itself a folder, with another one inside it.
    fs::create_directories(t.home() / "ordner.db" / "inhalt");
    auto pool = tresor::oeffnen(t.home() / "ordner.db", std::nullopt, 1);
    ASSERT_FALSE(pool);
    EXPECT_EQ(pool.error(), "unable to open database file");
}

TEST(TresorPool, AnAcquisitionGivesUpAfterTheWaitingTime)
{
    TestApp t;
    auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 1, PoolZeiten { .warten = 50ms });
    ASSERT_TRUE(pool);
    // The only connection stays with this thread, so the next request cannot be met and has to run
    // into the 50 ms limit.
    auto besetzt = pool->holen();
    ASSERT_TRUE(besetzt);

    auto zweite = pool->holen();
    ASSERT_FALSE(zweite);
    EXPECT_EQ(zweite.error(), "Zeitüberschreitung beim Warten auf eine Datenbankverbindung");
    // A caller that gave up must leave the line, or a returned connection could later be handed to
    // nobody.
    EXPECT_EQ(pool->wartend(), 0u);
}

TEST(TresorPool, WaitingCallersAreServedFirstComeFirstServed)
{
    TestApp t;
    auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 1, PoolZeiten { .warten = 10s });
    ASSERT_TRUE(pool);
    // The optional lets the test give the connection back at a chosen moment and not at the end of
    // the scope.
    auto besetzt = std::optional(*pool->holen());

    std::mutex mutex;
    std::vector<int> reihenfolge;
    std::vector<std::thread> wartende;
    for (int i = 1; i <= 4; ++i) {
        // The number is captured by value because the loop goes on changing `i` while the threads
        // wait.
        wartende.emplace_back([&, i] {
            auto v = pool->holen();
            ASSERT_TRUE(v) << v.error();
            // The number is recorded while the connection is still held: `lock` is destroyed
            // before `v`, so the next caller cannot be served before this entry is in the list.
            std::lock_guard lock(mutex);
            reihenfolge.push_back(i);
        });
        // The next thread starts only when this one stands in line. Without this step the
        // scheduler would decide the order of arrival and the expected 1, 2, 3, 4 would mean
        // nothing.
        ASSERT_TRUE(bis([&] { return pool->wartend() == static_cast<std::size_t>(i); }));
    }
    besetzt.reset();
    for (auto& w : wartende)
        w.join();
    EXPECT_EQ(reihenfolge, (std::vector { 1, 2, 3, 4 }));
    EXPECT_EQ(pool->offen(), 1u) << "the one connection went from caller to caller";
}

TEST(TresorPool, ManyThreadsShareTheConnectionsWithoutExceedingTheMaximum)
{
    TestApp t;
    auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 3, PoolZeiten { .warten = 30s });
    ASSERT_TRUE(pool);
    {
        // The inner scope returns the connection before the threads start, which leaves all three
        // places to them.
        auto v = pool->holen();
        ASSERT_TRUE((*v)->skript("CREATE TABLE t (x)"));
    }
    std::atomic<int> geliehen = 0;
    std::atomic<int> hoechstens = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 25; ++j) {
                auto v = pool->holen();
                ASSERT_TRUE(v) << v.error();
                int const jetzt = ++geliehen;
                int bisher = hoechstens.load();
                // Raises the maximum without a lock. A failed exchange reloads `bisher`, so a
                // thread with 2 that finds 3 already stored stops, while one with 3 that finds 2
                // tries again.
                while (jetzt > bisher && !hoechstens.compare_exchange_weak(bisher, jetzt)) { }
                EXPECT_TRUE((*v)->skript("INSERT INTO t VALUES (1)"));
                // The count drops before `v` gives the connection back. In the other order a new
                // borrower could be counted too early, and 4 could appear with only 3 connections
                // in use.
                --geliehen;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(hoechstens.load(), 3);
    EXPECT_LE(pool->offen(), 3u);
    auto v = pool->holen();
    // 12 threads with 25 inserts each give 300 rows. SQLite allows one writer at a time, so the
    // sum is reached only if a connection that finds the file locked does not simply give up.
    EXPECT_EQ(wert(*v, "SELECT count(*) FROM t"), "300");
}

TEST(TresorPool, ClosingRefusesNewCallersAndWaitsForBorrowedConnections)
{
    TestApp t;
    auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 2, PoolZeiten { .warten = 10s });
    ASSERT_TRUE(pool);
    auto erste = std::optional(*pool->holen());
    auto zweite = std::optional(*pool->holen());
    auto wartender = std::async(std::launch::async, [&] { return pool->holen(); });
    // Closing must meet a caller who is already in line, so the test waits until the third request
    // has been queued.
    ASSERT_TRUE(bis([&] { return pool->wartend() == 1; }));

    // Closing blocks until both borrowed connections are back, so it needs its own thread; called
    // here, it would wait for connections that this same thread still holds.
    auto schliessen = std::async(std::launch::async, [&] { pool->schliessen(); });
    auto abgewiesen = wartender.get();
    ASSERT_FALSE(abgewiesen);
    EXPECT_EQ(abgewiesen.error(), "Die Datenbankverbindungen sind geschlossen");

    // After closing has begun, a returned connection is closed at once and not kept idle, so the
    // count falls from 2 to 1.
    erste.reset();
    EXPECT_EQ(pool->offen(), 1u);
    EXPECT_EQ(schliessen.wait_for(50ms), std::future_status::timeout) << "one connection is still borrowed";
    // The borrowed connection still works until it is given back.
    EXPECT_TRUE((*zweite)->skript("CREATE TABLE t (x)"));
    // This has to come before `schliessen.get()`, which would otherwise wait for a connection that
    // nobody returns.
    zweite.reset();
    schliessen.get();
    EXPECT_EQ(pool->offen(), 0u);

    auto spaeter = pool->holen();
    ASSERT_FALSE(spaeter);
    EXPECT_EQ(spaeter.error(), "Die Datenbankverbindungen sind geschlossen");
}

TEST(TresorPool, IdleAndOldConnectionsAreClosed)
{
    TestApp t;
    {
        SCOPED_TRACE("idle connections close after the idle time");
        auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 2, PoolZeiten { .leerlauf = 20ms });
        ASSERT_TRUE(pool);
        // Nobody calls `holen` during this wait, so the idle connections have to be closed by the
        // pool on its own.
        EXPECT_TRUE(bis([&] { return pool->offen() == 0; }));
        EXPECT_TRUE(pool->holen()) << "a new connection opens on demand";
    }
    {
        SCOPED_TRACE("a connection past its lifetime closes when it comes back");
        auto pool = tresor::oeffnen(t.home() / "b.db", std::nullopt, 2, PoolZeiten { .lebensdauer = 30ms });
        ASSERT_TRUE(pool);
        auto v = std::optional(*pool->holen());
        std::this_thread::sleep_for(60ms);
        v.reset();
        // There is no waiting here: 60 ms exceed the lifetime of 30 ms, and the connection must
        // already be closed when `reset` returns.
        EXPECT_EQ(pool->offen(), 0u);
    }
}

TEST(TresorPool, AConnectionComesBackWithoutTheTransactionItsCallerLeftOpen)
{
    TestApp t;
    // A maximum of one leaves no second connection that could hide a transaction still open on the
    // first.
    auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 1);
    ASSERT_TRUE(pool);
    {
        auto v = pool->holen();
        // The table is created before BEGIN and is committed by itself. The rollback therefore
        // takes only the row, and the later count finds an empty table instead of failing.
        ASSERT_TRUE((*v)->skript("CREATE TABLE t (x); BEGIN; INSERT INTO t VALUES (1);"));
    }
    auto v = pool->holen();
    // SQLite reports 1 here when no transaction is open.
    EXPECT_EQ(sqlite3_get_autocommit((*v)->roh()), 1);
    EXPECT_EQ(wert(*v, "SELECT count(*) FROM t"), "0");
}

TEST(TresorVerbindung, StatementsArePreparedWhenReachedAndKeptForTheNextRun)
{
    TestApp t;
    auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 1);
    ASSERT_TRUE(pool);
    auto v = pool->holen();
    ASSERT_TRUE(v);

    // The second statement names a table that only the first one creates.
    std::string const text = "CREATE TABLE IF NOT EXISTS t (x);  -- Kommentar\n INSERT INTO t VALUES (?1); ";
    std::vector<sqlite3_stmt*> erste;
    for (int lauf = 0; lauf < 2; ++lauf) {
        auto anweisungen = (*v)->vorbereiten(text);
        std::vector<sqlite3_stmt*> diese;
        for (std::size_t i = 0;; ++i) {
            auto stmt = anweisungen.anweisung(i);
            ASSERT_TRUE(stmt) << stmt.error();
            // A null statement without an error marks the end of the text, so the comment and the
            // trailing blank do not count as statements.
            if (*stmt == nullptr)
                break;
            // CREATE TABLE has no parameter, so the call changes nothing there; for the INSERT it
            // sets ?1 to the number of the run.
            sqlite3_bind_int(*stmt, 1, lauf);
            ASSERT_EQ(sqlite3_step(*stmt), SQLITE_DONE);
            diese.push_back(*stmt);
        }
        EXPECT_EQ(diese.size(), 2u);
        if (lauf == 0)
            erste = diese;
        else
            EXPECT_EQ(diese, erste) << "the second run reuses the prepared statements";
    }
    // SQLite refuses to bind to a statement that has run and was not reset. The value 1 from the
    // second run therefore also shows that the cached INSERT was reset in between.
    EXPECT_EQ(wert(*v, "SELECT group_concat(x) FROM t"), "0,1");

    auto fehlerhaft = (*v)->vorbereiten("SELECT * FROM fehlt");
    // `vorbereiten` answers no error for the missing table; it appears when the first statement is
    // requested and prepared.
    auto stmt = fehlerhaft.anweisung(0);
    ASSERT_FALSE(stmt);
    EXPECT_EQ(stmt.error(), "no such table: fehlt");
}

TEST(TresorVerbindung, TheCacheKeepsAHundredTexts)
{
    TestApp t;
    auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 1);
    ASSERT_TRUE(pool);
    auto v = pool->holen();
    ASSERT_TRUE(v);
    // This makes 151 different texts, 0 to 150. With room for 100, the first 51 are pushed out and
    // `SELECT 51` to `SELECT 150` remain.
    for (int i = 0; i <= 150; ++i) {
        auto a = (*v)->vorbereiten("SELECT " + std::to_string(i));
        ASSERT_TRUE(a.anweisung(0));
    }
    EXPECT_EQ((*v)->im_cache(), 100u);
    int offen = 0;
    bool erste_da = false;
    // SQLite lists the statements of a connection that are not finalized. Each text holds one
    // statement, so the number must equal the cache size; a larger one would mean that eviction
    // dropped texts but kept their statements.
    for (sqlite3_stmt* s = sqlite3_next_stmt((*v)->roh(), nullptr); s; s = sqlite3_next_stmt((*v)->roh(), s)) {
        ++offen;
        erste_da |= std::string_view(sqlite3_sql(s)) == "SELECT 0";
    }
    EXPECT_EQ(offen, 100) << "evicted statements are finalized";
    EXPECT_FALSE(erste_da) << "the least recently used text went first";
}

} // namespace
