// The character store: the id rule, the order of the checks, pose pictures and the template written in place,
// removals that leave everything else alone, the folder shown in the file manager, and the painted pictures.
#include "content/figur/figur.hpp"
#include "core/base64.hpp"
#include "support/test_app.hpp"
#include "vault/profil/profil.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/time.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
namespace fs = std::filesystem;

namespace {

// Eight real signature bytes followed by plain text, not a decodable picture. Storing it
// successfully shows that the store goes by the signature and accepts whatever comes after it.
std::string const png = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR-and-the-rest";
std::string const jpeg = "\xFF\xD8\xFF\xE0\x00\x10JFIF";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string, so a comparison with non-empty bytes fails in the test rather than in this helper.
std::string inhalt(fs::path const& pfad)
{
    std::ifstream datei(pfad, std::ios::binary);
    std::ostringstream out;
    out << datei.rdbuf();
    return out.str();
}

// Folds both outcomes into one string so that a single comparison covers them. A call that
// unexpectedly succeeds yields "(answered ...)" with its JSON, which differs from the expected
// error texts and shows in the failure what came back.
std::string rejection(Answer const& answer)
{
    return answer ? "(answered " + answer->dump() + ")" : answer.error();
}

fs::path datenordner(TestApp& t)
{
    // The result is dereferenced without a check, so the test app must already have a data folder
    // when this is called.
    return *profil::datenordner(t.app());
}

// A file whose modification time is `sekunden` after 1970.
void cover(fs::path const& pfad, long sekunden)
{
    fs::create_directories(pfad.parent_path());
    // The stream is a temporary and closes at the end of this statement. That has to happen before
    // the times are set, because a later flush would move the modification time to the present.
    std::ofstream(pfad, std::ios::binary) << png;
    timeval const zeiten[2] = { { sekunden, 0 }, { sekunden, 0 } };
    ::utimes(pfad.c_str(), zeiten);
}

} // namespace

TEST(FigurBilder, TheIdRule)
{
    struct Case {
        char const* what;
        std::string id;
        bool gueltig;
    };
    // The length limit counts the bytes of the whole id, prefix included: "eigen-" is 6 bytes, so
    // 42 letters make 48 and pass, while 43 make 49 and fail. The umlaut is two UTF-8 bytes,
    // neither of them a lower-case letter, digit or dash.
    Case const cases[] = {
        { "the prefix alone", "eigen-", false },
        { "the prefix and one letter", "eigen-a", true },
        { "the web interface's form", "eigen-1718000000000", true },
        { "digits, letters and dashes", "eigen-luna-2", true },
        { "48 bytes", "eigen-" + std::string(42, 'a'), true },
        { "49 bytes", "eigen-" + std::string(43, 'a'), false },
        { "a capitalised name", "eigen-Luna", false },
        { "digits with a dot", "eigen-1.5", false },
        { "an umlaut", "eigen-m\xC3\xBCller", false },
        { "an underscore", "eigen-a_b", false },
        { "a path separator", "eigen-a/b", false },
        { "dots only", "eigen-..", false },
        { "a blank", "eigen-a b", false },
        { "a capital in the prefix", "Eigen-a", false },
        { "another prefix", "quonda", false },
    };
    TestApp t;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule is checked directly and again through a command, so the function and the
        // command cannot drift apart unnoticed.
        EXPECT_EQ(figur::gueltige_id(c.id), c.gueltig);
        auto answer = t.call("figur_ordner", { { "id", c.id } });
        if (c.gueltig) {
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_EQ(*answer, (datenordner(t) / "figuren" / c.id).string());
        } else {
            EXPECT_EQ(rejection(answer), "Ungültige Figur");
        }
    }
    // The app is shared by the whole table, so this also covers the valid ids, for which the
    // command names a folder that does not exist.
    EXPECT_FALSE(fs::exists(datenordner(t) / "figuren")) << "figur_ordner creates nothing";
}

