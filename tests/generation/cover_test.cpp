// Cover pictures: the graphs of both model families, text to image and image to image, the derived values, the
// model choice, the copied source picture, the stored file and the restart after a broken pipe.
#include "studio_fixture.hpp"

#include "generation/cover.hpp"
#include "generation/texte.hpp"

#include <csignal>

namespace quonda_ai_lib::generation {
namespace {

// Checks cover generation at two levels. The first tests call the pure helpers directly: a
// CoverWahl goes into cover_graph and the dumped JSON must match text for text, while
// cover_negativ and cover_staerke turn optional wishes into final values. The fixture tests then
// send studio_generate_cover through the app against a fake backend and compare what was submitted
// with what was stored. In those, checkpoints and the model marker are laid down before the call,
// since the command picks its model from them. The seed, the client id, the file stamp and the
// child process link the request to its result.
TEST(CoverGraph, EachVariantIsBuiltAsWritten)
{
    struct Case {
        char const* what;
        CoverWahl wahl;
        std::string graph;
    };
    // The expected texts rely on the JSON object sorting its keys as strings, so node "10" comes
    // before node "3". Floating values keep their fraction in the dump, which is why cfg reads 1.0
    // and not 1. In the image to image cases node 5 is still present, but the sampler takes its
    // latent from node 12 instead.
    Case const cases[] = {
        { "other model, text to image, landscape",
            { .modell = "juggernaut.safetensors", .prompt = "Ein Leuchtturm", .negativ = "text, watermark, blurry, low quality", .seed = 42 },
            R"({"3":{"class_type":"KSampler","inputs":{"cfg":1.5,"denoise":1.0,"latent_image":["5",0],"model":["4",0],"negative":["7",0],"positive":["6",0],"sampler_name":"euler_ancestral","scheduler":"normal","seed":42,"steps":6}},)"
            R"("4":{"class_type":"CheckpointLoaderSimple","inputs":{"ckpt_name":"juggernaut.safetensors"}},)"
            R"("5":{"class_type":"EmptyLatentImage","inputs":{"batch_size":1,"height":640,"width":896}},)"
            R"("6":{"class_type":"CLIPTextEncode","inputs":{"clip":["4",1],"text":"Ein Leuchtturm"}},)"
            R"("7":{"class_type":"CLIPTextEncode","inputs":{"clip":["4",1],"text":"text, watermark, blurry, low quality"}},)"
            R"("8":{"class_type":"VAEDecode","inputs":{"samples":["3",0],"vae":["4",2]}},)"
            R"("9":{"class_type":"SaveImage","inputs":{"filename_prefix":"quonda_cover","images":["8",0]}}})" },
        { "flux in upper case, text to image, portrait, the negative text dropped",
            { .modell = "FLUX1-schnell.safetensors", .prompt = "p", .negativ = "text, watermark, blurry, low quality, Nebel", .seed = 7, .hochformat = true },
            R"({"3":{"class_type":"KSampler","inputs":{"cfg":1.0,"denoise":1.0,"latent_image":["5",0],"model":["4",0],"negative":["7",0],"positive":["6",0],"sampler_name":"euler","scheduler":"simple","seed":7,"steps":4}},)"
            R"("4":{"class_type":"CheckpointLoaderSimple","inputs":{"ckpt_name":"FLUX1-schnell.safetensors"}},)"
            R"("5":{"class_type":"EmptySD3LatentImage","inputs":{"batch_size":1,"height":896,"width":640}},)"
            R"("6":{"class_type":"CLIPTextEncode","inputs":{"clip":["4",1],"text":"p"}},)"
            R"("7":{"class_type":"CLIPTextEncode","inputs":{"clip":["4",1],"text":""}},)"
            R"("8":{"class_type":"VAEDecode","inputs":{"samples":["3",0],"vae":["4",2]}},)"
            R"("9":{"class_type":"SaveImage","inputs":{"filename_prefix":"quonda_cover","images":["8",0]}}})" },
        { "other model, image to image",
            { .modell = "sd.safetensors", .prompt = "p", .negativ = "n", .seed = 1, .quelle = "quonda_src_5.jpg", .staerke = 0.7 },
            R"({"10":{"class_type":"LoadImage","inputs":{"image":"quonda_src_5.jpg"}},)"
            R"("11":{"class_type":"ImageScale","inputs":{"crop":"center","height":640,"image":["10",0],"upscale_method":"lanczos","width":896}},)"
            R"("12":{"class_type":"VAEEncode","inputs":{"pixels":["11",0],"vae":["4",2]}},)"
            R"("3":{"class_type":"KSampler","inputs":{"cfg":1.5,"denoise":0.7,"latent_image":["12",0],"model":["4",0],"negative":["7",0],"positive":["6",0],"sampler_name":"euler_ancestral","scheduler":"normal","seed":1,"steps":6}},)"
            R"("4":{"class_type":"CheckpointLoaderSimple","inputs":{"ckpt_name":"sd.safetensors"}},)"
            R"("5":{"class_type":"EmptyLatentImage","inputs":{"batch_size":1,"height":640,"width":896}},)"
            R"("6":{"class_type":"CLIPTextEncode","inputs":{"clip":["4",1],"text":"p"}},)"
            R"("7":{"class_type":"CLIPTextEncode","inputs":{"clip":["4",1],"text":"n"}},)"
            R"("8":{"class_type":"VAEDecode","inputs":{"samples":["3",0],"vae":["4",2]}},)"
            R"("9":{"class_type":"SaveImage","inputs":{"filename_prefix":"quonda_cover","images":["8",0]}}})" },
        { "flux, image to image, portrait, default strength",
            { .modell = "flux.safetensors", .prompt = "p", .negativ = "n", .seed = 1, .hochformat = true, .quelle = "q.png" },
            R"({"10":{"class_type":"LoadImage","inputs":{"image":"q.png"}},)"
            R"("11":{"class_type":"ImageScale","inputs":{"crop":"center","height":896,"image":["10",0],"upscale_method":"lanczos","width":640}},)"
            R"("12":{"class_type":"VAEEncode","inputs":{"pixels":["11",0],"vae":["4",2]}},)"
            R"("3":{"class_type":"KSampler","inputs":{"cfg":1.0,"denoise":0.65,"latent_image":["12",0],"model":["4",0],"negative":["7",0],"positive":["6",0],"sampler_name":"euler","scheduler":"simple","seed":1,"steps":4}},)"
            R"("4":{"class_type":"CheckpointLoaderSimple","inputs":{"ckpt_name":"flux.safetensors"}},)"
            R"("5":{"class_type":"EmptySD3LatentImage","inputs":{"batch_size":1,"height":896,"width":640}},)"
            R"("6":{"class_type":"CLIPTextEncode","inputs":{"clip":["4",1],"text":"p"}},)"
            R"("7":{"class_type":"CLIPTextEncode","inputs":{"clip":["4",1],"text":""}},)"
            R"("8":{"class_type":"VAEDecode","inputs":{"samples":["3",0],"vae":["4",2]}},)"
            R"("9":{"class_type":"SaveImage","inputs":{"filename_prefix":"quonda_cover","images":["8",0]}}})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A comparison of the whole dump also catches an additional node or input, which checks on
        // single fields would let through.
        EXPECT_EQ(cover_graph(c.wahl).dump(), c.graph);
    }
}

TEST(CoverWerte, NegativeTextAndStrengthFollowTheirRules)
{
    struct Negativ {
        char const* what;
        std::optional<std::string> wunsch;
        std::string text;
    };
    // An absent wish and a blank one both give the bare standard text, with no trailing comma. The
    // blank case holds a no-break space, so trimming has to know more than ASCII blanks. In the
    // last case the outer blanks go, while the comma and the blank inside "Nebel, Regen" stay.
    Negativ const negative[] = {
        { "absent", std::nullopt, "text, watermark, blurry, low quality" },
        { "only blanks", " \t\u00a0", "text, watermark, blurry, low quality" },
        { "trimmed and appended", "  Nebel, Regen ", "text, watermark, blurry, low quality, Nebel, Regen" },
    };
    for (auto const& c : negative) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cover_negativ(c.wunsch), c.text);
    }

