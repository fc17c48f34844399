// The character package: the exact file an export writes, the refusal without a standing picture, the
// import's error ladder, its skip rules and its answer.
#include "core/base64.hpp"
#include "support/test_app.hpp"
#include "vault/profil/profil.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
namespace fs = std::filesystem;

namespace {

// A bare signature already passes as a picture here. The tests append different words to it so
// that each file has recognisable content.
std::string const signatur("\x89PNG\r\n\x1a\n", 8);

std::string inhalt(fs::path const& pfad)
{
    std::ifstream datei(pfad, std::ios::binary);
    std::ostringstream out;
    out << datei.rdbuf();
    return out.str();
}

// Opening the stream truncates an existing file, and the temporary closes at the end of the
// statement, so the bytes are on disk before the next command reads them.
void schreiben(fs::path const& pfad, std::string const& bytes)
{
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << bytes;
}

// An unexpected success becomes text as well, so the table tests can compare one string per case
// and still print the answer that should not have come.
std::string rejection(Answer const& answer)
{
    return answer ? "(answered " + answer->dump() + ")" : answer.error();
}

// The members initialise in the order they are declared, and each folder is derived from the one
// before it, so t must stay first. GoogleTest builds a new fixture for each test, which gives
// every test its own app.
struct FigurPaket : ::testing::Test {
    TestApp t;
    fs::path daten = *profil::datenordner(t.app());
    fs::path figuren = daten / "figuren";

    // Writes straight to disk instead of calling figur_pose_speichern. That lets a test plant a
    // file such as stehen.png, whose name the command would refuse.
    fs::path pose(std::string const& id, std::string const& name, std::string const& bytes)
    {
        auto pfad = figuren / id / (name + ".png");
        schreiben(pfad, bytes);
        return pfad;
    }

    // The description is arbitrary JSON, not necessarily an object; one test passes a plain
    // string.
    Answer exportieren(std::string const& id, json beschreibung, fs::path const& ziel)
    {
        return t.call("figur_exportieren", { { "id", id }, { "beschreibung", std::move(beschreibung) }, { "ziel", ziel.string() } });
    }

    // Every call reuses the same source file and replaces its content, so in a loop each case
    // reads only its own text. The import itself runs on the real path, through the file system.
    Answer importieren(std::string const& text)
    {
        auto quelle = t.home() / "eingang.quondafigur";
        schreiben(quelle, text);
        return t.call("figur_importieren", { { "quelle", quelle.string() } });
    }
};

} // namespace

