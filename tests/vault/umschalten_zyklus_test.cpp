// Switching encryption on and off through the bridge: the whole cycle on a database with content, older
// backups, switching to the state a database is in already, and leftovers of earlier attempts.
#include "umschalten_bau.hpp"

#include "vault/tresor/schluessel_texte.hpp"

#include <cctype>
#include <map>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// The recovery key as someone might type it: lower case, without the dashes.
std::string klein_ohne_striche(std::string const& wiederherstellung)
{
    std::string getippt;
    for (char c : wiederherstellung) {
        if (c != '-')
            getippt += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return getippt;
}

// A plain backup at `pfad` of the schema at `version`, holding the secret sentence.
void klare_sicherung(TestApp& t, fs::path const& pfad, std::int64_t version)
{
    bauen(t, pfad, version);
    ausfuehren(geoeffnet(pfad), "INSERT INTO app_settings (key, value) VALUES ('geheim', 'Vertrauliche Notiz über den Garten')");
}

TEST(UmschaltenZyklus, OnAndOffKeepEveryRowAndLeaveNothingReadableBesideTheEncryptedFile)
{
    GeladeneDb d;
    fs::path const ordnerpfad = konfiguration(d.t);
    std::pair<char const*, std::int64_t> const sicherungen[] = {
        { "quonda.db.vor-40.sicherung", 39 },
        { "quonda.db.vor-43.sicherung", 42 },
    };
    for (auto const& [name, version] : sicherungen)
        klare_sicherung(d.t, ordnerpfad / name, version);
    // Plain copies that a failed switch-off left behind, of the database and of a backup.
    ASSERT_TRUE(tresor::umschreiben(*tresor_von(d.t).nachschlagen(d.db), d.neben("db.klartext-neu"), std::nullopt));
    klare_sicherung(d.t, ordnerpfad / "quonda.db.vor-40.sicherung.klartext-neu", 39);
    std::string const vorher = d.inhalt();
    ASSERT_NE(vorher.find(geheim), std::string::npos);

    std::string const wiederherstellung = d.vorbereiten();
    EXPECT_EQ(antwort(d.einschalten(klein_ohne_striche(wiederherstellung))), "null");

    std::set<std::string> const danach { "quonda.db", "quonda.tresor.json", "quonda.db.vor-40.sicherung",
        "quonda.db.vor-43.sicherung" };
    EXPECT_EQ(ordner(ordnerpfad), danach);
    EXPECT_FALSE(klartext(d.pfad));
    EXPECT_EQ(lesen(d.pfad).find(geheim), std::string::npos);
    EXPECT_EQ(lesen(d.markierung()), tresor::texte::markierung_inhalt);
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":true,"schluessel_da":true})");
    EXPECT_EQ(d.inhalt(), vorher);
    auto const schluessel = d.gespeichert();
    ASSERT_TRUE(schluessel);
    EXPECT_EQ(tresor::wiederherstellungsschluessel(schluessel->bytes()), wiederherstellung);
    for (auto const& [name, version] : sicherungen) {
        SCOPED_TRACE(name);
        fs::path const sicherung = ordnerpfad / name;
        EXPECT_FALSE(klartext(sicherung));
        EXPECT_EQ(lesen(sicherung).find(geheim), std::string::npos);
        EXPECT_EQ(version_von(sicherung, schluessel->bytes()), version);
        EXPECT_EQ(zeilen(geoeffnet(sicherung, schluessel->bytes()), "SELECT value FROM app_settings WHERE key = 'geheim'"),
            (std::vector<std::string> { geheim }));
    }
    // After a restart the marker and the key open it again.
    d.neustart();
    ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
    EXPECT_EQ(d.inhalt(), vorher);

    EXPECT_EQ(antwort(d.ausschalten()), "null");

    EXPECT_TRUE(klartext(d.pfad));
    EXPECT_FALSE(fs::exists(d.markierung()));
    EXPECT_FALSE(d.gespeichert());
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":false,"schluessel_da":false})");
    EXPECT_EQ(d.inhalt(), vorher);
    EXPECT_EQ(ordner(ordnerpfad),
        (std::set<std::string> { "quonda.db", "quonda.db.vor-40.sicherung", "quonda.db.vor-43.sicherung" }));
    d.neustart();
    ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
    EXPECT_EQ(d.inhalt(), vorher);
}

