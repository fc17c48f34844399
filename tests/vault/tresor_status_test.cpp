// `tresor_status` and `tresor_vorbereiten` through the bridge.
#include "support/test_app.hpp"

#include "vault/tresor/markierung.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/wiederherstellung.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <regex>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using namespace quonda_ai_lib::tresor;

namespace {

namespace fs = std::filesystem;

// Calls the two commands by name, as the user interface would, and compares their answers with the
// state on disk and in the keychain. `tresor_status` combines two independent facts, the marker
// beside the database and a usable key under its URL. `tresor_vorbereiten` stores a fresh key and
// answers its recovery form, but refuses as soon as the marker or the file itself indicates
// encryption. The helpers therefore build marker, key and database file separately, so that they
// can also contradict each other.
constexpr char const* db = "sqlite:quonda.db";

// Turns both outcomes into one string for comparison: the JSON text of the answer, or the error
// after `error: `.
std::string antwort(Answer const& a)
{
    return a ? a->dump() : "error: " + a.error();
}

fs::path konfiguration(TestApp& t)
{
    return *t.app().paths().config_dir();
}

// Creates the parent folders first, since a file stream does not and would write nothing without
// them.
void schreiben(fs::path const& pfad, std::string_view text)
{
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary | std::ios::trunc) << text;
}

// Writes a real database with one table at `pfad`, encrypted under a raw key when `key` is given.
void datenbank(fs::path const& pfad, std::optional<std::string> key)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(pfad.c_str(), &db), SQLITE_OK);
    // The key has to be set before the first access to the database, so it stands in front of
    // CREATE TABLE. In the `x'...'` form, SQLCipher takes the 64 digits as the key itself and not
    // as a passphrase.
    std::string sql = key ? "PRAGMA key = \"x'" + *key + "'\"; " : "";
    sql += "CREATE TABLE t (x); INSERT INTO t VALUES (1);";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A fixed key that a random one will practically never equal, so a test can tell whether the
// stored key was kept or replaced.
Schluessel einsen()
{
    Schluessel schluessel {};
    schluessel.fill(1);
    return schluessel;
}

} // namespace

TEST(TresorStatus, ReportsMarkerAndKeyInFourStates)
{
    struct Fall {
        char const* what;
        bool markiert;
        bool schluessel;
        char const* antwort;
    };
    Fall const faelle[] = {
        { "plain, nothing prepared", false, false, R"({"verschluesselt":false,"schluessel_da":false})" },
        { "plain with a prepared key", false, true, R"({"verschluesselt":false,"schluessel_da":true})" },
        { "encrypted with its key", true, true, R"({"verschluesselt":true,"schluessel_da":true})" },
        { "encrypted, key lost", true, false, R"({"verschluesselt":true,"schluessel_da":false})" },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path pfad = konfiguration(t) / "quonda.db";
        // `zustand_setzen` does not create folders, so the marker could not be written without
        // this step.
        fs::create_directories(pfad.parent_path());
        if (c.markiert) {
            ASSERT_TRUE(zustand_setzen(pfad, true).has_value());
        }
        if (c.schluessel) {
            ASSERT_TRUE(schluessel_speichern(t.platform().keychain(), db, einsen()).has_value());
        }
        // NB: no database file exists in any case: the command never looks at it.
        EXPECT_EQ(antwort(t.call("tresor_status", { { "db", db } })), c.antwort);
        // Asking for the status must not create the database either, as opening it with SQLite by
        // default would.
        EXPECT_FALSE(fs::exists(pfad));
    }
}

TEST(TresorStatus, KeychainTroubleReadsAsNoKey)
{
    TestApp t;
    auto& keychain = t.platform().keychain();
    // The item exists but holds 63 digits, one too few for a key. The answer depends on a readable
    // key and not on the mere presence of an item.
    ASSERT_TRUE(keychain.set({ std::string(schluesselbund_dienst), db }, std::string(63, 'A')).has_value());
    EXPECT_EQ(antwort(t.call("tresor_status", { { "db", db } })), R"({"verschluesselt":false,"schluessel_da":false})");

    // The same item is overwritten with 64 lower-case digits and a line end, which reads as a key.
    ASSERT_TRUE(keychain.set({ std::string(schluesselbund_dienst), db }, std::string(64, 'a') + "\n").has_value());
    EXPECT_EQ(antwort(t.call("tresor_status", { { "db", db } })), R"({"verschluesselt":false,"schluessel_da":true})");

    // The valid key is still stored, so the false below comes from the failed read alone.
    keychain.fail_reads("org.freedesktop.secrets was not provided by any .service files");
    EXPECT_EQ(antwort(t.call("tresor_status", { { "db", db } })), R"({"verschluesselt":false,"schluessel_da":false})");
}

TEST(TresorStatus, BadAddressIsTheOnlyError)
{
    TestApp t;
    EXPECT_EQ(antwort(t.call("tresor_status", { { "db", "sqlite:../quonda.db" } })),
        "error: Ungültige Datenbank-Adresse");
    EXPECT_EQ(antwort(t.call("tresor_vorbereiten", { { "db", "quonda.db" } })), "error: Ungültige Datenbank-Adresse");
    // The address is checked before a key is made, so the refused call leaves no entry behind.
    EXPECT_EQ(t.platform().keychain().item_count(), 0u);
}