TEST(FigurBilder, ChecksRunInTheirOrderAndRefuseWhatIsNotAPng)
{
    struct Case {
        char const* what;
        char const* befehl;
        json args;
        std::string fehler;
    };
    // Breaks the id rule by its capital letter. Paired with a second mistake in the same call, it
    // reveals the order of the checks: the error that comes back belongs to the check that ran
    // first.
    std::string const bad_id = "eigen-A";
    // For a pose picture the order is pose name, Base64, PNG signature, id. The first case breaks
    // the pose, the Base64 and the id together and must name the pose. Offsets in decoder messages
    // count from zero: in "data:image" the colon, code 58, is at offset 4. In "Zh==" the h stands
    // for 33, binary 100001, whose low four bits do not fit into the single decoded byte and are
    // not zero, hence symbol 104 at offset 1.
    Case const cases[] = {
        { "an unknown pose before the id", "figur_pose_speichern",
            { { "id", bad_id }, { "pose", "stehen" }, { "base64Png", "%%%" } }, "Unbekannte Pose: stehen" },
        { "pose names are compared exactly", "figur_pose_speichern",
            { { "id", "eigen-1" }, { "pose", "Steht" }, { "base64Png", base64_encode(png) } }, "Unbekannte Pose: Steht" },
        { "the decoder's text before the id", "figur_pose_speichern",
            { { "id", bad_id }, { "pose", "steht" }, { "base64Png", "Zg=" } }, "Invalid padding" },
        { "a data-URL prefix is not Base64", "figur_pose_speichern",
            { { "id", "eigen-1" }, { "pose", "steht" }, { "base64Png", "data:image/png;base64," + base64_encode(png) } },
            "Invalid symbol 58, offset 4." },
        { "a JPEG before the id", "figur_pose_speichern",
            { { "id", bad_id }, { "pose", "steht" }, { "base64Png", base64_encode(jpeg) } }, "Kein PNG-Bild" },
        { "an empty text decodes to nothing", "figur_pose_speichern",
            { { "id", "eigen-1" }, { "pose", "steht" }, { "base64Png", "" } }, "Kein PNG-Bild" },
        { "seven bytes of the signature", "figur_pose_speichern",
            { { "id", "eigen-1" }, { "pose", "steht" }, { "base64Png", base64_encode(png.substr(0, 7)) } }, "Kein PNG-Bild" },
        { "the id after the picture", "figur_pose_speichern",
            { { "id", bad_id }, { "pose", "steht" }, { "base64Png", base64_encode(png) } }, "Ungültige Figur" },
        { "the template: the decoder's text before the id", "figur_vorlage_speichern",
            { { "id", bad_id }, { "base64Png", "Zh==" } }, "Invalid last symbol 104, offset 1." },
        { "the template: a WebP", "figur_vorlage_speichern",
            { { "id", bad_id }, { "base64Png", base64_encode("RIFF\x10\x00\x00\x00WEBPVP8 ") } }, "Kein PNG-Bild" },
        { "the template: the id", "figur_vorlage_speichern",
            { { "id", bad_id }, { "base64Png", base64_encode(png) } }, "Ungültige Figur" },
        { "deleting: an unknown pose before the id", "figur_pose_loeschen",
            { { "id", bad_id }, { "pose", "singt-mikrofon3" } }, "Unbekannte Pose: singt-mikrofon3" },
        { "deleting: the id", "figur_pose_loeschen", { { "id", bad_id }, { "pose", "steht" } }, "Ungültige Figur" },
        { "deleting a character: the id", "figur_loeschen", { { "id", "eigen-" } }, "Ungültige Figur" },
        { "showing the folder: the id", "figur_ordner_zeigen", { { "id", "../x" } }, "Ungültige Figur" },
        { "painted pictures: the id", "figur_varianten", { { "id", "eigen-a.b" } }, "Ungültige Figur" },
    };
    TestApp t;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rejection(t.call(c.befehl, c.args)), c.fehler);
    }
    // One app serves every case, so a folder left by any refused call would show here, including
    // one from figur_ordner_zeigen, which does create the folder for a valid id.
    EXPECT_FALSE(fs::exists(datenordner(t) / "figuren")) << "a refused call writes nothing";
}

TEST(FigurBilder, PicturesReplaceTheirFileWholeAndAnswerTheirPath)
{
    TestApp t;
    auto const ordner = datenordner(t) / "figuren" / "eigen-17";

    // The first picture is deliberately longer than the one that replaces it. Overwriting without
    // truncation would leave "long tail" behind and fail the second content check.
    auto pose = t.call("figur_pose_speichern",
        { { "id", "eigen-17" }, { "pose", "singt-mikrofon2" }, { "base64Png", base64_encode(png + "long tail") } });
    ASSERT_TRUE(pose) << pose.error();
    EXPECT_EQ(*pose, (ordner / "singt-mikrofon2.png").string());
    EXPECT_EQ(inhalt(ordner / "singt-mikrofon2.png"), png + "long tail");

    ASSERT_TRUE(t.call("figur_pose_speichern",
        { { "id", "eigen-17" }, { "pose", "singt-mikrofon2" }, { "base64Png", base64_encode(png) } }));
    EXPECT_EQ(inhalt(ordner / "singt-mikrofon2.png"), png) << "the longer old file is replaced whole";
    // The empty braces become a default-constructed directory_iterator, which is the end marker,
    // so the distance is the number of entries. A temporary file left over from writing would make
    // it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ordner), {}), 1) << "no new file left beside it";

    auto vorlage = t.call("figur_vorlage_speichern", { { "id", "eigen-17" }, { "base64Png", base64_encode(png) } });
    ASSERT_TRUE(vorlage) << vorlage.error();
    EXPECT_EQ(*vorlage, (ordner / "_vorlage.png").string());
    EXPECT_EQ(inhalt(ordner / "_vorlage.png"), png);
}