TEST(UmschaltenZyklus, SwitchingToTheStateADatabaseIsInKeepsItThere)
{
    GeladeneDb d;
    std::string const vorher = d.inhalt();
    std::string const wiederherstellung = d.vorbereiten();
    auto const pool = tresor_von(d.t).nachschlagen(d.db);

    // Off while plain: nothing happens, and the prepared key stays.
    EXPECT_EQ(antwort(d.ausschalten()), "null");
    EXPECT_TRUE(klartext(d.pfad));
    EXPECT_TRUE(*tresor_von(d.t).nachschlagen(d.db) == *pool);
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":false,"schluessel_da":true})");

    // On twice: the second rewrites the file under the same key.
    ASSERT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
    std::string const verschluesselt = lesen(d.pfad);
    EXPECT_EQ(antwort(d.einschalten(" " + wiederherstellung + "\n")), "null");
    EXPECT_FALSE(klartext(d.pfad));
    EXPECT_NE(lesen(d.pfad), verschluesselt);
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":true,"schluessel_da":true})");
    EXPECT_EQ(tresor::wiederherstellungsschluessel(d.gespeichert()->bytes()), wiederherstellung);
    EXPECT_EQ(d.inhalt(), vorher);
}

TEST(UmschaltenZyklus, LeftoversOfEarlierAttemptsDoNotHinderASwitch)
{
    GeladeneDb d;
    std::string const vorher = d.inhalt();
    auto const liegen_lassen = [&] {
        schreiben(d.neben("db.tresor-neu"), "Rest");
        schreiben(d.neben("db.klartext-neu"), "Rest");
        schreiben(d.neben("db.alt"), "Rest");
        schreiben(d.neben("db.alt-wal"), "Rest");
    };

    liegen_lassen();
    EXPECT_EQ(antwort(d.einschalten(d.vorbereiten())), "null");
    EXPECT_EQ(ordner(konfiguration(d.t)), (std::set<std::string> { "quonda.db", "quonda.tresor.json" }));
    EXPECT_EQ(d.inhalt(), vorher);

    liegen_lassen();
    EXPECT_EQ(antwort(d.ausschalten()), "null");
    // NB: switching off leaves the encrypted leftover alone; it reads as nothing without its key.
    EXPECT_EQ(ordner(konfiguration(d.t)), (std::set<std::string> { "quonda.db", "quonda.db.tresor-neu" }));
    EXPECT_TRUE(klartext(d.pfad));
    EXPECT_EQ(d.inhalt(), vorher);
}

// A plain backup at `pfad` of the schema at `version` with a setting that names it.
void benannte_sicherung(TestApp& t, fs::path const& pfad, std::int64_t version)
{
    bauen(t, pfad, version);
    ausfuehren(geoeffnet(pfad), "INSERT INTO app_settings (key, value) VALUES ('herkunft', '" + pfad.filename().string() + "')");
}

// Restores the backup's bytes as a user does: with the application closed, the file laid over the database,
// and the database loaded again. Answers what the load answered and, once it loaded, the naming setting.
std::string zurueckspielen(GeladeneDb& d, std::string const& bytes)
{
    d.neustart();
    tresor::datei_mit_nebendateien_entfernen(d.pfad);
    schreiben(d.pfad, bytes);
    std::string const geladen = antwort(d.laden());
    if (geladen != "\"sqlite:quonda.db\"")
        return geladen;
    return antwort(d.auswahl("SELECT value FROM app_settings WHERE key = 'herkunft'"));
}

TEST(UmschaltenSicherungen, EncryptedBackupsStillRestoreAfterSwitchingOff)
{
    GeladeneDb d;
    fs::path const ordnerpfad = konfiguration(d.t);
    char const* const namen[] = { "quonda.db.vor-40.sicherung", "quonda.db.vor-43.sicherung" };
    benannte_sicherung(d.t, ordnerpfad / namen[0], 39);
    benannte_sicherung(d.t, ordnerpfad / namen[1], 42);
    ASSERT_EQ(antwort(d.einschalten(d.vorbereiten())), "null");
    for (char const* name : namen)
        ASSERT_FALSE(klartext(ordnerpfad / name)) << name;

    ASSERT_EQ(antwort(d.ausschalten()), "null");
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":false,"schluessel_da":false})");
    EXPECT_EQ(ordner(ordnerpfad), (std::set<std::string> { "quonda.db", namen[0], namen[1] }));

    // NB: restoring the older one writes a new backup over the newer, so both are taken first.
    std::map<std::string, std::string> bytes;
    for (char const* name : namen)
        bytes[name] = lesen(ordnerpfad / name);
    for (char const* name : namen) {
        SCOPED_TRACE(name);
        EXPECT_EQ(zurueckspielen(d, bytes[name]), R"([{"value":")" + std::string(name) + R"("}])");
        EXPECT_FALSE(tresor::ist_verschluesselt(d.pfad));
    }
}

