// The migration list is frozen: every released script keeps its bytes, since each database records a
// checksum of the scripts it applied and refuses to load when one no longer matches.
#include "core/digest.hpp"
#include "shell/schema/migrationen.hpp"
#include "support/code_points.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace quonda_ai_lib::schema {
namespace {

using quonda_ai_lib::testing::code_points;

// Writes each byte as two lower-case digits, the notation of the golden table. A SHA-384 digest
// has 48 bytes and so gives 96 characters.
std::string hex(Sha384 const& digest)
{
    std::string text;
    for (std::uint8_t byte : digest) {
        // Room for two digits and the terminating zero that snprintf adds.
        char pair[3];
        // The width with leading zero matters: 0x0f has to become "0f", as at the start of the
        // checksum of version 15. With a plain "f" the text would be too short and never match.
        std::snprintf(pair, sizeof pair, "%02x", unsigned(byte));
        text += pair;
    }
    return text;
}

// Compares the migration list with the table row by row, by position, so a reordered or inserted
// script fails even if its own text is unchanged. A new migration is appended at the end of both,
// with the next version, its description and the checksum of its bytes.
TEST(SchemaGolden, VersionsDescriptionsAndChecksumsAreFrozen)
{
    struct Golden {
        std::int64_t version;
        char const* description;
        char const* sha384;
    };
    // A failing row means a released script was changed: put the change into a new migration instead.
    static constexpr Golden golden[] = {
        { 1, "conversations und messages anlegen",
            "82aaa6aef733222c1e94bc2db72d9d6cfbb56912326f2ea149ec567894edad8c36315c73eece86dd9a10c66f56456b65" },
        { 2, "orbit_nodes anlegen und Standard-Orbit einfuegen",
            "13c0e3fcd18dbcc6264b056968b35f13f77043b42d5228668638aeb59dcd5c2decc866f7772b0feb354c0ffbd70de7fb" },
        { 3, "conversation_id an orbit_nodes",
            "e566b05ab7651f5b1fc9b799564860b8ebcd379bea991151c00327d3d4a7ed11e6683567b9a81d5983c052a37ebaca54" },
        { 4, "Vollbild-Welt ans Ring-Ende",
            "e3fde08ecf280add0a8d2b998aec312763271cafa8dfac89ba8198987d6952ad39d00e594866eaf7945e96cfee39f7aa" },
        { 5, "cover_path an orbit_nodes",
            "df261144767539405e33c66b9ca6f19cbbf8f35666575c2028bb41a0198e74bf3657de40d20ef4c8271045b274ce12cb" },
        { 6, "area_images-Galerie anlegen",
            "c71d482341996a6d272fcddb38d74edcbcae109296a485d17790de5856cb0c43e0b1f3a0c60663160cae14bef564d565" },
        { 7, "favorite an orbit_nodes",
            "9a067dad82c86ba4c7090e5ea5ac98938d9ad7765edcfb93509226478426577147e2aab8fcf08c1916162f1a890179fb" },
        { 8, "Kontext-Hilfe als Ast mit Aktions-Punkten",
            "272c416a4df503c8d192c59614dcdc93c113657d5a076b8142022efd02f8ea8726292c7c1bf82229d14fbab61be8a968" },
        { 9, "app_settings anlegen",
            "386abfc85327c5568174d3b5c4c21e7b05a80d196f6e3749486863f08e92e2e459d30250f841820d595ba667e2b4e44d" },
        { 10, "Einstellungen als Ast mit Studio und Neustart",
            "af93be429bb5a6ffd2e780494cf3eb38d11cc5bee6174098f1f993be66f5d3a2610c730b922f38ca5abd65cb5a672ff0" },
        { 11, "Onboarding-Punkt unter Einstellungen",
            "32b2b720695423e55e4584cf6528e2fea6a11d65918e7d4cad58d2ad6c7df8cf8e510bae4bd9020c06421b14d98c4dba" },
        { 12, "speaker an messages (welche Figur sprach)",
            "4da2638d29e277fdd1a121275f98b188ff39f5b1a8ece2deb6958167a2abfd6e79172033774e11885dfdc841f499d03b" },
        { 13, "Whiteboard-Notizen je Bereich",
            "a8598b88d534eec104b9630e85504a40e83858f66902589aa16b6be225c9c9bf75c7a7ad6eafec78ff63c62bfecaa78d" },
        { 14, "Whiteboard-Bilder je Bereich",
            "aaee000d1d94d4f98baa9d31de5db1462b8f31eb8d2738bc1cbca7a69be9f7b97633a8ae2426d1043b43a993bcd57f42" },
        { 15, "Whiteboard-Freihandstriche je Bereich",
            "0f9dd8fbc55dfbc4fd8ca383dc283899b4198b876f87bd7803ae3b09a9ddeae1ddac3b400315ab9737f9e0b773565816" },
        { 16, "Herkunft an area_images (generiert/importiert/screenshot)",
            "463b459dfd73fc0230d207cd7f5bb6faf8f6293880307d69044c15becadef2b6de3aef3c7a40bac72370f3345a4ed2d5" },
        { 17, "Einstellungen-Punkt Transparenz & Recht",
            "249006f4535a7b6e004acd1313c103340d83ca9aec05c7f35b7cca082a4569dbe8558a22327d7ca7b88592f12f8753fd" },
        { 18, "Optionales Tag je Bereich",
            "f404f535aef4c7552c0b1149934852fa38bb0ac1def4a7ea2316eb7bcb71d11ade4d255392de438b1eb70d8cbaf69af0" },
        { 19, "Einstellungen-Punkt Onboarding wird \u00dcber dich",
            "cf641720608723b096f2312ab34e9966ebdab941cf6898cd8cb7a0ba21043a5214ff905b3d7ed6ba074109094f98debe" },
        { 20, "Eigener Foto-Pool als Bild-Quelle",
            "72fd7ba4d150d6f19e7e4cfaa57072550925b51b704cfcc1293cdbe42bffdab46488a7411dc1deeb0ac81b776f4ff06e" },
        { 21, "Einstellungen-Punkt Navigation aufr\u00e4umen",
            "e7e9616ab5da54403706430d6d875c6f5ea09921c3a29c9ddb0539aa3b671a35a748f58842841b9764a963e7a95ae982" },
        { 22, "Einstellungen-Punkt Nach Updates schauen",
            "669862f6704cd8417a772b74b112f22abe6b814f68065506dff01b56efb5563c970284dbd78ff57f84c91ea876a4f241" },
        { 23, "Startinsel wird Beispiel-Bereich, Onboarding-Inseln bekommen Meine Themen",
            "64c9bcde869cff0f9ad2d3e118b433ac1edab55d15331d8495e047bbae4ce851d466bdd6f5eb8adca18370a226551ab3" },
        { 24, "Erkl\u00e4rende Begr\u00fc\u00dfungen in den Beispiel-Bereichen",
            "eb4165a3679a377a1fde544f901992f0fb37b6ddd6f5e11ae3a256054efb897631e180eacc92132a5d9a9322a219e9aa" },
        { 25, "Vorhandene Onboarding-Inseln nach Meine Themen umziehen",
            "d5d06f98721208690ebbf6c9c4fe06d7ed5b518a854016f9931cb5e6ac47c2d9c5fd52adb113c31d4f7c227b10293b87" },
        { 26, "Studio-Ecke entfernen, Tutorial-Texte in die echten Gespraeche",
            "53e0f30402c52150228e117346ca914d92e45b1832fef9ecc7554dcc6c5088666f78aa4747d24bd93a0dd2385eba951d" },
        { 27, "Chronik: Ereignisse je Bereich",
            "81cba23504c50ae4200b718eae1d937deb185f72e9f95169596b69a6c15e5999b39117dea26dd07657a06ad67f9d8542" },
        { 28, "Galaxis: Blicke werden Monde von Was sehe ich",
            "dc14161d9cc867a589c6d34406fbbfa3943ecafa6a35bcda1f087dbc7604836c2368a175af467d145525320a8d912496" },
        { 29, "Whiteboard: Infinite Canvas \u2014 Gruppen und Verbindungen",
            "b67e31a9233f3d9ee3b8fd5817c663c6562e876de439c50d083f3e8c191c18fabe90998b14435d30ae4a84dae1097a94" },
        { 30, "Inhalt, Beziehung und Darstellung getrennt (objects/relations/placements)",
            "07026927ca24e5e2d4cd08963893c92b2d0c1629379be1b437691b866a7034212ac6c3fc9763f9543f8461e16dff1096" },
        { 31, "Zeichnungen sind Objekte wie Notizen und Bilder",
            "7610cedc4ac223f036df38fbcc36a6666f9473df83f6b030cc1b4dc78584d34c6dd3e45b2444654299815720e559120a" },
        { 32, "Bilder merken sich ihr Ausgangsfoto",
            "96879ed3885169075a5dd8a41c256193464370f02e92f56830bf9627f3ed08efe99f6a3b709b717e174a4604508c3633" },
        { 33, "Einstellungspunkte hei\u00dfen wie im Einstellungsfenster",
            "e6677c062cc2acdf0a2e6b5f27b6c4ff2540429684d5e2668825a70b68290bb9766161bd1b8b61c6d70fb1c4701109f5" },
        { 34, "Inseln bekommt sein Standardbild auch offiziell",
            "e7d8bb834b1970d86e72e385494c8e008e5388847b3d3d997a3cee29ffd72ddee5dc0c8a0daa66bd00d5601e07a02209" },
        { 35, "Vollbild-Welt verl\u00e4sst den Orbit",
            "5ec07aad0b6bf9959721e72b9fc8db0fe56be1d3019710dab05679068d6a7d8e36870099ea00b7ec83a365d9ab1cdaff" },
        { 36, "Im Chat erzeugter Ton bleibt beim Insel-Wechsel erhalten",
            "1467d6c427b1e7c6d7d29328e33f06aaed11660ced93473d42f1ae8d0878f52ea4a8dfbb7055611e22265f37ee154637" },
        { 37, "Im Chat erzeugtes Video bleibt beim Insel-Wechsel erhalten",
            "77a626c8738a33ac9ed75d0d937f01527002308db211e86eddb629ba3e6fc4c38767eee4ba17db33604bfefd2878397c" },
        { 38, "Nochmal von vorn wird Profile",
            "a4418a1a2e8c75149a583196a54bf3a96171f1123f839c5341b94b16c6877075876a2922fd501f679c8b1995998385b4" },
        { 39, "Einstellungen: Handy-Sync",
            "9eb61261784c7c957018d6bb7771e717e10580d04cfb285b058289b8e872a45e37a91ae748fe8c6a36f77b0908847847" },
        { 40, "Bildbeschreibung f\u00fcrs Suchen in der Galerie",
            "b1fb0e647a8ad7c8ad9e029b1e5aca1a51c03723a2b5ddee0be8b785ca3a07ba3e548ef6d2def80c9666df22da5759f8" },
        { 41, "Spielwiese als eigene Insel mit Verlauf",
            "a8e2916216084e311aa021e73004e007be9c3633525cdff80d25f3d22e7d1f4e6f6e9f2851186ddc814c72079116295d" },
        { 42, "Eigene 3D-Objekte auf den Inseln der Inselkarte",
            "d95e739d280d7d3757c8705945e159fa221b7be88b665d852d3df22238a728e2e01a447f2e6c2a3b64fa06c56a1612b5" },
        { 43, "Einstellungen in sechs festen Gruppen",
            "77a457c4c68245a072181f7f22eeeb77f93b90381986dcb9e5939a4dedab4ddb039cb7eceedd8984983705d733651f17" },
        { 44, "Bilder in Nachrichten bleiben erhalten",
            "c00fbde772a58dc1216c159fc4c9a309faf0f6f5d5de655f5cea9c7b5864a0b2c19c032d5a9ff299ad63a97c623ee4b7" },
    };

    std::vector<Migration> const list = migrationen();
    // Has to stop the test on a difference, because the loop uses one index for both lists and
    // would read past the end of the shorter one. It is also the check that fails first when a
    // migration was added without its row in the table.
    ASSERT_EQ(list.size(), std::size(golden));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Puts the version into the failure message, since a differing checksum alone doesn't tell
        // which script is meant.
        SCOPED_TRACE(golden[i].version);
        // The table counts from 1 to 44 without a gap, so this also fixes the order of the list.
        EXPECT_EQ(list[i].version, golden[i].version);
        // Both sides go through the same conversion, so the umlauts and the dash in some
        // descriptions are compared alike on both.
        EXPECT_EQ(code_points(list[i].description), code_points(golden[i].description));
        // The checksum covers the script's bytes as they are, so a changed blank, comment or line
        // ending counts as a change even where the SQL means the same. hex() returns a
        // std::string, so the comparison is by content and not by pointer.
        EXPECT_EQ(hex(sha384(list[i].sql)), golden[i].sha384);
        // The list consists of forward steps; a script of another kind would fail here.
        EXPECT_EQ(list[i].kind, MigrationKind::Up);
        // Looks at the byte just behind the script, which its size doesn't count. It has to be the
        // terminating zero so that data() can also serve as a C string. A script cut out of a
        // larger text would not meet this.
        EXPECT_EQ(list[i].sql.data()[list[i].sql.size()], '\0');
    }
}

