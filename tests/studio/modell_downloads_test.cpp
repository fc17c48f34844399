/*
 * Runs the studio's model download commands through TestApp against a fake hub and checks the
 * answer, the files on disk and the studio-progress events. A test registers a path at the hub,
 * calls a command by name and then reads below the studio folder. pull_image_model also records
 * the new checkpoint in a marker file, while pull_model_component and studio_download_model leave
 * active_model.txt unwritten. The fixed model's address and the time limits go through free setter
 * functions, so a test sets them before the call and the fixture resets them afterwards.
 */
#include "core/download.hpp"
#include "studio/modell_einstellungen.hpp"
#include "studio/umgebung.hpp"

#include "fake_modell_hub.hpp"
#include "fakes/fakes.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::studio {
namespace {

namespace fs = std::filesystem;
using testing::FakeModellHub;
using testing::HubArt;
using testing::HubDatei;
using testing::TestApp;

class ModellDownloadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        studio = *studio_dir(test.app());
        checkpoints = studio / "ComfyUI" / "models" / "checkpoints";
    }
    void TearDown() override
    {
        // These settings live outside TestApp, so without the reset a shortened time limit or a
        // hub address would carry over into the next test.
        modell_einstellungen_setzen({});
        download::download_einstellungen_setzen({});
    }

    // Calls pull_image_model with a hub address. A discarded kind stands for a missing argument,
    // whereas nullptr is sent as an explicit null, so both cases can be tested apart.
    Answer bild(std::string const& datei, json kind, std::string const& pfad = "/m")
    {
        json args { { "url", hub.url(pfad) }, { "filename", datei }, { "label", "Bild" } };
        if (!kind.is_discarded())
            args["kind"] = kind;
        return test.call("pull_image_model", args);
    }

    // Flattens each progress event to "stage message pct" so that a whole run compares as one
    // list. The percentage is dumped as JSON, which is why a floating-point 100 reads "100.0".
    std::vector<std::string> stufen()
    {
        std::vector<std::string> out;
        for (auto const& event : test.events("studio-progress"))
            out.push_back(event.payload["stage"].get<std::string>() + " " + event.payload["message"].get<std::string>()
                + " " + event.payload["pct"].dump());
        return out;
    }

    TestApp test;
    FakeModellHub hub;
    fs::path studio;
    fs::path checkpoints;
};

// Only the exact word "audio" selects the audio marker. A different case, an empty string, null
// and a missing kind end in active_model.txt.
TEST_F(ModellDownloadsTest, APulledCheckpointBecomesTheActiveModelOfItsKind)
{
    hub.datei("/m", { .inhalt = "weights" });
    struct Fall {
        char const* what;
        json kind;
        char const* marker;
    };
    Fall const faelle[] = {
        { "kind audio", "audio", "active_audio_model.txt" },
        { "kind Audio is not audio", "Audio", "active_model.txt" },
        { "an empty kind", "", "active_model.txt" },
        { "kind null", nullptr, "active_model.txt" },
        { "no kind", json::value_t::discarded, "active_model.txt" },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        // Without this a case would find the checkpoint of the one before and skip the fetch, and
        // an old marker could pass for a new one. It also makes the pull create its own folders.
        fs::remove_all(studio);
        auto const antwort = bild("neu.safetensors", c.kind);
        ASSERT_TRUE(antwort) << antwort.error();
        EXPECT_EQ(*antwort, nullptr);
        EXPECT_EQ(testing::datei_inhalt(checkpoints / "neu.safetensors"), "weights");
        EXPECT_EQ(testing::datei_inhalt(studio / c.marker), "neu.safetensors");
        // The marker of the other kind must stay absent, so a pull that wrote both files would
        // fail here.
        auto const andere = std::string(c.marker) == "active_model.txt" ? "active_audio_model.txt" : "active_model.txt";
        EXPECT_FALSE(fs::exists(studio / andere));
    }
}

// The existing file settles the download with a single "installed" event and no request, but the
// marker is still written: pulling a present model is also a way to choose it.
TEST_F(ModellDownloadsTest, APresentCheckpointIsNotFetchedAndStillBecomesActive)
{
    fs::create_directories(checkpoints);
    std::ofstream(checkpoints / "da.ckpt") << "alt";

    ASSERT_TRUE(bild("da.ckpt", "audio"));

    EXPECT_TRUE(hub.anfragen().empty());
    EXPECT_EQ(stufen(), std::vector<std::string> { "installed Bild ist bereit. 100.0" });
    EXPECT_EQ(testing::datei_inhalt(studio / "active_audio_model.txt"), "da.ckpt");
}