TEST_F(FigurPaket, ExportWritesSortedKeysCompactlyInPlace)
{
    auto const steht = signatur + "steht";
    auto const winkt = signatur + "winkt";
    auto const mikro = signatur + "mikro";
    pose("eigen-7", "steht", steht);
    pose("eigen-7", "winkt", winkt);
    pose("eigen-7", "singt-mikrofon2", mikro);
    // These three files must stay out of the package: a name that is not a pose, the template, and
    // a painted picture from the covers folder. The exact comparison below would show any of them.
    pose("eigen-7", "stehen", signatur);
    schreiben(figuren / "eigen-7" / "_vorlage.png", signatur + "vorlage");
    schreiben(daten / "covers" / "eigen-7-1.png", signatur + "cover");

    auto const ziel = t.home() / "Luna.quondafigur";
    // The target already holds 10,000 bytes, far more than the package needs. Any x left at the
    // end would show that the old file was not truncated.
    schreiben(ziel, std::string(10'000, 'x'));
    // The keys are given out of order, name before aura and farbe before art, while the file must
    // have them sorted at every level.
    auto answer = exportieren("eigen-7", json::parse(R"({"name":"Luna","aura":{"farbe":"#7fb7ff","art":"aura"}})"), ziel);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, nullptr);
    // The whole file is compared as text, so a space, a line break or a different key order fails.
    // The top level reads bilder, figur, format, and the poses are sorted by name too.
    EXPECT_EQ(inhalt(ziel),
        R"({"bilder":{"singt-mikrofon2":")" + base64_encode(mikro) + R"(","steht":")" + base64_encode(steht)
            + R"(","winkt":")" + base64_encode(winkt)
            + R"("},"figur":{"aura":{"art":"aura","farbe":"#7fb7ff"},"name":"Luna"},"format":"quonda-figur/1"})");
}

TEST_F(FigurPaket, ExportWithOnlyTheStandingPicture)
{
    pose("eigen-8", "steht", signatur);
    // The target is used as given; no extension is added to it.
    auto const ziel = t.home() / "ohne-endung";
    ASSERT_TRUE(exportieren("eigen-8", "beliebig", ziel));
    EXPECT_EQ(inhalt(ziel),
        R"({"bilder":{"steht":")" + base64_encode(signatur) + R"("},"figur":"beliebig","format":"quonda-figur/1"})");
}

TEST_F(FigurPaket, ExportRefusesACharacterWithoutAStandingPicture)
{
    struct Case {
        char const* what;
        std::string id;
        std::string fehler;
    };
    pose("eigen-9", "winkt", signatur);
    // The pose steht is what decides: eigen-9 has a folder and a picture, yet it gets the same
    // refusal as eigen-10, which has no folder at all.
    Case const cases[] = {
        { "only other poses", "eigen-9", "Die Figur hat noch kein Bild" },
        { "no folder", "eigen-10", "Die Figur hat noch kein Bild" },
        { "an invalid id", "eigen-X", "Ungültige Figur" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const ziel = t.home() / (c.id + ".quondafigur");
        EXPECT_EQ(rejection(exportieren(c.id, json::object(), ziel)), c.fehler);
        // The refusal must come before the target is opened, otherwise an empty file would remain
        // there.
        EXPECT_FALSE(fs::exists(ziel));
    }
}

TEST_F(FigurPaket, ImportRefusesWhatIsNotAUsablePackage)
{
    struct Case {
        char const* what;
        std::string text;
        char const* fehler;
    };
    // The cases climb the ladder in order: the whole text must parse as JSON, then format must be
    // exactly "quonda-figur/1", then bilder must be an object, then it must have the key steht.
    // The array is valid JSON and so gets the longer message of the second step. Key names are
    // case-sensitive, so "Steht" does not count.
    Case const cases[] = {
        { "an empty file", "", "Keine Quonda-Figur-Datei" },
        { "a text that is not JSON", "Hallo Luna", "Keine Quonda-Figur-Datei" },
        { "trailing garbage", R"({"format":"quonda-figur/1","bilder":{"steht":""}} x)", "Keine Quonda-Figur-Datei" },
        { "a JSON array", R"([{"format":"quonda-figur/1"}])", "Keine Quonda-Figur-Datei (oder eine neuere Fassung)" },
        { "a newer version", R"({"format":"quonda-figur/2","bilder":{"steht":""}})", "Keine Quonda-Figur-Datei (oder eine neuere Fassung)" },
        { "no format", R"({"bilder":{"steht":""}})", "Keine Quonda-Figur-Datei (oder eine neuere Fassung)" },
        { "a format that is not a text", R"({"format":1,"bilder":{"steht":""}})", "Keine Quonda-Figur-Datei (oder eine neuere Fassung)" },
        { "no pictures", R"({"format":"quonda-figur/1"})", "Die Datei enthält keine Bilder" },
        { "pictures as an array", R"({"format":"quonda-figur/1","bilder":["steht"]})", "Die Datei enthält keine Bilder" },
        { "no standing picture", R"({"format":"quonda-figur/1","bilder":{"Steht":"","winkt":""}})",
            "Die Datei enthält kein Bild der stehenden Figur" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rejection(importieren(c.text)), c.fehler);
    }
    // A source that cannot be read returns the system's error text, not one of the package
    // messages.
    EXPECT_EQ(rejection(t.call("figur_importieren", { { "quelle", (t.home() / "fehlt").string() } })),
        "No such file or directory (os error 2)");
    EXPECT_FALSE(fs::exists(figuren)) << "a refused import leaves nothing behind";
}

TEST_F(FigurPaket, ImportWritesTheUsablePicturesUnderANewId)
{
    auto const steht = signatur + "steht";
    auto const mikro = signatur + "mikro2";
    // Of the eight pictures, steht and singt-mikrofon2 are usable. The others are skipped without
    // failing the import: names that are not poses, a JPEG, a Base64 text with a blank inside, and
    // a number instead of a text. The description brings its own id and pose list, and neither may
    // survive.
    json paket = {
        { "format", "quonda-figur/1" },
        { "figur", { { "id", "eigen-1" }, { "name", "Luna" }, { "aura", { { "farbe", "#7fb7ff" } } }, { "posen", { "steht", "winkt" } } } },
        { "bilder", {
            { "steht", base64_encode(steht) },
            { "singt-mikrofon2", base64_encode(mikro) },
            { "singt-mikrofon3", base64_encode(signatur) },
            { "Steht", base64_encode(signatur) },
            { "vorlage", base64_encode(signatur) },
            { "winkt", base64_encode("\xFF\xD8\xFF\xE0 jpeg") },
            { "denkt", "Zm9v Zg==" },
            { "tanzt", 42 },
        } },
    };
    auto answer = importieren(paket.dump());
    ASSERT_TRUE(answer) << answer.error();
    // The new id cannot be predicted, so it is read from the answer and then used to build the
    // expected path and object.
    auto const id = (*answer)["id"].get<std::string>();
    EXPECT_TRUE(id.starts_with("eigen-")) << id;
    EXPECT_NE(id, "eigen-1");
    auto const ordner = figuren / id;
    // The description's aura and name are kept, its id is replaced, ordner is added, and posen
    // lists what was written rather than what the package claimed. ordered_json compares members
    // in sequence, so the order of the keys counts as well.
    EXPECT_EQ(*answer,
        (ordered_json { { "aura", { { "farbe", "#7fb7ff" } } }, { "id", id }, { "name", "Luna" },
            { "ordner", ordner.string() }, { "posen", { "singt-mikrofon2", "steht" } } }));
    EXPECT_EQ(inhalt(ordner / "steht.png"), steht);
    EXPECT_EQ(inhalt(ordner / "singt-mikrofon2.png"), mikro);
    // Counting the entries proves that none of the skipped pictures reached the disk under any
    // name.
    std::size_t dateien = 0;
    for ([[maybe_unused]] auto const& e : fs::directory_iterator(ordner))
        ++dateien;
    EXPECT_EQ(dateien, 2u);
}

TEST_F(FigurPaket, ImportWithoutADescriptionOrAUsableStandingPicture)
{
    struct Case {
        char const* what;
        std::string figur; // the member's JSON text, empty for none
        std::string steht;
        ordered_json posen;
    };
    // A description that is not an object contributes nothing to the answer. The last case shows
    // that the ladder asks only for the key steht: if its content is no PNG, the import still
    // succeeds, with an empty pose list.
    Case const cases[] = {
        { "no description", "", base64_encode(signatur), { "steht" } },
        { "a text as description", R"(,"figur":"Luna")", base64_encode(signatur), { "steht" } },
        { "a standing picture that is no PNG", "", base64_encode("GIF89a"), ordered_json::array() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The description text brings its own leading comma, so an empty one still leaves valid
        // JSON: the brace after the pictures is followed directly by the closing one.
        auto answer = importieren(R"({"format":"quonda-figur/1","bilder":{"steht":")" + c.steht + "\"}" + c.figur + "}");
        ASSERT_TRUE(answer) << answer.error();
        auto const id = (*answer)["id"].get<std::string>();
        EXPECT_EQ(*answer,
            (ordered_json { { "id", id }, { "ordner", (figuren / id).string() }, { "posen", c.posen } }));
        // Ids come from the clock's milliseconds; the next import gets the next one.
        std::this_thread::sleep_for(2ms);
    }
}

TEST_F(FigurPaket, AnExportedCharacterImportsAsASecondOne)
{
    pose("eigen-4", "steht", signatur + "a");
    pose("eigen-4", "zappeln", signatur + "b");
    auto const datei = t.home() / "rund.quondafigur";
    // The description names eigen-4 as its id, and the import must not write back into that
    // folder.
    ASSERT_TRUE(exportieren("eigen-4", { { "id", "eigen-4" }, { "name", "Pip" } }, datei));
    auto answer = t.call("figur_importieren", { { "quelle", datei.string() } });
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ((*answer)["name"], "Pip");
    EXPECT_EQ((*answer)["posen"], (ordered_json { "steht", "zappeln" }));
    auto const neu = figuren / (*answer)["id"].get<std::string>();
    // The distinct last bytes, a and b, show that each picture came back under its own pose.
    EXPECT_EQ(inhalt(neu / "zappeln.png"), signatur + "b");
    EXPECT_TRUE(fs::exists(figuren / "eigen-4" / "steht.png"));
}
