// Wan 2.2 and LTX video: the frame sizes, the model text, both graphs, the variant choice, the start
// picture's copy and the job descriptions the two commands record.
#include "studio_fixture.hpp"

#include "generation/video_i2v.hpp"
#include "generation/video_ltx.hpp"
#include "generation/video_warten.hpp"
#include "studio/auftrag.hpp"

#include <sys/stat.h>

namespace quonda_ai_lib::generation {
namespace {

// Builds the start of a PNG file, just enough to carry a size: the signature, then the IHDR chunk
// with its length 13 (4 + 4 + 5 bytes), width, height and five format bytes. No checksum and no
// image data follow, so the 29 bytes serve a reader of the header and not a decoder.
std::string png(std::uint32_t breite, std::uint32_t hoehe)
{
    std::string out = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed because the literal starts with zero bytes; built from the
    // bare pointer, the string would end at the first one and come out empty. The five bytes at
    // the end would likewise be cut to two.
    out += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (auto wert : { breite, hoehe }) {
        // PNG stores numbers with the highest byte first: 1920 is 0x780 and goes out as 00 00 07
        // 80. The shift binds tighter than the mask, so each step takes one byte.
        for (int shift : { 24, 16, 8, 0 })
            out += static_cast<char>(wert >> shift & 0xFF);
    }
    out += std::string("\x08\x06\0\0\0", 5);
    return out;
}

// The longer side must exceed 1.2 times the shorter to leave the square format: 1200 by 1000 is
// exactly 1.2 and stays square, 1201 by 1000 is landscape. Both models share this rule and differ
// in their format tables and in the case without a size, where Wan takes its square and LTX its
// landscape format.
TEST(VideoGroesse, FollowsThePicturesShapeWithStrictRatios)
{
    using Masse = std::optional<std::pair<std::uint32_t, std::uint32_t>>;
    struct Case {
        char const* what;
        Masse masse;
        VideoGroesse wan;
        VideoGroesse ltx;
    };
    Case const cases[] = {
        { "no picture or an unreadable one", std::nullopt, { 640, 640 }, { 704, 384 } },
        { "landscape", std::pair(1920u, 1080u), { 832, 480 }, { 704, 384 } },
        { "portrait", std::pair(1080u, 1920u), { 480, 832 }, { 384, 704 } },
        { "near square", std::pair(1000u, 900u), { 640, 640 }, { 512, 512 } },
        { "exactly 1.2 wide is near square", std::pair(1200u, 1000u), { 640, 640 }, { 512, 512 } },
        { "exactly 1.2 tall is near square", std::pair(1000u, 1200u), { 640, 640 }, { 512, 512 } },
        { "just over 1.2 wide", std::pair(1201u, 1000u), { 832, 480 }, { 704, 384 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(video_groesse(wan22_formate, c.masse), c.wan);
        EXPECT_EQ(video_groesse(ltx_formate, c.masse), c.ltx);
    }
}

TEST(Wan22Graph, HasItsElevenNodesAndTheStartPictureOnlyWhenGiven)
{
    // The graph takes its two loaders from the caller and places them unchanged as nodes 1 and 2,
    // which is how one graph serves both the GGUF and the plain variants.
    std::pair<json, json> const lader { { { "class_type", "UNETLoader" }, { "inputs", { { "unet_name", "u" } } } },
        { { "class_type", "CLIPLoader" }, { "inputs", { { "clip_name", "c" } } } } };
    auto const ohne = wan22_graph(lader, "", 7, { 640, 640 }, std::nullopt);
    std::vector<std::string> ids;
    for (auto const& [id, _] : ohne.items())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string> { "1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9" }));
    EXPECT_EQ(ohne["1"], lader.first);
    EXPECT_EQ(ohne["2"], lader.second);
    EXPECT_EQ(ohne["4"]["inputs"]["text"], "");
    // Node 5 is the sampler's negative text, set by the graph and not by the caller. Its length is
    // checked in place of its wording; size() counts bytes, so a character outside ASCII counts
    // more than once.
    EXPECT_EQ(ohne["5"]["inputs"]["text"].get<std::string>().size(), 403u);
    EXPECT_EQ(ohne["3"]["inputs"].dump(), R"({"vae_name":"wan2.2_vae.safetensors"})");
    EXPECT_EQ(ohne["6"].dump(), R"({"class_type":"ModelSamplingSD3","inputs":{"model":["1",0],"shift":8.0}})");
    // 49 frames at the 16 per second of node 9 give a clip of about three seconds. Without a
    // picture the key start_image is left out altogether, not set to null.
    EXPECT_EQ(ohne["11"].dump(),
        R"({"class_type":"Wan22ImageToVideoLatent","inputs":{"batch_size":1,"height":640,"length":49,"vae":["3",0],"width":640}})");
    EXPECT_EQ(ohne["7"]["inputs"].dump(),
        R"({"cfg":5.0,"denoise":1.0,"latent_image":["11",0],"model":["6",0],"negative":["5",0],"positive":["4",0],"sampler_name":"uni_pc","scheduler":"simple","seed":7,"steps":20})");
    EXPECT_EQ(ohne["9"]["inputs"].dump(), R"({"fps":16,"images":["8",0]})");
    EXPECT_EQ(ohne["10"]["inputs"].dump(), R"({"codec":"h264","filename_prefix":"quonda_video","format":"mp4","video":["9",0]})");

    auto const mit = wan22_graph(lader, "Meer", 7, { 832, 480 }, "quonda_video_start_7.png");
    EXPECT_EQ(mit.size(), 12u);
    EXPECT_EQ(mit["12"].dump(), R"({"class_type":"LoadImage","inputs":{"image":"quonda_video_start_7.png"}})");
    EXPECT_EQ(mit["11"]["inputs"].dump(),
        R"({"batch_size":1,"height":480,"length":49,"start_image":["12",0],"vae":["3",0],"width":832})");
}

TEST(LtxGraph, TextToVideoAndItsPictureToVideoChanges)
{
    auto const text = ltx_graph("A shore", 9, { 704, 384 }, std::nullopt);
    EXPECT_EQ(text.size(), 12u);
    for (auto const* fehlt : { "3", "6", "12" })
        EXPECT_FALSE(text.contains(fehlt)) << fehlt;
    EXPECT_EQ(text["1"]["inputs"].dump(), R"({"ckpt_name":"ltxv-2b-0.9.6-distilled-04-25.safetensors"})");
    EXPECT_EQ(text["2"].dump(), R"({"class_type":"CLIPLoaderGGUF","inputs":{"clip_name":"t5-v1_1-xxl-encoder-Q5_K_M.gguf","type":"ltxv"}})");
    EXPECT_EQ(text["4"]["inputs"]["text"], "A shore");
    EXPECT_EQ(text["5"]["inputs"]["text"].get<std::string>().size(), 137u);
    EXPECT_EQ(text["11"].dump(), R"({"class_type":"EmptyLTXVLatentVideo","inputs":{"batch_size":1,"height":384,"length":97,"width":704}})");
    EXPECT_EQ(text["13"]["inputs"].dump(), R"({"frame_rate":25.0,"negative":["5",0],"positive":["4",0]})");
    EXPECT_EQ(text["14"]["inputs"].dump(), R"({"sampler_name":"euler"})");
    EXPECT_EQ(text["15"]["inputs"].dump(),
        R"({"base_shift":0.95,"latent":["11",0],"max_shift":2.05,"steps":8,"stretch":true,"terminal":0.1})");
    // Node 13 hands on two outputs, the positive text at 0 and the negative at 1, so a swapped
    // index would exchange the two texts while every link still led somewhere.
    EXPECT_EQ(text["7"].dump(),
        R"({"class_type":"SamplerCustom","inputs":{"add_noise":true,"cfg":1.0,"latent_image":["11",0],"model":["1",0],"negative":["13",1],"noise_seed":9,"positive":["13",0],"sampler":["14",0],"sigmas":["15",0]}})");
    EXPECT_EQ(text["8"]["inputs"].dump(), R"({"samples":["7",0],"vae":["1",2]})");
    EXPECT_EQ(text["9"]["inputs"].dump(), R"({"fps":25,"images":["8",0]})");

    auto const bild = ltx_graph("A shore", 9, { 384, 704 }, "quonda_video_start_9.jpg");
    EXPECT_EQ(bild.size(), 13u);
    EXPECT_EQ(bild["12"].dump(), R"({"class_type":"LoadImage","inputs":{"image":"quonda_video_start_9.jpg"}})");
    // With a picture, node 11 keeps its id but puts out three things: positive at 0, negative at 1
    // and the latent at 2. So the texts go through node 11 before node 13, and both readers of the
    // latent, nodes 7 and 15, move from output 0 to output 2.
    EXPECT_EQ(bild["11"].dump(),
        R"({"class_type":"LTXVImgToVideo","inputs":{"batch_size":1,"height":704,"image":["12",0],"length":97,"negative":["5",0],"positive":["4",0],"strength":1.0,"vae":["1",2],"width":384}})");
    EXPECT_EQ(bild["13"]["inputs"].dump(), R"({"frame_rate":25.0,"negative":["11",1],"positive":["11",0]})");
    EXPECT_EQ(bild["15"]["inputs"]["latent"].dump(), R"(["11",2])");
    EXPECT_EQ(bild["7"]["inputs"]["latent_image"].dump(), R"(["11",2])");
    // Once the nodes that differ are taken out, the two forms must agree: 13 less 5 and 12 less 4
    // leave eight nodes each. The contains check matters because erase says nothing about an
    // absent key.
    auto rest = bild;
    for (auto const* id : { "11", "12", "13", "15", "7" }) {
        rest.erase(id);
        EXPECT_TRUE(bild.contains(id));
    }
    auto text_rest = text;
    for (auto const* id : { "11", "13", "15", "7" })
        text_rest.erase(id);
    EXPECT_EQ(rest, text_rest);
}

// The order of choice is the model text if it is more than white space, then the description on
// the same condition, then the fixed motion sentence. The model text is trimmed, but the
// description " Strand " keeps its blanks. The ideographic space U+3000 counts as white space too,
// so a test for ASCII blanks would not do.
TEST(LtxModelltext, PrefersTheTrimmedModelTextThenTheDescriptionAsItIs)
{
    std::string const bewegung = "The scene comes to life with gentle natural motion, cinematic.";
    struct Case {
        char const* what;
        std::string prompt;
        std::optional<std::string> modell_prompt;
        std::string text;
    };
    Case const cases[] = {
        { "both blank: the motion text", "", std::nullopt, bewegung },
        { "both blank with white space", " \t", "\u3000 ", bewegung },
        { "the model text trimmed", "Ein Strand", "  A beach \n", "A beach" },
        { "a blank model text leaves the description untouched", " Strand ", "   ", " Strand " },
        { "no model text", "Strand", std::nullopt, "Strand" },
    };
    EXPECT_EQ(bewegung.size(), 62u);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ltx_modelltext(c.prompt, c.modell_prompt), c.text);
    }
}