    struct Staerke {
        char const* what;
        std::optional<double> wunsch;
        bool flux;
        double denoise;
    };
    // A given strength is held between 0.2 and 0.95 for both families, so 0.05 becomes 0.2 and 1.5
    // becomes 0.95. The family matters when no strength is given: flux then takes 0.65 and the
    // others 0.55.
    Staerke const staerken[] = {
        { "too weak is raised", 0.05, false, 0.2 },
        { "too strong is lowered", 1.5, true, 0.95 },
        { "inside stays", 0.3, false, 0.3 },
        { "default of flux", std::nullopt, true, 0.65 },
        { "default of the others", std::nullopt, false, 0.55 },
    };
    for (auto const& c : staerken) {
        SCOPED_TRACE(c.what);
        // Exact comparison of doubles works here because each result is a bound, a default or the
        // input itself, not the outcome of arithmetic.
        EXPECT_EQ(cover_staerke(c.wunsch, c.flux), c.denoise);
    }
}

using Cover = StudioFixture;

TEST_F(Cover, TheDefaultsMakeALandscapePictureWithTheTimeSeed)
{
    checkpoint("a_first.safetensors");
    backend();
    // The call gives neither seed, format nor source picture, so the values checked below are the
    // defaults. The strength is passed on purpose to show that it has no effect here.
    auto answer = test->call("studio_generate_cover", { { "prompt", "Ein Leuchtturm" }, { "nodeId", "insel" }, { "staerke", 0.3 } });
    ASSERT_TRUE(answer) << answer.error();

    auto const gesendet = eingereicht();
    // This has to be an ASSERT, because the next line reads the first element and would go wrong
    // on an empty list.
    ASSERT_EQ(gesendet.size(), 1u);
    auto const& graph = gesendet[0]["prompt"];
    auto const seed = graph["3"]["inputs"]["seed"].get<std::uint64_t>();
    EXPECT_LT(seed, 1000000007u);
    // The client id is built from the seed that went into the graph, so a seed of 42 would give
    // "quonda-42". Reading the seed back from the graph makes the check independent of the clock.
    EXPECT_EQ(gesendet[0]["client_id"], "quonda-" + std::to_string(seed));
    EXPECT_EQ(graph["4"]["inputs"]["ckpt_name"], "a_first.safetensors");
    EXPECT_EQ(graph["5"]["inputs"]["width"], 896);
    EXPECT_EQ(graph["7"]["inputs"]["text"], "text, watermark, blurry, low quality");
    EXPECT_EQ(graph["3"]["inputs"]["denoise"], 1.0); // a strength without a source picture does nothing
    // Node 10 loads the source picture, so its absence shows that the graph took the text to image
    // form.
    EXPECT_FALSE(graph.contains("10"));

    auto const pfad = fs::path(answer->get<std::string>());
    EXPECT_EQ(pfad.parent_path(), daten() / "covers");
    // The node id opens the file name, followed by a hyphen and the stamp.
    EXPECT_TRUE(pfad.filename().string().starts_with("insel-"));
    EXPECT_EQ(pfad.extension(), ".png");
}

TEST_F(Cover, TheChosenModelWinsOverTheFirstCheckpointAndAGivenSeedNamesTheClient)
{
    checkpoint("a_first.safetensors");
    checkpoint("z_chosen.safetensors");
    // The marker text carries blanks and a line break around the name, so it has to be trimmed
    // before it can match a checkpoint. The chosen name sorts after a_first.safetensors, so
    // falling back to the first checkpoint would be noticed.
    marker("active_model.txt", "  z_chosen.safetensors\n");
    backend();
    ASSERT_TRUE(test->call("studio_generate_cover", { { "prompt", "p" }, { "nodeId", "n" }, { "seed", 123 } }));
    auto const gesendet = eingereicht();
    ASSERT_EQ(gesendet.size(), 1u);
    EXPECT_EQ(gesendet[0]["prompt"]["4"]["inputs"]["ckpt_name"], "z_chosen.safetensors");
    EXPECT_EQ(gesendet[0]["prompt"]["3"]["inputs"]["seed"], 123);
    EXPECT_EQ(gesendet[0]["client_id"], "quonda-123");
}

TEST_F(Cover, WithoutAnyModelTheCommandEndsAfterTheUnload)
{
    // The marker names a model that was never created and there is no checkpoint to fall back on,
    // so both ways of finding a model fail.
    marker("active_model.txt", "fehlt.safetensors");
    backend();
    auto answer = test->call("studio_generate_cover", { { "prompt", "p" }, { "nodeId", "n" } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), texte::kein_bildmodell);
    // The unload has already happened when the model choice fails. The count is two because
    // listing the loaded models counts as well as the unload itself.
    EXPECT_EQ(entladungen(), 2u);
    EXPECT_TRUE(eingereicht().empty());
}

TEST_F(Cover, TheSourcePictureIsCopiedUnderTheStampWithItsExtensionLowerCased)
{
    struct Case {
        char const* what;
        std::string datei;
        std::string endung;
    };
    // The extension comes from the name that was passed, lower-cased, and png stands in when there
    // is none. For the link it is jpg, from link.JPG, and not bin from the file it points to.
    Case const cases[] = {
        { "upper-case extension", "Foto.WEBP", "webp" },
        { "no extension", "foto", "png" },
        { "a link to a picture", "link.JPG", "jpg" },
    };
    checkpoint("sd.safetensors");
    backend();
    // This is the target of the link case. It holds the same bytes as the ordinary sources, so one
    // content check serves all three cases.
    std::ofstream(test->home() / "echt.bin") << "bildbytes";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const quelle = test->home() / c.datei;
        if (c.datei.starts_with("link"))
            fs::create_symlink(test->home() / "echt.bin", quelle);
        else
            std::ofstream(quelle) << "bildbytes";

        // A strength of 0.05 lies below the lower bound, so the graph must show 0.2. Here a source
        // picture is present, so the strength does take effect.
        auto answer = test->call("studio_generate_cover",
            { { "prompt", "p" }, { "nodeId", "n" }, { "sourcePath", quelle.string() }, { "staerke", 0.05 } });
        ASSERT_TRUE(answer) << answer.error();
        // The backend keeps running through the loop and its submissions add up, so the newest one
        // belongs to this case.
        auto const graph = eingereicht().back()["prompt"];
        auto const bild = graph["10"]["inputs"]["image"].get<std::string>();
        // The copy and the cover carry the same stamp.
        auto const stempel = fs::path(answer->get<std::string>()).stem().string().substr(2);
        // With the node id "n", a cover named n-5.png has the stem "n-5", and dropping two
        // characters leaves "5". The copy for Foto.WEBP would then be called quonda_src_5.webp.
        EXPECT_EQ(bild, "quonda_src_" + stempel + "." + c.endung);
        // Reading the bytes proves that the link was followed and its content copied.
        EXPECT_EQ(testing::datei_inhalt(studio / "ComfyUI" / "input" / bild), "bildbytes");
        EXPECT_EQ(graph["3"]["inputs"]["denoise"], 0.2);
        EXPECT_EQ(graph["3"]["inputs"]["latent_image"], json::array({ "12", 0 }));
        // The source is copied, not moved, so it must still hold its bytes afterwards.
        EXPECT_EQ(testing::datei_inhalt(quelle), "bildbytes");
    }
}