// The migrator wraps each script in its own transaction and sets up the connection itself: a script that
// commits, opens a transaction or switches a pragma would break that.
TEST(SchemaGolden, ScriptsLeaveTransactionsAndPragmasToTheMigrator)
{
    static constexpr char const* forbidden[] = { "BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE", "PRAGMA",
        "ATTACH", "DETACH", "VACUUM" };
    for (Migration const& migration : migrationen()) {
        SCOPED_TRACE(migration.version);
        std::string_view const sql = migration.sql;
        std::string word;
        // Runs at every separator, often with no word collected; an empty word equals none of the
        // keywords. Clearing it starts the next word.
        auto check = [&] {
            for (char const* keyword : forbidden)
                EXPECT_NE(word, keyword);
            word.clear();
        };
        for (std::size_t i = 0; i < sql.size(); ++i) {
            char const c = sql[i];
            // Bytes of UTF-8 text can be negative as char, and passing those to isalnum is
            // undefined, hence the cast. The underscore is part of a word so that names stay in
            // one piece.
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                // SQL keywords may be written in either case, so words are collected in capitals
                // to match the list.
                word += char(std::toupper(static_cast<unsigned char>(c)));
                continue;
            }
            // Must come before the skipping below: the word in front of a literal or comment ends
            // here and would otherwise run into the one behind it.
            check();
            if (c == '\'') { // a literal; '' inside it is a quote
                // Starts behind the opening quote and stops on the closing one, which the outer
                // loop then steps over. In 'a''b' the quote at offset 2 is followed by another, so
                // both are skipped and the literal ends at offset 5. Seed texts may therefore
                // contain any of the forbidden words.
                for (++i; i < sql.size(); ++i) {
                    if (sql[i] == '\'' && (i + 1 >= sql.size() || sql[i + 1] != '\''))
                        break;
                    // Reached with a quote only when it is the first of a doubled pair; this steps
                    // over the second.
                    if (sql[i] == '\'')
                        ++i;
                }
            } else if (sql.substr(i, 2) == "--") {
                // Jumps to the end of the line. Without a line feed find() returns npos, and the
                // minimum turns that into the script's size, so the loop ends instead of the index
                // wrapping around to 0. The block comment below uses the same guard.
                i = std::min(sql.find('\n', i), sql.size());
            } else if (sql.substr(i, 2) == "/*") {
                i = std::min(sql.find("*/", i), sql.size());
            }
        }
        // The last word may have no separator behind it: a script ending in COMMIT without a
        // semicolon is caught here.
        check();
    }
}

} // namespace
} // namespace quonda_ai_lib::schema