TEST_F(ModellDownloadsTest, AFailedPullAnswersTheDownloadsTextAndLeavesTheMarkers)
{
    // The limit is cut to 300 ms to keep the test short. The expected text still speaks of a
    // minute because its wording does not follow the setting.
    download::download_einstellungen_setzen({ .grenzen = { .stillstand = std::chrono::milliseconds(300) } });
    hub.datei("/m", { .inhalt = testing::muster(1000), .art = HubArt::Stillstand, .bis = 500 });
    fs::create_directories(studio);
    std::ofstream(studio / "active_model.txt") << "vorher.ckpt";

    auto const antwort = bild("neu.safetensors", nullptr);

    ASSERT_FALSE(antwort);
    // 500 of 1000 bytes give the 50 %. The marker step must come after a successful download,
    // otherwise the studio would point at a checkpoint that never arrived.
    EXPECT_TRUE(antwort.error().starts_with("Der Download steht seit einer Minute still (bei 50 %)."));
    EXPECT_EQ(testing::datei_inhalt(studio / "active_model.txt"), "vorher.ckpt");
    EXPECT_FALSE(fs::exists(studio / "active_audio_model.txt"));
    // The received bytes stay in the part file, so a later pull can continue from them.
    EXPECT_TRUE(fs::exists(checkpoints / "neu.safetensors.part"));
}

TEST_F(ModellDownloadsTest, AComponentGoesIntoItsModelFolder)
{
    hub.datei("/l", { .inhalt = "lora" });

    auto const antwort = test.call("pull_model_component",
        { { "url", hub.url("/l") }, { "filename", "l.safetensors" }, { "label", "LoRA" }, { "folder", "loras" } });

    ASSERT_TRUE(antwort) << antwort.error();
    EXPECT_EQ(testing::datei_inhalt(studio / "ComfyUI" / "models" / "loras" / "l.safetensors"), "lora");
    EXPECT_FALSE(fs::exists(studio / "active_model.txt"));
}

// Both commands apply the same name rule and answer the same text. The check has to come before
// the first side effect: no request, no event and not even the studio folder may result.
TEST_F(ModellDownloadsTest, InvalidFolderOrFileNamesAreRefusedWithoutARequest)
{
    struct Fall {
        char const* what;
        char const* befehl;
        std::string folder;
        std::string filename;
    };
    // The explicit length 7 keeps the NUL and the ".gguf" after it; built from a plain literal,
    // the string would end after "x" and test something else.
    Fall const faelle[] = {
        { "an unknown folder", "pull_model_component", "unet", "x.safetensors" },
        { "a capitalised folder", "pull_model_component", "Checkpoints", "x.safetensors" },
        { "a folder leaving the root", "pull_model_component", "../models", "x.safetensors" },
        { "a name leaving the folder", "pull_model_component", "vae", "../x.safetensors" },
        { "a NUL in the name", "pull_model_component", "vae", std::string("x\0.gguf", 7) },
        { "a checkpoint name with a slash", "pull_image_model", "", "a/b.safetensors" },
        { "a hidden checkpoint name", "pull_image_model", "", ".x.safetensors" },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        json args { { "url", hub.url("/m") }, { "filename", c.filename }, { "label", "X" } };
        // pull_image_model takes no folder here, so its rows leave that field empty and the
        // argument is not sent.
        if (std::string_view(c.befehl) == "pull_model_component")
            args["folder"] = c.folder;
        auto const antwort = test.call(c.befehl, args);
        ASSERT_FALSE(antwort);
        EXPECT_EQ(antwort.error(), "Ungültige Modelldatei");
    }
    EXPECT_TRUE(hub.anfragen().empty());
    EXPECT_TRUE(test.events("studio-progress").empty());
    EXPECT_FALSE(fs::exists(studio));
}