TEST_F(Cover, AMissingSourcePictureIsRefusedBeforeTheSubmission)
{
    checkpoint("sd.safetensors");
    backend();
    fs::create_directories(test->home() / "ordner");
    // A folder exists but is no picture file, so a mere test for existence would let it through.
    // Both paths must give the same text.
    for (auto quelle : { test->home() / "ordner", test->home() / "fehlt.png" }) {
        SCOPED_TRACE(quelle.string());
        auto answer = test->call("studio_generate_cover", { { "prompt", "p" }, { "nodeId", "n" }, { "sourcePath", quelle.string() } });
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), texte::ausgangsbild_fehlt);
    }
    EXPECT_TRUE(eingereicht().empty());
    // The backend's input folder must not even be created, so the refusal comes before the copy is
    // prepared.
    EXPECT_FALSE(fs::exists(studio / "ComfyUI" / "input"));
}

TEST_F(Cover, ABrokenPipeRestartsTheBackend)
{
    checkpoint("sd.safetensors");
    // The scripted history reports the job as failed with a broken pipe, which is the failure that
    // makes the command restart the backend instead of just passing on the error.
    backend({ { "history", json::array({ fehler_eintrag("BrokenPipeError", "[Errno 32] Broken pipe") }) } });
    // The old pid is kept because the child in the shared record is replaced during the call. The
    // inner scope gives the lock back before the command runs.
    pid_t alt = 0;
    {
        std::lock_guard lock(proc().mutex);
        alt = proc().child->pid();
    }
    auto answer = test->call("studio_generate_cover", { { "prompt", "p" }, { "nodeId", "n" } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), texte::bild_neustart);

    // Signal 0 delivers nothing and merely asks whether the pid exists. A killed child that nobody
    // had waited for would still answer 0 as a zombie.
    EXPECT_NE(::kill(alt, 0), 0); // the old backend was killed and reaped
    {
        std::lock_guard lock(proc().mutex);
        // The child must be there before its pid is read on the next line, so this check ends the
        // test on failure.
        ASSERT_TRUE(proc().child);
        EXPECT_NE(proc().child->pid(), alt);
    }
    // A new pid alone does not show a usable backend, so the test also waits until the port
    // answers. The failed job itself must leave no cover folder behind.
    EXPECT_TRUE(testing::warte_auf_port(studio::studio_einstellungen().port));
    EXPECT_FALSE(fs::exists(daten() / "covers"));
}

} // namespace
} // namespace quonda_ai_lib::generation
