// Recovering the last video: the choice among the history's jobs and the stored copy.
#include "studio_fixture.hpp"

#include "generation/letztes_video.hpp"

namespace quonda_ai_lib::generation {
namespace {

// Checks how the newest finished video is found in the backend's history and stored again under a
// node. This helper builds one history entry, with the queue number first and the graph third in
// the prompt list, and a video on output node 10. The table test hands such entries straight to
// neuestes_video, and the fixture tests serve them through a scripted "GET /history" answer to
// recover_last_video. Since that script is given when the backend starts, a different answer needs
// a restart.
json video_eintrag(json nummer, char const* datei, json graph = json::object(), json animiert = json::array({ true }))
{
    return { { "prompt", json::array({ nummer, "id", graph }) },
        { "outputs", { { "10", { { "images", json::array({ { { "filename", datei }, { "subfolder", "" }, { "type", "output" } } }) }, { "animated", animiert } } } } } };
}

TEST(NeuestesVideo, ChoosesTheGreatestQueueNumberAndTheFirstFoundOnATie)
{
    // Keys sort as strings, so node "10" comes before node "4" and "zehn" is the first text found,
    // although 4 is the smaller number.
    json const texte = { { "10", { { "class_type", "CLIPTextEncode" }, { "inputs", { { "text", "zehn" } } } } },
        { "4", { { "class_type", "CLIPTextEncode" }, { "inputs", { { "text", "vier" } } } } } };
    json const leer_zuerst = { { "1", { { "class_type", "CLIPTextEncode" }, { "inputs", { { "text", "" } } } } },
        { "4", { { "class_type", "CLIPTextEncode" }, { "inputs", { { "text", "vier" } } } } } };
    json ohne_prompt = video_eintrag(1, "v.mp4");
    // What remains is an entry with outputs but neither number nor graph. It must still be a
    // candidate.
    ohne_prompt.erase("prompt");
    struct Case {
        char const* what;
        json history;
        std::optional<std::string> datei;
        std::string prompt;
    };
    // A job counts as a video only when its output has a true animated flag and a non-empty image
    // list. Numbers compare as integers, so 12 beats 7. The text "x" counts as 0 and so beats -1.
    // The value 18446744073709551615 does not fit a signed 64-bit integer, counts as 0 and ties
    // with job "a", which wins as the first id. In the plain tie "b" is written first, but the
    // sorted keys still put "a" ahead.
    Case const cases[] = {
        { "empty history", json::object(), std::nullopt, "" },
        { "pictures only", { { "a", { { "outputs", { { "9", { { "images", json::array({ { { "filename", "b.png" } } }) } } } } } } } }, std::nullopt, "" },
        { "animated false", { { "a", video_eintrag(1, "a.mp4", json::object(), json::array({ false })) } }, std::nullopt, "" },
        { "animated but no images", { { "a", { { "outputs", { { "10", { { "images", json::array() }, { "animated", json::array({ true }) } } } } } } } }, std::nullopt, "" },
        { "12 beats 7 whatever the ids", { { "a", video_eintrag(7, "sieben.mp4") }, { "b", video_eintrag(12, "zwoelf.mp4") } }, "zwoelf.mp4", "" },
        { "a tie goes to the first id", { { "b", video_eintrag(5, "b.mp4") }, { "a", video_eintrag(5, "a.mp4") } }, "a.mp4", "" },
        { "no number counts as 0 and beats a negative one", { { "a", video_eintrag(-1, "neg.mp4") }, { "b", video_eintrag("x", "null.mp4") } }, "null.mp4", "" },
        { "a number above the signed range counts as 0", { { "a", video_eintrag(0, "a.mp4") }, { "b", video_eintrag(json(18446744073709551615ull), "b.mp4") } }, "a.mp4", "" },
        { "the first text encoder by id", { { "a", video_eintrag(1, "a.mp4", texte) } }, "a.mp4", "zehn" },
        { "an empty text is passed over", { { "a", video_eintrag(1, "a.mp4", leer_zuerst) } }, "a.mp4", "vier" },
        { "an entry without its prompt counts as 0 and has no text", { { "a", ohne_prompt } }, "v.mp4", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const kandidat = neuestes_video(c.history);
        // Both sides must agree on whether there is a video before either optional is read below.
        ASSERT_EQ(kandidat.has_value(), c.datei.has_value());
        if (kandidat) {
            EXPECT_EQ(kandidat->filename, *c.datei);
            EXPECT_EQ(kandidat->prompt, c.prompt);
        }
    }
    // The file reference names nothing but the file, so the folder must become empty and the type
    // "output".
    auto const ohne = neuestes_video({ { "a", { { "outputs", { { "10", { { "images", json::array({ { { "filename", "v.mp4" } } }) }, { "animated", json::array({ true }) } } } } } } } });
    EXPECT_EQ(ohne->subfolder, "");
    EXPECT_EQ(ohne->type, "output");
}

using LetztesVideoTest = StudioFixture;

TEST_F(LetztesVideoTest, UnreachableBackendAndUnusableNodeIdWriteNothing)
{
    // No backend has been started yet, so the valid node id gets as far as the connection and
    // fails there.
    auto answer = test->call("recover_last_video", { { "nodeId", "wiese" } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "ComfyUI ist gerade nicht erreichbar.");
    backend();
    answer = test->call("recover_last_video", { { "nodeId", ".." } });
    ASSERT_FALSE(answer);
    // With the backend running, the bad node id is refused before the history is asked for, so the
    // request list stays empty.
    EXPECT_TRUE(backend_anfragen().empty());
    EXPECT_FALSE(fs::exists(daten() / "media"));
}

TEST_F(LetztesVideoTest, EachCallStoresANewCopyWithTheJobsText)
{
    fs::create_directories(ausgabe_ordner());
    // The history below names v.mp4, so the file must lie in the output folder before the command
    // looks for it.
    std::ofstream(ausgabe_ordner() / "v.mp4") << "video";
    json const graph = { { "4", { { "class_type", "CLIPTextEncode" }, { "inputs", { { "text", "Eine Wiese" } } } } } };
    backend({ { "http", { { "GET /history", { { "status", 200 }, { "body", { { "j", video_eintrag(3, "v.mp4", graph) } } } } } } } });
    auto erste = test->call("recover_last_video", { { "nodeId", "wiese" } });
    ASSERT_TRUE(erste) << erste.error();
    // The pause sets the two calls apart in time, as the checks below need two different file
    // names for the same node and video.
    std::this_thread::sleep_for(5ms);
    auto zweite = test->call("recover_last_video", { { "nodeId", "wiese" } });
    ASSERT_TRUE(zweite) << zweite.error();
    EXPECT_EQ(erste->at("prompt"), "Eine Wiese");
    EXPECT_NE(erste->at("path"), zweite->at("path"));
    // The empty braces stand for the end iterator, so the vector collects the folder's entries.
    // Two of them show that the second call did not replace the first copy.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(daten() / "media" / "wiese"), {}).size(), 2u);
    EXPECT_EQ(testing::datei_inhalt(zweite->at("path").get<std::string>()), "video");
    EXPECT_TRUE(fs::path(erste->at("path").get<std::string>()).filename().string().starts_with("video_wiederhergestellt_"));
}

TEST_F(LetztesVideoTest, AnswersThatAreNoHistoryHaveTheirTexts)
{
    struct Case {
        char const* what;
        json body;
        char const* text;
    };
    // An array is no history at all, while an empty object is a valid history without a video. The
    // two must be told apart in the answer.
    Case const cases[] = {
        { "not an object", json::array(), "Unerwartete Studio-Antwort." },
        { "empty", json::object(), "Kein fertiges Video in ComfyUIs Chronik gefunden." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        (void)studio::studio_stop(proc());
        // The port must be free before the next backend starts. Otherwise the call could still
        // reach the one from the previous case, with its old answer.
        ASSERT_TRUE(testing::warte_auf_port(studio::studio_einstellungen().port, false));
        backend({ { "http", { { "GET /history", { { "status", 200 }, { "body", c.body } } } } } });
        auto answer = test->call("recover_last_video", { { "nodeId", "wiese" } });
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.text);
    }
}

} // namespace
} // namespace quonda_ai_lib::generation
