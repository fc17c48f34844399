// The application's commands on a small file system that fills up while they write: each failed write
// answers our full-disk text, acknowledged rows and old files stay whole, and a switch of encryption that
// runs out of space leaves no copy of the data beside the database.
#include "umschalten_bau.hpp"

#include "core/speicher_voll.hpp"
#include "support/kleines_dateisystem.hpp"
#include "vault/tresor/umschalten.hpp"


using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

std::string voll(char const* vorgang)
{
    return "error: " + speicher_voll_text(vorgang);
}

// Every file below `ordner` whose bytes hold `text`.
std::vector<std::string> dateien_mit(fs::path const& ordner, std::string_view text)
{
    std::vector<std::string> gefunden;
    for (auto const& eintrag : fs::recursive_directory_iterator(ordner)) {
        if (eintrag.is_regular_file() && lesen(eintrag.path()).find(text) != std::string::npos)
            gefunden.push_back(eintrag.path().string());
    }
    return gefunden;
}

// The names beside the database that belong to a copy of a switch: ".db.klartext-neu", ".db.tresor-neu"
// and their side files.
std::vector<std::string> kopien(fs::path const& ordnerpfad)
{
    std::vector<std::string> namen;
    for (auto const& name : ordner(ordnerpfad)) {
        if (name.find("-neu") != std::string::npos || name.find("-mj") != std::string::npos)
            namen.push_back(name);
    }
    return namen;
}

// Rows of about 2 KiB each, so the database grows by pages.
Answer einfuegen(GeladeneDb& d, int nummer)
{
    return d.ausfuehren("INSERT INTO notiz (text) VALUES ($1 || printf('%.2000c', 'x'))",
        json::array({ "Zeile " + std::to_string(nummer) + " " }));
}

std::string notiz_anzahl(GeladeneDb& d)
{
    return antwort(d.auswahl("SELECT count(*) AS n FROM notiz"));
}

TEST(SpeicherVoll, InsertsAndASettingAnswerOurTextAndEveryAcknowledgedRowStays)
{
    KLEINES_DATEISYSTEM(platte);
    GeladeneDb d;
    platte.fuellen(48 * 1024);

    // A writer inserts until the disk is full; every answer is an acknowledgement or our text.
    int bestaetigt = 0;
    std::string letzte;
    for (int i = 0; i < 1000; ++i) {
        auto a = einfuegen(d, i);
        if (!a) {
            letzte = antwort(a);
            break;
        }
        ++bestaetigt;
    }
    ASSERT_EQ(letzte, voll(texte::speicher_voll::sql_aenderung)) << bestaetigt << " rows acknowledged";
    EXPECT_GT(bestaetigt, 0);
    platte.fuellen();

    struct Case {
        char const* what;
        std::string sql;
        json werte;
    };
    Case const cases[] = {
        { "one more insert", "INSERT INTO notiz (text) VALUES (printf('%.2000c', 'y'))", json::array() },
        { "a small update", "UPDATE notiz SET text = 'anders' WHERE id = 2", json::array() },
        { "a setting as the interface writes it",
            "INSERT INTO app_settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2",
            json::array({ "language", "en" }) },
    };
    std::string const vorher = d.inhalt();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(antwort(d.ausfuehren(c.sql, c.werte)), voll(texte::speicher_voll::sql_aenderung));
    }
    EXPECT_EQ(d.inhalt(), vorher);
    EXPECT_EQ(notiz_anzahl(d), "[{\"n\":" + std::to_string(3 + bestaetigt) + "}]");

    // After a restart with room again, every acknowledged row is there.
    platte.leeren();
    d.neustart();
    ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
    EXPECT_EQ(d.inhalt(), vorher);
    EXPECT_EQ(notiz_anzahl(d), "[{\"n\":" + std::to_string(3 + bestaetigt) + "}]");
    EXPECT_EQ(antwort(d.auswahl("SELECT text FROM notiz WHERE id = 2")), R"([{"text":"zwei"}])");
}

TEST(SpeicherVoll, ASwitchWithoutRoomForItsCopyAnswersOurTextAndLeavesNoCopy)
{
    KLEINES_DATEISYSTEM(platte);
    GeladeneDb d;
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(einfuegen(d, i)) << i;
    std::string const wiederherstellung = d.vorbereiten();
    fs::path const ordnerpfad = konfiguration(d.t);

    // Switching on: the encrypted copy does not fit.
    std::string const klar = d.inhalt();
    platte.fuellen(64 * 1024);
    EXPECT_EQ(antwort(d.einschalten(wiederherstellung)), voll(texte::speicher_voll::einschalten));
    EXPECT_EQ(kopien(ordnerpfad), std::vector<std::string> {});
    EXPECT_TRUE(klartext(d.pfad));
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":false,"schluessel_da":true})");
    EXPECT_EQ(d.inhalt(), klar);

    platte.leeren();
    ASSERT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
    std::string const verschluesselt = d.inhalt();
    ASSERT_EQ(verschluesselt, klar);

    // Switching off: the plain copy does not fit, and not a byte of it stays on the disk.
    platte.fuellen(64 * 1024);
    EXPECT_EQ(antwort(d.ausschalten()), voll(texte::speicher_voll::ausschalten));
    EXPECT_EQ(kopien(ordnerpfad), std::vector<std::string> {});
    EXPECT_EQ(dateien_mit(platte.ort, geheim), std::vector<std::string> {});
    EXPECT_FALSE(klartext(d.pfad));
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":true,"schluessel_da":true})");
    EXPECT_EQ(d.inhalt(), verschluesselt);

    // The database is registered again and writes where there is room.
    platte.leeren();
    EXPECT_TRUE(einfuegen(d, 1000));
    ASSERT_EQ(antwort(d.ausschalten()), "null");
    EXPECT_TRUE(klartext(d.pfad));
    EXPECT_EQ(notiz_anzahl(d), "[{\"n\":154}]");
}

