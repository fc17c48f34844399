// Switches cut short as by a crash: after every step of both switches, and inside the swap and before the
// marker, the next load finds the data and leaves the marker saying what the file is.
#include "umschalten_bau.hpp"

#include "vault/tresor/umschalten.hpp"

#include <functional>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using tresor::Schritt;

namespace {

constexpr char const* url = "sqlite:quonda.db";

TEST(UmschaltenAbsturz, ACutAfterAnyStepLeavesADatabaseTheNextLoadOpens)
{
    struct Case {
        char const* what;
        bool ausschalten;
        Schritt schritt;
        bool verschluesselt; // what the file is after the cut
    };
    Case const cases[] = {
        { "on, checked: the old pool still registered", false, Schritt::geprueft, false },
        { "on, withdrawn and closed", false, Schritt::zurueckgezogen, false },
        { "on, rewritten: the copy beside the plain file", false, Schritt::umgeschrieben, false },
        { "on, swapped: encrypted without marker", false, Schritt::getauscht, true },
        { "on, marked", false, Schritt::markiert, true },
        { "on, registered", false, Schritt::registriert, true },
        { "on, backups done", false, Schritt::gesichert, true },
        { "off, checked", true, Schritt::geprueft, true },
        { "off, withdrawn and closed", true, Schritt::zurueckgezogen, true },
        { "off, rewritten: the plain copy beside", true, Schritt::umgeschrieben, true },
        { "off, swapped: plain with the marker", true, Schritt::getauscht, false },
        { "off, marker deleted, key still stored", true, Schritt::entmarkiert, false },
        { "off, key deleted", true, Schritt::schluessel_geloescht, false },
        { "off, registered", true, Schritt::registriert, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        GeladeneDb d;
        std::string const wiederherstellung = d.vorbereiten();
        if (c.ausschalten) {
            ASSERT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
        }
        std::string const vorher = d.inhalt();
        tresor::Naht const abbruch = [&](Schritt s) -> Result<void> {
            if (s == c.schritt)
                return fail("Abbruch");
            return {};
        };

        auto const a = c.ausschalten ? tresor::ausschalten(d.db, d.t.app(), tresor_von(d.t), abbruch)
                                     : tresor::einschalten(d.db, wiederherstellung, d.t.app(), tresor_von(d.t), abbruch);
        ASSERT_FALSE(a);
        EXPECT_EQ(a.error(), "Abbruch");

        d.neustart();
        EXPECT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
        EXPECT_EQ(d.inhalt(), vorher);
        EXPECT_EQ(klartext(d.pfad), !c.verschluesselt);
        EXPECT_EQ(tresor::ist_verschluesselt(d.pfad), c.verschluesselt);
        EXPECT_FALSE(fs::exists(d.neben("db.alt")));
    }
}

// A database with content at `pfad`, encrypted under `key` when one is given (the file only).
void mit_inhalt_bauen(TestApp& t, fs::path const& pfad, std::optional<tresor::Schluessel> key)
{
    bauen(t, pfad, 43, key);
    ausfuehren(geoeffnet(pfad, key), "INSERT INTO app_settings (key, value) VALUES ('geheim', 'Vertrauliche Notiz über den Garten')");
}

TEST(UmschaltenAbsturz, TheLoadPutsRightWhatACutInsideTheSwapOrBeforeTheMarkerLeft)
{
    struct Case {
        char const* what;
        bool verschluesselt; // the data's file
        bool markiert;
        std::function<void(fs::path const&)> herrichten;
    };
    auto const weggeschoben = [](fs::path const& pfad) { fs::rename(pfad, tresor::mit_endung(pfad, "db.alt")); };
    Case const cases[] = {
        { "(a) the file missing, its .db.alt holds the plain data", false, false, weggeschoben },
        { "(a) the file missing, its .db.alt holds the encrypted data", true, true, weggeschoben },
        { "(b) the file empty, with a journal of its own, and .db.alt present", false, false,
            [&](fs::path const& pfad) {
                weggeschoben(pfad);
                schreiben(pfad, "");
                schreiben(pfad.string() + "-journal", std::string(512, '\x01'));
            } },
        { "(c) an encrypted file without marker, its key stored", true, false, [](fs::path const&) { } },
        { "(d) a plain file with a marker, a key stored", false, true, [](fs::path const&) { } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path const pfad = konfiguration(t) / "quonda.db";
        auto const key = schluessel(0x5c);
        mit_inhalt_bauen(t, pfad, c.verschluesselt ? std::optional(key) : std::nullopt);
        ASSERT_TRUE(tresor::schluessel_speichern(t.platform().keychain(), url, key));
        if (c.markiert) {
            ASSERT_TRUE(tresor::zustand_setzen(pfad, true));
        }
        c.herrichten(pfad);

        EXPECT_EQ(antwort(t.call("sql_laden", { { "db", url } })), "\"sqlite:quonda.db\"");
        EXPECT_EQ(antwort(t.call("sql_select", { { "db", url }, { "query", "SELECT value FROM app_settings WHERE key = 'geheim'" },
                      { "values", json::array() } })),
            R"([{"value":"Vertrauliche Notiz über den Garten"}])");
        EXPECT_EQ(tresor::ist_verschluesselt(pfad), c.verschluesselt);
        EXPECT_EQ(klartext(pfad), !c.verschluesselt);
        EXPECT_EQ(ordner(pfad.parent_path()).count("quonda.db.alt"), 0u);
        EXPECT_EQ(ordner(pfad.parent_path()).count("quonda.db-journal"), 0u);
    }
}

TEST(UmschaltenAbsturz, NothingIsPutRightThatDoesNotOpenTheOtherWay)
{
    struct Case {
        char const* what;
        std::optional<std::uint8_t> gespeicherter_schluessel;
        bool alt_daneben; // a stray ".db.alt" beside a database that is there
        char const* antwort;
    };
    Case const cases[] = {
        { "encrypted without marker, another key stored", 0x22, false, "error: file is not a database" },
        { "encrypted without marker, no key stored", std::nullopt, false, "error: file is not a database" },
        { "the file is there: a stray .db.alt stays unused", 0x11, true, "\"sqlite:quonda.db\"" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path const pfad = konfiguration(t) / "quonda.db";
        mit_inhalt_bauen(t, pfad, schluessel(0x11));
        if (c.gespeicherter_schluessel) {
            ASSERT_TRUE(tresor::schluessel_speichern(t.platform().keychain(), url, schluessel(*c.gespeicherter_schluessel)));
        }
        if (c.alt_daneben)
            schreiben(tresor::mit_endung(pfad, "db.alt"), "alt");
        std::string const datei = lesen(pfad);

        EXPECT_EQ(antwort(t.call("sql_laden", { { "db", url } })), c.antwort);
        EXPECT_EQ(lesen(pfad), datei);
        EXPECT_EQ(tresor::ist_verschluesselt(pfad), c.alt_daneben);
        if (c.alt_daneben) {
            EXPECT_EQ(lesen(tresor::mit_endung(pfad, "db.alt")), "alt");
        }
    }
}

} // namespace
