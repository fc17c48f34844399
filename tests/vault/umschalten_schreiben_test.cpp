// Writes while encryption is switched on: each write either answers success and is in the encrypted file, or
// answers that the database is not open.
#include "umschalten_bau.hpp"

#include "vault/tresor/umschalten.hpp"

#include <chrono>
#include <future>
#include <thread>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

TEST(UmschaltenSchreiben, AWriterDuringTheSwitchLosesNoAcknowledgedUpdate)
{
    GeladeneDb d;
    std::string const wiederherstellung = d.vorbereiten();

    Schreiber schreiber(d, 100, "INSERT INTO notiz (id, text) VALUES (?, 'neu')");

    // Called directly, since the command's arguments carry no seam; the seam holds each step until
    // the writer has tried three more times.
    auto const a = tresor::einschalten(d.db, wiederherstellung, d.t.app(), tresor_von(d.t), schreiber.naht());
    // These tries come after the switch, when the database is registered again and open under its
    // key.
    schreiber.schreiben_lassen(3);
    schreiber.anhalten();
    ASSERT_TRUE(a) << a.error();

    EXPECT_FALSE(klartext(d.pfad));
    // Without a refusal the writer would have missed the time in which no pool is registered, and
    // the test would show nothing.
    ASSERT_FALSE(schreiber.abgewiesen.empty());
    for (std::string const& text : schreiber.abgewiesen)
        EXPECT_EQ(text, "Datenbank nicht geöffnet: sqlite:quonda.db");
    ASSERT_FALSE(schreiber.bestaetigt.empty());
    d.neustart();
    ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
    std::vector<std::string> gefunden = zeilen(*tresor_von(d.t).nachschlagen(d.db), "SELECT id FROM notiz WHERE id >= 100 ORDER BY id");
    std::vector<std::string> erwartet;
    // One thread counts upwards, so the acknowledged ids are already in the query's order: with
    // 101 refused, both lists read 100, 102. Equality also catches a refused write that reached
    // the file.
    for (int id : schreiber.bestaetigt)
        erwartet.push_back(std::to_string(id));
    EXPECT_EQ(gefunden, erwartet);
}

TEST(UmschaltenSchreiben, TheOldPoolClosesAfterTheWritesInUseAndTurnsAwayTheWaitingOnes)
{
    GeladeneDb d;
    std::string const wiederherstellung = d.vorbereiten();
    tresor::Pool const alt = *tresor_von(d.t).nachschlagen(d.db);
    std::vector<tresor::PoolVerbindung> belegt;
    // Eight connections use up the pool, so the next write has to queue.
    for (int i = 0; i < 8; ++i)
        belegt.push_back(alt.holen().value());

    // A write that looked the pool up and waits for a connection of it.
    auto const wartend = d.t.start("sql_execute",
        json { { "db", d.db }, { "query", "INSERT INTO notiz (text) VALUES ('wartet')" }, { "values", json::array() } });
    // Waits up to ten seconds for the write to queue; a switch started earlier could withdraw the
    // pool before the write looked it up.
    for (int i = 0; i < 1000 && alt.wartend() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(alt.wartend(), 1u);

    auto const ein = d.t.start("tresor_einschalten", json { { "db", d.db }, { "bestaetigung", wiederherstellung } });
    // All eight connections are still held, so this answer comes from the closing pool and not
    // from a connection that came free.
    ASSERT_EQ(wartend.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(antwort(wartend.get()), "error: Datenbank nicht geöffnet: sqlite:quonda.db");
    // The switch waits for the connections in use: what they commit before coming back is in the copy.
    EXPECT_EQ(ein.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    auto const zuletzt = belegt.front()->skript("INSERT INTO notiz (text) VALUES ('zuletzt')");
    ASSERT_TRUE(zuletzt) << zuletzt.error();
    belegt.clear();

    ASSERT_EQ(ein.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(antwort(ein.get()), "null");
    // The setup used ids 1 to 3; a row 'wartet' here would mean that the refused write was carried
    // out.
    EXPECT_EQ(antwort(d.auswahl("SELECT text FROM notiz WHERE id > 3")), R"([{"text":"zuletzt"}])");
}

TEST(UmschaltenSchreiben, ASecondSwitchOfTheSameFileWaitsForTheFirst)
{
    GeladeneDb d;
    std::string const vorher = d.inhalt();
    std::string const wiederherstellung = d.vorbereiten();

    std::promise<void> angehalten, weiter;
    auto const fortsetzen = weiter.get_future().share();
    tresor::Naht const naht = [&](tresor::Schritt s) -> Result<void> {
        // The seam is called after other steps too, but a promise can be set only once.
        if (s == tresor::Schritt::umgeschrieben) {
            angehalten.set_value();
            fortsetzen.wait();
        }
        return {};
    };
    std::thread erster([&] { EXPECT_TRUE(tresor::einschalten(d.db, wiederherstellung, d.t.app(), tresor_von(d.t), naht)); });
    angehalten.get_future().wait();

    // Switching off and loading both wait: the file is not marked yet, and the switch holds it.
    auto const aus = d.t.start("tresor_ausschalten", json { { "db", d.db } });
    auto const geladen = d.t.start("sql_laden", json { { "db", d.db } });
    EXPECT_EQ(aus.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(geladen.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    weiter.set_value();
    erster.join();

    EXPECT_EQ(antwort(aus.get()), "null");
    EXPECT_EQ(antwort(geladen.get()), "\"sqlite:quonda.db\"");
    // Holds whichever waiting call goes first. Had switching off looked at the file before the
    // first switch ended, it would have found it plain and done nothing, and the file would now be
    // encrypted.
    EXPECT_TRUE(klartext(d.pfad));
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":false,"schluessel_da":false})");
    EXPECT_EQ(d.inhalt(), vorher);
}

} // namespace