TEST(Wan22Modell, NamesTheQuantisationOrFp16)
{
    auto lader = [](char const* klasse, json inputs) { return json { { "class_type", klasse }, { "inputs", std::move(inputs) } }; };
    EXPECT_EQ(wan22_modell(lader("UnetLoaderGGUF", { { "unet_name", "Wan2.2-TI2V-5B-Q5_K_M.gguf" } })), "Wan 2.2 Q5_K_M");
    EXPECT_EQ(wan22_modell(lader("UnetLoaderGGUF", { { "unet_name", "Wan2.2-TI2V-5B-Q4_K_M.gguf" } })), "Wan 2.2 Q4_K_M");
    EXPECT_EQ(wan22_modell(lader("UNETLoader", { { "unet_name", "wan2.2_ti2v_5B_fp16.safetensors" } })), "Wan 2.2 fp16");
}

// The commands against the fake backend. Its job leaves both queues at once, so each run ends in the wait
// with the cancelled text, after the graph was submitted and the job recorded.
class VideoZwei : public StudioFixture {
protected:
    static constexpr char const* abgebrochen = "Die Videoerzeugung wurde abgebrochen.";

    void SetUp() override
    {
        StudioFixture::SetUp();
        // The last job and the last graph outlive a single test, so they are cleared here;
        // otherwise the check that a refused picture records no job could see the job of an
        // earlier test.
        studio::LETZTER_AUFTRAG.setzen(std::nullopt);
        studio::LETZTER_GRAPH.setzen(std::nullopt);
    }
    void TearDown() override
    {
        video_takt_setzen(std::nullopt);
        StudioFixture::TearDown();
    }
    void starten()
    {
        // The history has no entry for the job and both queues are empty, so it is neither
        // finished nor waiting nor running, which the commands report as cancelled. This lets a
        // run end without a video file.
        backend({ { "prompt_id", "v1" }, { "history", json::array({ nullptr }) },
            { "http", { { "GET /queue", { { "status", 200 }, { "body", { { "queue_running", json::array() }, { "queue_pending", json::array() } } } } } } } });
    }
    fs::path modell(char const* ordner, char const* name)
    {
        fs::create_directories(studio / "ComfyUI" / "models" / ordner);
        std::ofstream(studio / "ComfyUI" / "models" / ordner / name) << "weights";
        return studio / "ComfyUI" / "models" / ordner / name;
    }
    // The GGUF variants count as complete only with this extension; the Wan test takes it away
    // again by deleting nodes.py alone, with its folder left in place.
    void gguf_erweiterung()
    {
        fs::create_directories(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF");
        std::ofstream(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py") << "#";
    }
    void wan_q(char const* q)
    {
        modell("diffusion_models", (std::string("Wan2.2-TI2V-5B-") + q + ".gguf").c_str());
        modell("text_encoders", (std::string("umt5-xxl-encoder-") + q + ".gguf").c_str());
        modell("vae", "wan2.2_vae.safetensors");
    }
    void wan_fp16()
    {
        modell("diffusion_models", "wan2.2_ti2v_5B_fp16.safetensors");
        modell("text_encoders", "umt5_xxl_fp8_e4m3fn_scaled.safetensors");
        modell("vae", "wan2.2_vae.safetensors");
    }
    // The extension belongs to this set because the text encoder is a GGUF file. No VAE file is
    // written, as the graph takes the VAE from the checkpoint.
    void ltx()
    {
        gguf_erweiterung();
        modell("checkpoints", "ltxv-2b-0.9.6-distilled-04-25.safetensors");
        modell("text_encoders", "t5-v1_1-xxl-encoder-Q5_K_M.gguf");
    }
    fs::path bild(std::string const& name, std::string const& inhalt)
    {
        std::ofstream(test->home() / name, std::ios::binary) << inhalt;
        return test->home() / name;
    }
    // The recorded job description without its start time.
    json auftrag()
    {
        // Call this after a run that recorded a job, as the optional is read without a check. The
        // start time changes from run to run, so it is tested for being set and then dropped,
        // which lets the rest be compared as a whole.
        auto a = *studio::LETZTER_AUFTRAG.lesen();
        EXPECT_GT(a.at("beginn").get<std::uint64_t>(), 0u);
        a.erase("beginn");
        return a;
    }
    fs::path eingang() { return studio / "ComfyUI" / "input"; }
};

TEST_F(VideoZwei, NeitherCommandUnloadsOrChecksModelsWhileTheStudioIsDown)
{
    for (auto const* befehl : { "studio_generate_video_i2v", "studio_generate_video_ltx" }) {
        SCOPED_TRACE(befehl);
        auto answer = test->call(befehl, { { "prompt", "Meer" }, { "nodeId", "meer" } });
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), "Das Studio läuft nicht — bitte in den Einstellungen starten.");
        EXPECT_EQ(entladungen(), 0u);
        // The studio is still down, yet the text must differ from the one before: the node id is
        // checked first, and "../meer" is refused before the studio's state matters.
        auto falsch = test->call(befehl, { { "prompt", "Meer" }, { "nodeId", "../meer" } });
        ASSERT_FALSE(falsch);
        EXPECT_NE(falsch.error(), answer.error());
    }
}