TEST(TresorVorbereiten, StoresANewKeyAndAnswersItsRecoveryKey)
{
    TestApp t;
    // The pattern has 12 groups of four characters and a last group of 3 + 1, together 52. In
    // Base32 they carry 52 x 5 = 260 bits for the 256 bits of the key. The last character thus
    // holds one key bit and four zero bits, which leaves only A (00000) or Q (10000).
    std::regex const form("([A-Z2-7]{4}-){12}[A-Z2-7]{3}[AQ]");
    auto& keychain = t.platform().keychain();

    auto erste = t.call("tresor_vorbereiten", { { "db", db } });
    ASSERT_TRUE(erste.has_value()) << erste.error();
    std::string erster_text = erste->get<std::string>();
    EXPECT_TRUE(std::regex_match(erster_text, form)) << erster_text;

    // Preparing again is allowed while the database is still plain, and it replaces the key. The
    // first recovery text is worthless from then on.
    auto zweite = t.call("tresor_vorbereiten", { { "db", db } });
    ASSERT_TRUE(zweite.has_value()) << zweite.error();
    std::string zweiter_text = zweite->get<std::string>();
    EXPECT_NE(zweiter_text, erster_text);

    // Only the second key is kept, as one item; the first recovery key no longer matches it.
    auto gespeichert = schluessel_lesen(keychain, db);
    ASSERT_TRUE(gespeichert.has_value());
    EXPECT_TRUE(*wiederherstellung_lesen(zweiter_text) == *gespeichert);
    EXPECT_FALSE(*wiederherstellung_lesen(erster_text) == *gespeichert);
    EXPECT_EQ(keychain.item_count(), 1u);

    // A key is ready, but the database still counts as plain: preparing neither sets the marker
    // nor creates the database file.
    EXPECT_EQ(antwort(t.call("tresor_status", { { "db", db } })), R"({"verschluesselt":false,"schluessel_da":true})");
    EXPECT_FALSE(fs::exists(konfiguration(t) / "quonda.db"));
    EXPECT_FALSE(fs::exists(konfiguration(t) / "quonda.tresor.json"));
}

TEST(TresorVorbereiten, RefusesAnEncryptedDatabaseAndKeepsItsKey)
{
    enum class Datei { Keine, Leer, Kurz, Klartext, Verschluesselt };
    struct Fall {
        char const* what;
        bool markiert;
        Datei datei;
        bool verweigert;
    };
    // Either sign is enough for a refusal: the marker, even beside a plain file, or a file whose
    // beginning is not that of a plain database. An empty file or one of 3 bytes is too short to
    // show a foreign header and does not count as encrypted.
    Fall const faelle[] = {
        { "marked, no file", true, Datei::Keine, true },
        { "marked, plain file", true, Datei::Klartext, true },
        { "unmarked, encrypted file (marker lost)", false, Datei::Verschluesselt, true },
        { "unmarked, plain file", false, Datei::Klartext, false },
        { "unmarked, empty file", false, Datei::Leer, false },
        { "unmarked, file shorter than a header", false, Datei::Kurz, false },
        { "unmarked, no file", false, Datei::Keine, false },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path pfad = konfiguration(t) / "quonda.db";
        fs::create_directories(pfad.parent_path());
        switch (c.datei) {
        case Datei::Keine:
            break;
        case Datei::Leer:
            schreiben(pfad, "");
            break;
        case Datei::Kurz:
            schreiben(pfad, "\x01\x02\x03");
            break;
        case Datei::Klartext:
            datenbank(pfad, std::nullopt);
            break;
        case Datei::Verschluesselt:
            // The digits give bytes of 0x11, while the stored key below consists of 0x01. The
            // refusal therefore cannot depend on the stored key opening the file.
            datenbank(pfad, std::string(64, '1'));
            break;
        }
        if (c.markiert) {
            ASSERT_TRUE(zustand_setzen(pfad, true).has_value());
        }
        // A key is in place before the call, because the refusal protects exactly this: replacing
        // the key of an encrypted database would make its content unreadable.
        ASSERT_TRUE(schluessel_speichern(t.platform().keychain(), db, einsen()).has_value());

        auto antwort = t.call("tresor_vorbereiten", { { "db", db } });
        auto gespeichert = schluessel_lesen(t.platform().keychain(), db);
        ASSERT_TRUE(gespeichert.has_value());
        if (c.verweigert) {
            ASSERT_FALSE(antwort.has_value());
            EXPECT_EQ(antwort.error(), "Diese Datenbank ist schon verschlüsselt.");
            EXPECT_EQ(gespeichert->bytes(), einsen());
        } else {
            ASSERT_TRUE(antwort.has_value()) << antwort.error();
            // Where preparing is allowed, the old key must be gone, so the new one was really
            // stored and not just answered.
            EXPECT_NE(gespeichert->bytes(), einsen());
        }
        // The marker stays as it was in both outcomes. In the lost-marker case the refusal does
        // not write it again.
        EXPECT_EQ(ist_verschluesselt(pfad), c.markiert);
    }
}

TEST(TresorVorbereiten, KeychainFailureStoresNothingAndChangesNothing)
{
    TestApp t;
    // The simulated failure affects storing only, so the command gets as far as the new key and
    // must then answer the error instead of a recovery key that fits nothing.
    t.platform().keychain().fail_sets("Cannot create an item in a locked collection");
    EXPECT_EQ(antwort(t.call("tresor_vorbereiten", { { "db", db } })),
        "error: Schlüsselbund: Cannot create an item in a locked collection");
    EXPECT_EQ(t.platform().keychain().item_count(), 0u);
    EXPECT_FALSE(fs::exists(konfiguration(t) / "quonda.tresor.json"));
}