TEST(UmschaltenSicherungen, ABackupThatCannotBeDecryptedKeepsTheKeyUntilALaterLoadDecryptsIt)
{
    GeladeneDb d;
    fs::path const ordnerpfad = konfiguration(d.t);
    // NB: the newer backup carries the newest version's name, as the update before it would have written it: a
    // load that updates the restored older backup writes it anew and does not add a third.
    char const* const namen[] = { "quonda.db.vor-41.sicherung", "quonda.db.vor-44.sicherung" };
    benannte_sicherung(d.t, ordnerpfad / namen[0], 40);
    benannte_sicherung(d.t, ordnerpfad / namen[1], 43);
    ASSERT_EQ(antwort(d.einschalten(d.vorbereiten())), "null");
    // A backup under a key of long ago: nothing opened it before the switch, and nothing keeps it.
    bauen(d.t, ordnerpfad / "quonda.db.vor-35.sicherung", 34, schluessel(0x77));
    std::string const fremd = lesen(ordnerpfad / "quonda.db.vor-35.sicherung");
    fs::path const kopie = ordnerpfad / (std::string(namen[0]) + ".klartext-neu");
    hindernis(kopie);

    auto const a = d.ausschalten();
    ASSERT_FALSE(a);
    EXPECT_TRUE(a.error().starts_with("Die Verschlüsselung ist ausgeschaltet, aber die ältere Sicherung "
                                      "quonda.db.vor-41.sicherung ließ sich nicht entschlüsseln; ihr Schlüssel bleibt "
                                      "deshalb im Schlüsselbund: "))
        << a.error();
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":false,"schluessel_da":true})");
    EXPECT_TRUE(klartext(d.pfad));
    EXPECT_EQ(antwort(d.auswahl("SELECT text FROM notiz WHERE id = 1")), R"([{"text":"Vertrauliche Notiz über den Garten"}])");
    EXPECT_FALSE(klartext(ordnerpfad / namen[0]));
    EXPECT_TRUE(klartext(ordnerpfad / namen[1]));
    EXPECT_EQ(lesen(ordnerpfad / "quonda.db.vor-35.sicherung"), fremd);

    // The kept key still opens the encrypted backup where the user puts it back.
    d.neustart();
    std::string const datenbank = lesen(d.pfad);
    EXPECT_EQ(zurueckspielen(d, lesen(ordnerpfad / namen[0])), R"([{"value":"quonda.db.vor-41.sicherung"}])");

    // Once the way is free, the next load of the plain database rewrites the backup plain.
    fs::remove_all(kopie);
    EXPECT_EQ(zurueckspielen(d, datenbank), "[]");
    EXPECT_TRUE(klartext(ordnerpfad / namen[0]));
    EXPECT_EQ(version_von(ordnerpfad / namen[0]), 40);
}

TEST(UmschaltenSicherungen, ABackupThatCannotBeEncryptedIsDeletedAndTheAnswerSaysSo)
{
    GeladeneDb d;
    fs::path const ordnerpfad = konfiguration(d.t);
    klare_sicherung(d.t, ordnerpfad / "quonda.db.vor-43.sicherung", 42);
    // A plain header over nothing that opens, an encrypted backup, and a name that is no backup of ours.
    schreiben(ordnerpfad / "quonda.db.vor-40.sicherung", std::string("SQLite format 3\0", 16) + std::string(200, 'x'));
    schreiben(ordnerpfad / "quonda.db.vor-39.sicherung", std::string(4096, '\x5a'));
    klare_sicherung(d.t, ordnerpfad / "quonda.db.vor-x.sicherung", 43);
    std::string const fremd = lesen(ordnerpfad / "quonda.db.vor-x.sicherung");

    auto const a = d.einschalten(d.vorbereiten());
    EXPECT_EQ(antwort(a),
        "error: Die Verschlüsselung ist eingeschaltet, aber die ältere Sicherung quonda.db.vor-40.sicherung ließ "
        "sich nicht verschlüsseln und wurde gelöscht: file is not a database");

    EXPECT_FALSE(fs::exists(ordnerpfad / "quonda.db.vor-40.sicherung"));
    EXPECT_FALSE(klartext(ordnerpfad / "quonda.db.vor-43.sicherung"));
    EXPECT_EQ(lesen(ordnerpfad / "quonda.db.vor-39.sicherung"), std::string(4096, '\x5a'));
    EXPECT_EQ(lesen(ordnerpfad / "quonda.db.vor-x.sicherung"), fremd);
    // The database itself is switched on and open.
    EXPECT_FALSE(klartext(d.pfad));
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":true,"schluessel_da":true})");
    EXPECT_EQ(antwort(d.auswahl("SELECT text FROM notiz WHERE id = 1")), R"([{"text":"Vertrauliche Notiz über den Garten"}])");
}

} // namespace