TEST_F(VideoZwei, Wan22TakesTheWishedVariantOnlyWhenCompleteAndOtherwiseTheFirstComplete)
{
    starten();
    // A null means that the key stufe is left out of the call. The models are written after the
    // backend's start and changed between runs, so each call has to look at the folders anew.
    auto lauf = [&](json stufe) {
        json args = { { "prompt", "" }, { "nodeId", "meer" } };
        if (!stufe.is_null())
            args["stufe"] = stufe;
        return test->call("studio_generate_video_i2v", args, 20s);
    };

    // GGUF files alone, without the extension, make no variant complete; the unload still happened.
    wan_q("Q5_K_M");
    auto answer = lauf(nullptr);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Wan-2.2-Modell noch nicht vollständig geladen.");
    EXPECT_GT(entladungen(), 0u);
    EXPECT_TRUE(eingereicht().empty());

    gguf_erweiterung();
    wan_q("Q4_K_M");
    modell("diffusion_models", "wan2.2_ti2v_5B_fp16.safetensors"); // fp16 incomplete: no text encoder
    struct Case {
        char const* what;
        json stufe;
        char const* unet;
        char const* modell;
    };
    // q5 and q4 are complete at this point and fp16 is not. A wish that cannot be met is no error:
    // the choice falls to the first complete variant, with q5 ahead of q4. Names are compared with
    // case, so "Q4" is treated like the unknown "q8".
    Case const cases[] = {
        { "the wished q4", "q4", "Wan2.2-TI2V-5B-Q4_K_M.gguf", "Wan 2.2 Q4_K_M" },
        { "no wish: q5 first", nullptr, "Wan2.2-TI2V-5B-Q5_K_M.gguf", "Wan 2.2 Q5_K_M" },
        { "capitals are not a variant", "Q4", "Wan2.2-TI2V-5B-Q5_K_M.gguf", "Wan 2.2 Q5_K_M" },
        { "an unknown variant", "q8", "Wan2.2-TI2V-5B-Q5_K_M.gguf", "Wan 2.2 Q5_K_M" },
        { "an incomplete fp16 is passed over", "fp16", "Wan2.2-TI2V-5B-Q5_K_M.gguf", "Wan 2.2 Q5_K_M" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = lauf(c.stufe);
        ASSERT_FALSE(a);
        EXPECT_EQ(a.error(), abgebrochen);
        auto const graph = eingereicht().back()["prompt"];
        EXPECT_EQ(graph["1"]["class_type"], "UnetLoaderGGUF");
        EXPECT_EQ(graph["1"]["inputs"]["unet_name"], c.unet);
        EXPECT_EQ(graph["2"]["class_type"], "CLIPLoaderGGUF");
        EXPECT_EQ(auftrag()["modell"], c.modell);
    }

    // The wished q4 incomplete: q5 without a word; only fp16 left: the plain loaders.
    fs::remove(studio / "ComfyUI" / "models" / "text_encoders" / "umt5-xxl-encoder-Q4_K_M.gguf");
    ASSERT_FALSE(lauf("q4"));
    EXPECT_EQ(eingereicht().back()["prompt"]["1"]["inputs"]["unet_name"], "Wan2.2-TI2V-5B-Q5_K_M.gguf");
    // Without the extension the q5 files, though still on disk, no longer count, so even a wish
    // for q5 ends at fp16 and the graph goes back to ComfyUI's built-in loaders.
    fs::remove(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py");
    wan_fp16();
    ASSERT_FALSE(lauf("q5"));
    auto const graph = eingereicht().back()["prompt"];
    EXPECT_EQ(graph["1"].dump(), R"({"class_type":"UNETLoader","inputs":{"unet_name":"wan2.2_ti2v_5B_fp16.safetensors","weight_dtype":"default"}})");
    EXPECT_EQ(graph["2"].dump(), R"({"class_type":"CLIPLoader","inputs":{"clip_name":"umt5_xxl_fp8_e4m3fn_scaled.safetensors","type":"wan"}})");

    auto a = auftrag();
    auto const seed = graph["7"]["inputs"]["seed"].get<std::uint64_t>();
    EXPECT_EQ(eingereicht().back()["client_id"], "quonda-" + std::to_string(seed));
    EXPECT_EQ(a.dump(),
        R"j({"art":"Text zu Video","bilder":49,"breite":640,"fps":16,"hoehe":640,"modell":"Wan 2.2 fp16","prompt":"","prompt_id":"v1","schritte":20,"seed":)j"
            + std::to_string(seed) + R"(,"startbild":null})");
    EXPECT_FALSE(graph.contains("12"));
    EXPECT_EQ(*studio::LETZTER_GRAPH.lesen(), graph);
}

TEST_F(VideoZwei, TheStartPictureIsCopiedUnderTheSeedAndSetsTheSize)
{
    wan_fp16();
    ltx();
    starten();
    struct Case {
        char const* what;
        char const* befehl;
        std::string name;
        std::string inhalt;
        char const* endung;
        int breite;
        int hoehe;
    };
    // The copy's ending is the picture's own in lower case, .png where the name has none, and a
    // bare dot for "punkt.". A picture whose size cannot be read is still copied and gets the size
    // used without a picture; for Wan that equals the square size, so the LTX row with 704 by 384
    // is what tells the two apart.
    Case const cases[] = {
        { "Wan, landscape", "studio_generate_video_i2v", "quer.png", png(1920, 1080), ".png", 832, 480 },
        { "Wan, portrait, extension in capitals", "studio_generate_video_i2v", "hoch.PNG", png(1080, 1920), ".png", 480, 832 },
        { "Wan, unreadable size still copied", "studio_generate_video_i2v", "bild.GIF", "GIF89a....", ".gif", 640, 640 },
        { "Wan, no extension", "studio_generate_video_i2v", "ohne", png(1000, 900), ".png", 640, 640 },
        { "Wan, a name ending in a dot", "studio_generate_video_i2v", "punkt.", png(1200, 1000), ".", 640, 640 },
        { "LTX, portrait", "studio_generate_video_ltx", "hoch.JPG", png(1080, 1920), ".jpg", 384, 704 },
        { "LTX, exactly 1.2 is square", "studio_generate_video_ltx", "fast.png", png(1200, 1000), ".png", 512, 512 },
        { "LTX, unreadable size", "studio_generate_video_ltx", "bild.gif", "GIF89a....", ".gif", 704, 384 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const pfad = bild(c.name, c.inhalt);
        auto answer = test->call(c.befehl, { { "prompt", "Meer" }, { "nodeId", "meer" }, { "startImagePath", pfad.string() } }, 20s);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), abgebrochen);
        auto const graph = eingereicht().back()["prompt"];
        // Both graphs have their sampler at node 7, but Wan's calls the number seed and LTX's
        // noise_seed.
        auto const seed = graph["7"]["inputs"].contains("seed") ? graph["7"]["inputs"]["seed"] : graph["7"]["inputs"]["noise_seed"];
        auto const kopie = "quonda_video_start_" + std::to_string(seed.get<std::uint64_t>()) + c.endung;
        EXPECT_EQ(graph["12"].dump(), R"({"class_type":"LoadImage","inputs":{"image":")" + kopie + R"("}})");
        EXPECT_EQ(testing::datei_inhalt(eingang() / kopie), c.inhalt);
        EXPECT_EQ(graph["11"]["inputs"]["width"], c.breite);
        EXPECT_EQ(graph["11"]["inputs"]["height"], c.hoehe);
        auto const a = auftrag();
        EXPECT_EQ(a["art"], "Bild zu Video");
        EXPECT_EQ(a["startbild"], kopie);
        EXPECT_EQ(a["breite"], c.breite);
        EXPECT_EQ(a["hoehe"], c.hoehe);
    }
}

TEST_F(VideoZwei, AStartPictureThatIsNoRegularFileIsRefusedAfterTheUnloadAndNothingIsSent)
{
    wan_fp16();
    ltx();
    starten();
    fs::create_directories(test->home() / "ordner");
    // A pipe without a writer: opened to read its size, it would hold the command for ever.
    ASSERT_EQ(::mkfifo((test->home() / "pipe.png").c_str(), 0600), 0);
    // Both commands refuse after the unload, hence the count that must grow each time, but before
    // the copy, the submission and the job record, which the checks after the loop show to have
    // left no trace.
    for (auto const* befehl : { "studio_generate_video_i2v", "studio_generate_video_ltx" }) {
        for (auto const& pfad : { test->home() / "ordner", test->home() / "fehlt.png", test->home() / "pipe.png" }) {
            SCOPED_TRACE(std::string(befehl) + " " + pfad.string());
            auto const vorher = entladungen();
            auto answer = test->call(befehl, { { "prompt", "Meer" }, { "nodeId", "meer" }, { "startImagePath", pfad.string() } }, 20s);
            ASSERT_FALSE(answer);
            EXPECT_EQ(answer.error(), "Startbild nicht gefunden.");
            EXPECT_GT(entladungen(), vorher);
        }
    }
    EXPECT_TRUE(eingereicht().empty());
    EXPECT_FALSE(fs::exists(eingang()) && !fs::is_empty(eingang()));
    EXPECT_FALSE(studio::LETZTER_AUFTRAG.lesen());
}

TEST_F(VideoZwei, LtxChecksItsModelBeforeTheUnload)
{
    starten();
    modell("checkpoints", "ltxv-2b-0.9.6-distilled-04-25.safetensors");
    modell("text_encoders", "t5-v1_1-xxl-encoder-Q5_K_M.gguf"); // but no GGUF extension
    auto answer = test->call("studio_generate_video_ltx", { { "prompt", "Meer" }, { "nodeId", "meer" } }, 20s);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "LTX-Video ist noch nicht vollständig geladen.");
    // The count stays at zero because LTX looks for its model first, whereas the Wan command
    // unloads before it finds its own incomplete. A caller without the LTX model thus keeps what
    // Ollama has loaded.
    EXPECT_EQ(entladungen(), 0u);
    EXPECT_TRUE(eingereicht().empty());
}

