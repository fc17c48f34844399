// Switches cut short as by a crash: a child process killed after every step of both switches, and inside a
// write just before a switch; the next load finds every acknowledged row, leaves no plain copy beside an
// encrypted database, and the next switch works. Then what the load puts right, and what it leaves alone.
#include "umschalten_bau.hpp"

#include "core/child_process.hpp"
#include "vault/tresor/umschalten.hpp"

#include <csignal>
#include <functional>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using tresor::Schritt;

namespace {

constexpr char const* url = "sqlite:quonda.db";

// The rows the tests write, and the one the child commits before it is cut.
constexpr char const* bestaetigt = "bestätigte Zeile";
constexpr char const* nie_bestaetigt = "nie bestätigt";

// The files anywhere below `ordnerpfad` that hold a plain SQLite header or a row's text.
std::vector<std::string> klartext_dateien(fs::path const& ordnerpfad)
{
    std::vector<std::string> gefunden;
    for (auto const& eintrag : fs::recursive_directory_iterator(ordnerpfad)) {
        if (!eintrag.is_regular_file())
            continue;
        std::string const bytes = lesen(eintrag.path());
        if (bytes.starts_with(std::string_view("SQLite format 3\0", 16)) || bytes.find(geheim) != std::string::npos
            || bytes.find(bestaetigt) != std::string::npos || bytes.find(nie_bestaetigt) != std::string::npos)
            gefunden.push_back(fs::relative(eintrag.path(), ordnerpfad).string());
    }
    return gefunden;
}

// Runs the child on the home of `d` with the key the keychain holds and `bestaetigung`; it must end killed.
// Carries what the child's keychain held at its end into the test's keychain.
void kind_abstuerzen_lassen(GeladeneDb& d, std::vector<std::string> argumente, std::string const& bestaetigung)
{
    d.neustart();
    auto const gespeichert = d.gespeichert();
    std::string eingabe = gespeichert ? std::string(tresor::schluessel_hex(gespeichert->bytes()).view()) : "";
    eingabe += "\n" + bestaetigung + "\n";
    argumente.insert(argumente.begin(), { QUONDA_ABSTURZ_KIND, d.t.home().string() });
    auto const lauf = process::run_captured({ .argv = argumente }, { .input = eingabe, .time_limit = 120s });
    ASSERT_TRUE(lauf) << lauf.error();
    ASSERT_EQ(lauf->status.signal, SIGKILL) << lauf->err;
    ASSERT_TRUE(lauf->out.starts_with("bestaetigt\nschluessel ")) << lauf->out;

    std::string hex = lauf->out.substr(std::string_view("bestaetigt\nschluessel ").size());
    hex.resize(hex.find('\n'));
    if (hex == "-") {
        tresor::schluessel_loeschen(d.t.platform().keychain(), url);
    } else {
        auto const schluessel = tresor::schluessel_aus_hex(hex);
        ASSERT_TRUE(schluessel);
        ASSERT_TRUE(tresor::schluessel_speichern(d.t.platform().keychain(), url, schluessel->bytes()));
    }
}

TEST(UmschaltenAbsturz, AKilledSwitchOrWriteLeavesEveryAcknowledgedRowAndNoPlainCopy)
{
    struct Case {
        char const* what;
        std::vector<std::string> kind; // the child's arguments after the home
        bool verschluesselt; // what the database is after the cut and the next load
    };
    Case const cases[] = {
        { "on, checked: the old pool still registered", { "ein", "geprueft" }, false },
        { "on, withdrawn and closed", { "ein", "zurueckgezogen" }, false },
        { "on, journal settled", { "ein", "zurueckgerollt" }, false },
        { "on, rewritten: the encrypted copy beside the plain file", { "ein", "umgeschrieben" }, false },
        { "on, inside the swap: the plain file moved aside", { "ein", "beiseite" }, false },
        { "on, inside the swap: encrypted in place, the plain file still aside", { "ein", "eingesetzt" }, true },
        { "on, swapped: encrypted without marker", { "ein", "getauscht" }, true },
        { "on, marked: the backup still plain", { "ein", "markiert" }, true },
        { "on, registered: the backup still plain", { "ein", "registriert" }, true },
        { "on, backups done", { "ein", "gesichert" }, true },
        { "off, checked", { "aus", "geprueft" }, true },
        { "off, withdrawn and closed", { "aus", "zurueckgezogen" }, true },
        { "off, journal settled", { "aus", "zurueckgerollt" }, true },
        { "off, rewritten: the plain copy beside the encrypted file", { "aus", "umgeschrieben" }, true },
        { "off, inside the swap: the encrypted file aside, the plain copy waiting", { "aus", "beiseite" }, true },
        { "off, inside the swap: plain in place, marked, the encrypted file aside", { "aus", "eingesetzt" }, false },
        { "off, swapped: plain with the marker", { "aus", "getauscht" }, false },
        { "off, marker deleted, key still stored, the backup still encrypted", { "aus", "entmarkiert" }, false },
        { "off, the backup rewritten plain, key still stored", { "aus", "entschluesselt" }, false },
        { "off, key deleted", { "aus", "schluessel_geloescht" }, false },
        { "off, registered", { "aus", "registriert" }, false },
        { "a plain write cut before its journal was synced", { "offen" }, false },
        { "a plain write cut after its pages spilled into the file", { "ueberlauf" }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        GeladeneDb d;
        // A backup from before an update, plain like the database.
        ASSERT_TRUE(tresor::umschreiben(*tresor_von(d.t).nachschlagen(url), d.neben("db.vor-40.sicherung"), std::nullopt));
        std::string wiederherstellung = d.vorbereiten();
        if (c.kind[0] == "aus") {
            ASSERT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
        }

        kind_abstuerzen_lassen(d, c.kind, wiederherstellung);
        if (::testing::Test::HasFatalFailure())
            return;

        ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
        EXPECT_EQ(antwort(d.auswahl("SELECT text FROM notiz ORDER BY id")),
            R"([{"text":"Vertrauliche Notiz über den Garten"},{"text":"zwei"},{"text":null},{"text":"bestätigte Zeile"}])");
        EXPECT_EQ(antwort(d.auswahl("SELECT value FROM app_settings WHERE key = 'geheim'")),
            R"([{"value":"Vertrauliche Notiz über den Garten"}])");
        EXPECT_EQ(tresor::ist_verschluesselt(d.pfad), c.verschluesselt);
        EXPECT_EQ(klartext(d.pfad), !c.verschluesselt);
        EXPECT_FALSE(fs::exists(d.neben("db.alt")));
        if (c.verschluesselt) {
            EXPECT_EQ(klartext_dateien(konfiguration(d.t)), std::vector<std::string> {});
        }
        // The backup opens the way the database does, with what the keychain holds now.
        std::optional<tresor::Schluessel> wie_die_datenbank;
        if (c.verschluesselt) {
            auto const gespeichert = d.gespeichert();
            ASSERT_TRUE(gespeichert);
            wie_die_datenbank = gespeichert->bytes();
        }
        auto sicherung = tresor::oeffnen(d.neben("db.vor-40.sicherung"), wie_die_datenbank, 1);
        EXPECT_TRUE(sicherung) << sicherung.error();
        if (sicherung)
            sicherung->schliessen();

        // The next switch works, and leaves nothing readable once the database is encrypted.
        if (c.verschluesselt) {
            EXPECT_EQ(antwort(d.ausschalten()), "null");
            EXPECT_TRUE(klartext(d.pfad));
        } else {
            wiederherstellung = d.vorbereiten();
            EXPECT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
            EXPECT_EQ(klartext_dateien(konfiguration(d.t)), std::vector<std::string> {});
        }
        EXPECT_EQ(antwort(d.auswahl("SELECT count(*) AS n FROM notiz")), R"([{"n":4}])");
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

TEST(UmschaltenAbsturz, AnEncryptedFileWithoutAWorkingKeyAsksForRecoveryAndKeepsItsCopies)
{
    struct Case {
        char const* what;
        bool markiert;
        std::optional<std::uint8_t> gespeicherter_schluessel;
        char const* antwort;
    };
    Case const cases[] = {
        { "unmarked, no key stored", false, std::nullopt, "error: TRESOR_SCHLUESSEL_FEHLT" },
        { "unmarked, another key stored", false, 0x22, "error: TRESOR_SCHLUESSEL_FEHLT: file is not a database" },
        { "marked, no key stored", true, std::nullopt, "error: TRESOR_SCHLUESSEL_FEHLT" },
        { "marked, another key stored", true, 0x22, "error: TRESOR_SCHLUESSEL_FEHLT: file is not a database" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path const pfad = konfiguration(t) / "quonda.db";
        mit_inhalt_bauen(t, pfad, schluessel(0x11));
        if (c.markiert) {
            ASSERT_TRUE(tresor::zustand_setzen(pfad, true));
        }
        if (c.gespeicherter_schluessel) {
            ASSERT_TRUE(tresor::schluessel_speichern(t.platform().keychain(), url, schluessel(*c.gespeicherter_schluessel)));
        }
        // The plain file a cut-short switch left aside stays while the encrypted one does not open.
        mit_inhalt_bauen(t, tresor::mit_endung(pfad, "db.alt"), std::nullopt);
        std::string const datei = lesen(pfad);

        EXPECT_EQ(antwort(t.call("sql_laden", { { "db", url } })), c.antwort);
        EXPECT_EQ(lesen(pfad), datei);
        EXPECT_EQ(tresor::ist_verschluesselt(pfad), c.markiert);
        EXPECT_TRUE(klartext(tresor::mit_endung(pfad, "db.alt")));

        // The recovery key puts the key back; the next load marks and opens the file and drops the plain copy.
        EXPECT_EQ(antwort(t.call("tresor_wiederherstellen", { { "db", url }, { "text", tresor::wiederherstellungsschluessel(schluessel(0x11)) } })),
            "null");
        EXPECT_EQ(antwort(t.call("sql_laden", { { "db", url } })), "\"sqlite:quonda.db\"");
        EXPECT_EQ(antwort(t.call("sql_select", { { "db", url }, { "query", "SELECT value FROM app_settings WHERE key = 'geheim'" },
                      { "values", json::array() } })),
            R"([{"value":"Vertrauliche Notiz über den Garten"}])");
        EXPECT_TRUE(tresor::ist_verschluesselt(pfad));
        EXPECT_FALSE(fs::exists(tresor::mit_endung(pfad, "db.alt")));
    }
}

} // namespace