// The old file must stay readable and listed under its name until the new one is complete, so the
// bytes are collected beside it and moved over at the end.
TEST_F(ModellDownloadsTest, TheFixedModelReplacesTheOldFileOnlyOnceTheNewOneIsComplete)
{
    auto const neu = testing::muster(4000);
    // Declared before the hub entry because its callback writes to them by reference while the
    // download runs.
    std::string mittendrin_gelesen;
    std::vector<std::string> mittendrin_liste;
    fs::create_directories(checkpoints);
    std::ofstream(checkpoints / "sd_xl_turbo_1.0_fp16.safetensors") << "altes Modell";
    hub.datei("/sdxl", { .inhalt = neu, .art = HubArt::Gestaffelt, .bis = 2000, .stueck = 1000,
        .pause = std::chrono::milliseconds(20), .mittendrin = [&] {
            mittendrin_gelesen = testing::datei_inhalt(checkpoints / "sd_xl_turbo_1.0_fp16.safetensors");
            // image_models answers a pair of list and active name, hence the [0]. The single
            // expected entry also shows that the growing part file is not offered as a model.
            mittendrin_liste = (*test.call("image_models"))[0].get<std::vector<std::string>>();
        } });
    ModellEinstellungen einstellungen;
    einstellungen.sdxl_turbo_url = hub.url("/sdxl");
    modell_einstellungen_setzen(einstellungen);

    auto const antwort = test.call("studio_download_model");

    ASSERT_TRUE(antwort) << antwort.error();
    EXPECT_EQ(mittendrin_gelesen, "altes Modell");
    EXPECT_EQ(mittendrin_liste, std::vector<std::string> { "sd_xl_turbo_1.0_fp16.safetensors" });
    EXPECT_EQ(testing::datei_inhalt(checkpoints / "sd_xl_turbo_1.0_fp16.safetensors"), neu);
    EXPECT_FALSE(fs::exists(checkpoints / "sd_xl_turbo_1.0_fp16.safetensors.part"));
    // The old model is no part file, so nothing is resumed and the request carries no Range.
    EXPECT_FALSE(hub.anfragen().at(0).header("Range"));
    EXPECT_FALSE(fs::exists(studio / "active_model.txt"));
    // 4000 bytes in pieces of 1000 give exactly 25, 50, 75 and 100 %. The last percentage comes
    // before the "installed" event, which has a text of its own.
    std::vector<std::string> const erwartet { "model Lade SDXL-Turbo (~6,9 GB) … 0.0", "model Lade SDXL-Turbo … 25 % 25.0",
        "model Lade SDXL-Turbo … 50 % 50.0", "model Lade SDXL-Turbo … 75 % 75.0", "model Lade SDXL-Turbo … 100 % 100.0",
        "installed Bildmodell bereit! Studio kann starten. 100.0" };
    EXPECT_EQ(stufen(), erwartet);
}

// Without an announced length there is no total to divide by, so no percentage is reported between
// 0 and the final 100.
TEST_F(ModellDownloadsTest, TheFixedModelWithoutASizeReportsOnlyStartAndEnd)
{
    hub.datei("/sdxl", { .inhalt = "klein", .art = HubArt::OhneLaenge });
    ModellEinstellungen einstellungen;
    einstellungen.sdxl_turbo_url = hub.url("/sdxl");
    modell_einstellungen_setzen(einstellungen);

    ASSERT_TRUE(test.call("studio_download_model"));

    EXPECT_EQ(stufen(), (std::vector<std::string> { "model Lade SDXL-Turbo (~6,9 GB) … 0.0",
                            "installed Bildmodell bereit! Studio kann starten. 100.0" }));
    EXPECT_EQ(testing::datei_inhalt(checkpoints / "sd_xl_turbo_1.0_fp16.safetensors"), "klein");
}

TEST_F(ModellDownloadsTest, TheFixedModelNamesAFailedStatus)
{
    ModellEinstellungen einstellungen;
    // No file is registered under this path, so the hub answers 404, and the status line becomes
    // part of the error text.
    einstellungen.sdxl_turbo_url = hub.url("/nirgends");
    modell_einstellungen_setzen(einstellungen);

    auto const antwort = test.call("studio_download_model");

    ASSERT_FALSE(antwort);
    EXPECT_EQ(antwort.error(), "Modell-Download fehlgeschlagen (HTTP 404 Not Found)");
    EXPECT_FALSE(fs::exists(checkpoints / "sd_xl_turbo_1.0_fp16.safetensors.part"));
}

} // namespace
} // namespace quonda_ai_lib::studio