TEST_F(VideoZwei, LtxRecordsTheModelTextOnlyWhenItDiffersFromTheDescription)
{
    ltx();
    starten();
    std::string const bewegung = "The scene comes to life with gentle natural motion, cinematic.";
    struct Case {
        char const* what;
        std::string prompt;
        json modell_prompt;
        std::string text;
        json gemerkt;
    };
    // What is recorded depends on the text really used, not on the raw argument: " Strand "
    // trimmed equals "Strand" and is recorded as null. With both blank the motion sentence differs
    // from the empty description, so it is recorded although no model text was given.
    Case const cases[] = {
        { "both blank", "", nullptr, bewegung, bewegung },
        { "an English model text", "Ein Strand", "  A beach  ", "A beach", "A beach" },
        { "a blank model text", " Strand ", "   ", " Strand ", nullptr },
        { "a model text equal to the description once trimmed", "Strand", " Strand ", "Strand", nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        json args = { { "prompt", c.prompt }, { "nodeId", "strand" } };
        if (!c.modell_prompt.is_null())
            args["modellPrompt"] = c.modell_prompt;
        auto answer = test->call("studio_generate_video_ltx", args, 20s);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), abgebrochen);
        auto const graph = eingereicht().back()["prompt"];
        EXPECT_EQ(graph["4"]["inputs"]["text"], c.text);
        auto const a = auftrag();
        EXPECT_EQ(a["prompt"], c.prompt);
        EXPECT_EQ(a["modell_prompt"], c.gemerkt);
    }
    auto const graph = eingereicht().back()["prompt"];
    auto const seed = graph["7"]["inputs"]["noise_seed"].get<std::uint64_t>();
    EXPECT_EQ(eingereicht().back()["client_id"], "quonda-" + std::to_string(seed));
    EXPECT_EQ(graph["11"]["class_type"], "EmptyLTXVLatentVideo");
    // The loop's last row is the run described here, hence "Strand" and the null model text. The
    // delimiter j is needed: the closing bracket of "(distilled)" followed by a quote would end a
    // plain raw string early.
    EXPECT_EQ(auftrag().dump(),
        R"j({"art":"Text zu Video","bilder":97,"breite":704,"fps":25,"hoehe":384,"modell":"LTX-Video 2B (distilled)","modell_prompt":null,"prompt":"Strand","prompt_id":"v1","schritte":8,"seed":)j"
            + std::to_string(seed) + R"(,"startbild":null})");
}

} // namespace
} // namespace quonda_ai_lib::generation