TEST(SpeicherVoll, AWriterDuringAFailedSwitchOffLosesNoAcknowledgedRow)
{
    KLEINES_DATEISYSTEM(platte);
    GeladeneDb d;
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(einfuegen(d, i)) << i;
    ASSERT_EQ(antwort(d.einschalten(d.vorbereiten())), "null");
    platte.fuellen(64 * 1024);

    Schreiber schreiber(d, 1000, "INSERT INTO notiz (id, text) VALUES ($1, printf('%.1000c', 'w'))");

    auto const a = tresor::ausschalten(d.db, d.t.app(), tresor_von(d.t), schreiber.naht());
    // Listed right after the answer, before the writer goes on.
    std::vector<std::string> const danach = kopien(konfiguration(d.t));
    schreiber.schreiben_lassen(3);
    schreiber.anhalten();

    ASSERT_FALSE(a);
    EXPECT_EQ(a.error(), speicher_voll_text(texte::speicher_voll::ausschalten));
    EXPECT_EQ(danach, std::vector<std::string> {});
    EXPECT_FALSE(klartext(d.pfad));
    EXPECT_FALSE(schreiber.bestaetigt.empty());
    EXPECT_FALSE(schreiber.abgewiesen.empty());
    for (std::string const& text : schreiber.abgewiesen) {
        EXPECT_TRUE(text == speicher_voll_text(texte::speicher_voll::sql_aenderung)
            || text == "Datenbank nicht geöffnet: sqlite:quonda.db")
            << text;
    }

    platte.leeren();
    d.neustart();
    ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
    std::vector<std::string> erwartet;
    for (int id : schreiber.bestaetigt)
        erwartet.push_back(std::to_string(id));
    EXPECT_EQ(zeilen(*tresor_von(d.t).nachschlagen(d.db), "SELECT id FROM notiz WHERE id >= 1000 ORDER BY id"),
        erwartet);
}

TEST(SpeicherVoll, FileAndProfileCommandsAnswerOurTextAndKeepTheOldFiles)
{
    KLEINES_DATEISYSTEM(platte);
    TestApp t;
    fs::path const ordnerpfad = konfiguration(t);
    fs::create_directories(ordnerpfad);
    fs::path const alt = ordnerpfad / "notiz.txt";
    fs::path const quelle = ordnerpfad / "gross.bin";
    fs::path const kopie = ordnerpfad / "kopie.bin";
    schreiben(alt, "alter Inhalt");
    schreiben(kopie, "alte Kopie");
    schreiben(quelle, std::string(256 * 1024, 'q'));
    ASSERT_TRUE(t.call("profil_neu", { { "name", "Garten" } }));
    std::string const profile = antwort(t.call("profil_liste"));
    std::string const profil_datei = lesen(ordnerpfad / "profile.json");
    platte.fuellen();

    struct Case {
        char const* what;
        std::string name;
        json args;
        char const* vorgang;
    };
    Case const cases[] = {
        { "write_text_file over an old file", "write_text_file",
            { { "path", alt.string() }, { "content", std::string(64 * 1024, 'n') } }, texte::speicher_voll::datei },
        { "write_text_file to a new file", "write_text_file",
            { { "path", (ordnerpfad / "neu.txt").string() }, { "content", "ein Satz" } }, texte::speicher_voll::datei },
        { "copy_file over an old file", "copy_file", { { "src", quelle.string() }, { "dest", kopie.string() } },
            texte::speicher_voll::kopie },
        { "profil_neu", "profil_neu", { { "name", "Keller" } }, texte::speicher_voll::profile },
        // NB: longer than a page, so it needs a new one whatever the log file holds already.
        { "a log line", "protokoll_schreiben", { { "zeile", std::string(8192, 'l') } },
            texte::speicher_voll::protokoll },
        { "profil_umbenennen", "profil_umbenennen", { { "id", "haupt" }, { "name", "Haus" } },
            texte::speicher_voll::profile },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(antwort(t.call(c.name, c.args)), voll(c.vorgang));
    }

    EXPECT_EQ(lesen(alt), "alter Inhalt");
    EXPECT_EQ(lesen(kopie), "alte Kopie");
    EXPECT_FALSE(fs::exists(ordnerpfad / "neu.txt"));
    EXPECT_EQ(lesen(ordnerpfad / "profile.json"), profil_datei);
    EXPECT_EQ(antwort(t.call("profil_liste")), profile);
    // Nothing half-written stays beside them.
    EXPECT_EQ(ordner(ordnerpfad), (std::set<std::string> { "gross.bin", "kopie.bin", "notiz.txt", "profile.json" }));
}

} // namespace