TEST(FigurBilder, RemovalsTouchOnlyWhatIsThere)
{
    TestApp t;
    auto const ordner = datenordner(t) / "figuren" / "eigen-3";
    // Nothing has been stored yet at this point. Both removals must count an absent folder as
    // success, so callers need not ask first whether there is anything to delete.
    EXPECT_TRUE(t.call("figur_loeschen", { { "id", "eigen-3" } })) << "a character without a folder";
    EXPECT_TRUE(t.call("figur_pose_loeschen", { { "id", "eigen-3" }, { "pose", "winkt" } })) << "without a folder";

    for (char const* pose : { "steht", "winkt" })
        ASSERT_TRUE(t.call("figur_pose_speichern", { { "id", "eigen-3" }, { "pose", pose }, { "base64Png", base64_encode(png) } }));
    // A directory under the file name of a pose. Deleting that pose must succeed and still leave
    // the directory in place.
    fs::create_directory(ordner / "tanzt.png");
    // This name starts with "eigen-3", so a removal that matched by prefix instead of by the exact
    // name would take it along.
    std::ofstream(datenordner(t) / "figuren" / "eigen-30") << "a neighbour";

    EXPECT_TRUE(t.call("figur_pose_loeschen", { { "id", "eigen-3" }, { "pose", "winkt" } }));
    EXPECT_FALSE(fs::exists(ordner / "winkt.png"));
    EXPECT_TRUE(t.call("figur_pose_loeschen", { { "id", "eigen-3" }, { "pose", "zeigt" } })) << "a pose without a file";
    EXPECT_TRUE(t.call("figur_pose_loeschen", { { "id", "eigen-3" }, { "pose", "tanzt" } })) << "a folder in its place";
    EXPECT_TRUE(fs::is_directory(ordner / "tanzt.png"));
    EXPECT_TRUE(fs::exists(ordner / "steht.png"));

    // The folder still holds steht.png and the directory tanzt.png, so the removal has to be
    // recursive to succeed.
    EXPECT_TRUE(t.call("figur_loeschen", { { "id", "eigen-3" } }));
    EXPECT_FALSE(fs::exists(ordner));
    EXPECT_TRUE(fs::exists(datenordner(t) / "figuren" / "eigen-30"));
}

TEST(FigurBilder, ShowingTheFolderCreatesItAndOpensIt)
{
    TestApp t;
    auto const ordner = datenordner(t) / "figuren" / "eigen-9";
    ASSERT_TRUE(t.call("figur_ordner_zeigen", { { "id", "eigen-9" } }));
    EXPECT_TRUE(fs::is_directory(ordner));
    using platform::headless::OpenerCall;
    // Comparing the whole list of recorded calls also rules out a second opening, and the kind
    // must be a path.
    EXPECT_EQ(t.platform().opener().calls(),
        (std::vector<OpenerCall> { { OpenerCall::Kind::Path, ordner.string() } }));

    // The folder exists by now, so the opener is what fails, and its message must reach the caller
    // unchanged.
    t.platform().opener().make_unavailable("Kein Dateimanager");
    EXPECT_EQ(rejection(t.call("figur_ordner_zeigen", { { "id", "eigen-9" } })), "Kein Dateimanager");
}

TEST(FigurBilder, PaintedPicturesAreTheCharactersOwnNewestFirst)
{
    TestApp t;
    auto const covers = datenordner(t) / "covers";
    auto leer = t.call("figur_varianten", { { "id", "eigen-5" } });
    ASSERT_TRUE(leer) << leer.error();
    EXPECT_EQ(*leer, ordered_json::array()) << "no covers folder yet";

    // The four files that must not appear carry the newest time, 5000, so any that slipped through
    // would head the list. They are a pose picture, an upper-case extension, a JPEG and a file of
    // eigen-55, whose name shares the text "eigen-5" but not "eigen-5-".
    cover(covers / "eigen-5-17.png", 1'000);
    cover(covers / "eigen-5-pose-winkt-18.png", 5'000);
    cover(covers / "eigen-5-19.PNG", 5'000);
    cover(covers / "eigen-5-20.jpg", 5'000);
    cover(covers / "eigen-55-21.png", 5'000);
    cover(covers / "eigen-5-3.png", 3'000);
    cover(covers / "eigen-5-x.png", 2'000);

    auto liste = t.call("figur_varianten", { { "id", "eigen-5" } });
    ASSERT_TRUE(liste) << liste.error();
    // The times 3000, 2000 and 1000 give 3, x, 17. Sorting by name would give 17, 3, x or its
    // reverse, so neither direction can pass by accident.
    EXPECT_EQ(*liste,
        (ordered_json { (covers / "eigen-5-3.png").string(), (covers / "eigen-5-x.png").string(),
            (covers / "eigen-5-17.png").string() }))
        << "newest first whatever the name; the name is not otherwise parsed";
}
