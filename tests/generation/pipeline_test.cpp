// The request pipeline's own rules: the output reference read from a history entry, the node id that names a
// file, and the stored file.
#include "studio_fixture.hpp"

#include "core/speicher_voll.hpp"
#include "support/kleines_dateisystem.hpp"

namespace quonda_ai_lib::generation {
namespace {

// Checks three building blocks of the request pipeline directly, without a generation command.
// ausgabe_finden reads the file reference from a history entry, where no value means that there is
// nothing to fetch yet. knoten_id_pruefen decides whether an id may name a file, and
// ergebnis_speichern writes the finished bytes below the data folder. The storing tests look at
// the whole folder as well as the file, so that leftovers are noticed.
TEST(Ausgabe, TheLastOutputNodeInByteOrderWithFilesIsTheReference)
{
    struct Case {
        char const* what;
        std::string eintrag;
        std::optional<Ausgabe> ausgabe;
    };
    // Nodes are compared as text, so "9" comes after "10" because the character 9 is greater than
    // 1. Within one node the first file counts. A value that is not a text is treated like a
    // missing one: the name and folder become empty and the type becomes "output".
    Case const cases[] = {
        { "no outputs yet", R"({"status":{"status_str":"success"}})", std::nullopt },
        { "outputs empty", R"({"outputs":{}})", std::nullopt },
        { "an empty list keeps waiting", R"({"outputs":{"9":{"images":[]}}})", std::nullopt },
        { "another key is not the output", R"({"outputs":{"9":{"audio":[{"filename":"a.mp3"}]}}})", std::nullopt },
        { "a list that is no array", R"({"outputs":{"9":{"images":{"filename":"a.png"}}}})", std::nullopt },
        { "all three texts", R"({"outputs":{"9":{"images":[{"filename":"a.png","subfolder":"s","type":"temp"}]}}})",
            Ausgabe { "a.png", "s", "temp" } },
        { "subfolder and type missing", R"({"outputs":{"9":{"images":[{"filename":"a.png"}]}}})",
            Ausgabe { "a.png", "", "output" } },
        { "texts of another type", R"({"outputs":{"9":{"images":[{"filename":1,"subfolder":null,"type":2}]}}})",
            Ausgabe { "", "", "output" } },
        { "9 sorts after 10", R"({"outputs":{"9":{"images":[{"filename":"neun.png"}]},"10":{"images":[{"filename":"zehn.png"}]}}})",
            Ausgabe { "neun.png", "", "output" } },
        { "the first file of the list", R"({"outputs":{"9":{"images":[{"filename":"a.png"},{"filename":"b.png"}]}}})",
            Ausgabe { "a.png", "", "output" } },
        { "a later node without files does not replace", R"({"outputs":{"1":{"images":[{"filename":"a.png"}]},"2":{"images":[]}}})",
            Ausgabe { "a.png", "", "output" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The key is an argument, so a node that lists its files under "audio" gives nothing when
        // "images" is asked for.
        EXPECT_EQ(ausgabe_finden(json::parse(c.eintrag), "images"), c.ausgabe);
    }
}

TEST(KnotenId, OnlyOnePlainNamePasses)
{
    struct Case {
        char const* what;
        std::string id;
        bool gut;
    };
    // Dots are refused only when they make up the whole name, so "a..b" passes. The NUL case gives
    // its length of 3, because a string built from the bare literal would end at the NUL and
    // become the valid name "a".
    Case const cases[] = {
        { "a plain name", "wiese", true },
        { "dots inside a name", "a..b", true },
        { "unicode", "Äpfel 1", true },
        { "empty", "", false },
        { "dot", ".", false },
        { "dot dot", "..", false },
        { "slash", "a/b", false },
        { "backslash", "a\\b", false },
        { "NUL", std::string("a\0b", 3), false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(knoten_id_pruefen(c.id).has_value(), c.gut);
    }
}

using Pipeline = StudioFixture;

TEST_F(Pipeline, AStoredFileReplacesOneOfTheSameName)
{
    fs::create_directories(daten() / "covers");
    // The old content is longer than the new one, so writing over it without shortening the file
    // would leave a visible tail.
    std::ofstream(daten() / "covers" / "a.png") << "alt und lang";
    auto pfad = ergebnis_speichern(test->app(), "covers", "a.png", "neu");
    ASSERT_TRUE(pfad);
    EXPECT_EQ(testing::datei_inhalt(*pfad), "neu");
    // A single entry shows that no helper file stays beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(daten() / "covers"), fs::directory_iterator()), 1);
}

TEST(PipelineSpeicher, AResultOnAFullDiskAnswersOurTextAndKeepsTheOldFile)
{
    // The small file system is declared before the app and so outlives it at the end of the test.
    KLEINES_DATEISYSTEM(platte);
    testing::TestApp t;
    fs::path const covers = *profil::datenordner(t.app()) / "covers";
    fs::create_directories(covers);
    // The old file is written while there is still room, before the disk is filled.
    std::ofstream(covers / "a.png") << "alt";
    platte.fuellen();

    // The result is 8192 bytes long and needs space that the filled disk no longer has.
    auto const pfad = ergebnis_speichern(t.app(), "covers", "a.png", std::string(8192, 'n'));
    ASSERT_FALSE(pfad);
    EXPECT_EQ(pfad.error(), "Der Speicherplatz ist voll: das Ergebnis wurde nicht gespeichert.");
    // The old cover must survive whole, so the target may not be emptied or replaced before the
    // new bytes are completely written.
    EXPECT_EQ(testing::datei_inhalt(covers / "a.png"), "alt");
    // Nor may a partly written file remain, as it would take up space on a disk that is already
    // full.
    EXPECT_EQ(std::distance(fs::directory_iterator(covers), fs::directory_iterator()), 1);
}

} // namespace
} // namespace quonda_ai_lib::generation
