/*
 * Checks how the studio lists, chooses and removes model files, and how it decides which video
 * model set is usable. The fixture lays small dummy files into the ComfyUI folder tree below the
 * studio folder, and the commands are judged by their JSON answer and the files left behind. Since
 * the contents are just "x", the video answers depend on file names, folders and the presence of
 * the GGUF extension. The choice of a model is a marker file that is checked again when read, so
 * marker and checkpoint folder can disagree without an error.
 */
#include "studio/modelle.hpp"
#include "studio/umgebung.hpp"
#include "studio/video_modelle.hpp"

#include "fakes/fakes.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::studio {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

class ModelleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        studio = *studio_dir(test.app());
        checkpoints = studio / "ComfyUI" / "models" / "checkpoints";
    }

    // Creates the parent folders first, because ofstream does not, and writes in binary mode so
    // that marker bytes such as a line break or 0xff arrive unchanged.
    void datei(fs::path const& pfad, std::string_view inhalt = "x")
    {
        fs::create_directories(pfad.parent_path());
        std::ofstream(pfad, std::ios::binary) << inhalt;
    }
    void modell(std::string_view ordner, std::string_view name)
    {
        datei(studio / "ComfyUI" / "models" / ordner / name);
    }
    // A single nodes.py in the extension's folder is enough for the video checks to treat GGUF
    // files as loadable.
    void gguf_erweiterung() { datei(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py"); }

    // Turns both outcomes into one string: the compact JSON of the answer, or "error: " and the
    // text. A command without a result therefore reads "null".
    std::string antwort(std::string const& name, json args = json::object())
    {
        auto const a = test.call(name, std::move(args));
        return a ? a->dump() : "error: " + a.error();
    }

    TestApp test;
    fs::path studio;
    fs::path checkpoints;
};

// The extension is compared with its case, so d.SAFETENSORS drops out, as do notes.txt and the
// unfinished .part file. Sorting by bytes puts "A" (0x41) before "b" (0x62). Both kinds show the
// same list, since checkpoints are not kept apart by kind.
TEST_F(ModelleTest, TheListsHoldTheCheckpointNamesSortedByBytes)
{
    for (auto const* name : { "b.safetensors", "A.ckpt", "c.sft", "notes.txt", "d.SAFETENSORS", "e.safetensors.part" })
        datei(checkpoints / name);
    // A folder whose name has a model extension is listed too: the listing goes by the name and
    // not by the type of entry.
    fs::create_directories(checkpoints / "x.safetensors");

    EXPECT_EQ(antwort("image_models"), R"([["A.ckpt","b.safetensors","c.sft","x.safetensors"],null])");
    EXPECT_EQ(antwort("audio_models"), R"([["A.ckpt","b.safetensors","c.sft","x.safetensors"],null])");
}

TEST_F(ModelleTest, WithoutAStudioFolderBothListsAreEmpty)
{
    EXPECT_EQ(antwort("image_models"), "[[],null]");
    EXPECT_EQ(antwort("audio_models"), "[[],null]");
}

// The second element of the answer is the active name. It changes for images and stays null for
// audio, because each kind reads its own marker file.
TEST_F(ModelleTest, ChoosingAModelWritesTheBareNameAndListsItForItsKindOnly)
{
    datei(checkpoints / "b.safetensors");

    EXPECT_EQ(antwort("set_active_image_model", { { "filename", "b.safetensors" } }), "null");

    EXPECT_EQ(testing::datei_inhalt(studio / "active_model.txt"), "b.safetensors");
    EXPECT_EQ(antwort("image_models"), R"([["b.safetensors"],"b.safetensors"])");
    EXPECT_EQ(antwort("audio_models"), R"([["b.safetensors"],null])");
}

// Writing does not look for the file, so the marker is stored even though the studio folder did
// not exist before. Reading does look, so the answer still shows null.
TEST_F(ModelleTest, ChoosingASoundModelCreatesTheStudioFolderAndAcceptsAnyName)
{
    EXPECT_EQ(antwort("set_active_audio_model", { { "filename", "fehlt.ckpt" } }), "null");

    EXPECT_EQ(testing::datei_inhalt(studio / "active_audio_model.txt"), "fehlt.ckpt");
    EXPECT_EQ(antwort("audio_models"), "[[],null]");
}

// The marker is plain text that could hold anything, so reading it trims white space, refuses
// names that are not plain and then asks whether the entry exists.
TEST_F(ModelleTest, AMarkerCountsOnlyForAPlainNameThatExists)
{
    datei(checkpoints / "b.safetensors");
    datei(checkpoints / "other.bin");
    fs::create_directories(checkpoints / "ordner.ckpt");
    // weg.ckpt is not created, so the link leads nowhere. The existence check follows links and
    // must treat it as missing.
    fs::create_symlink(checkpoints / "weg.ckpt", checkpoints / "lose.ckpt");
    // This file really exists at "../x.ckpt" seen from the checkpoints folder. The null expected
    // for that marker thus comes from the name rule and not from a missing file.
    datei(studio / "ComfyUI" / "models" / "x.ckpt");
    struct Fall {
        char const* what;
        std::string marker;
        json aktiv;
    };
    // Existence is the only demand on a plain name, so other.bin and the folder ordner.ckpt count.
    // The broken byte follows an otherwise valid name, which shows that the marker is dropped as a
    // whole and not shortened to its readable part.
    Fall const faelle[] = {
        { "the bare name", "b.safetensors", "b.safetensors" },
        { "white space around is trimmed", "  b.safetensors\n", "b.safetensors" },
        { "Unicode white space too", "\u3000b.safetensors\u00a0", "b.safetensors" },
        { "a file with another extension can be active", "other.bin", "other.bin" },
        { "any kind of entry counts", "ordner.ckpt", "ordner.ckpt" },
        { "a name that is not there", "weg.safetensors", nullptr },
        { "a dangling link", "lose.ckpt", nullptr },
        { "a name holding a slash", "../x.ckpt", nullptr },
        { "a name beginning with a dot", "..", nullptr },
        { "an empty marker", " \n", nullptr },
        { "bytes that are not UTF-8", "b.safetensors\xff", nullptr },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        datei(studio / "active_model.txt", c.marker);
        // A null in the table stands for "no active model", which the function reports as nullopt.
        EXPECT_EQ(active_image_model(test.app()), c.aktiv.is_null() ? std::nullopt : std::optional(c.aktiv.get<std::string>()));
    }
}

// Removal succeeds when the file is already gone, so repeating it does no harm. A folder of that
// name also yields null but stays on disk.
TEST_F(ModelleTest, RemovingAModelFileDeletesOnlyARegularFileAndLeavesTheMarker)
{
    datei(checkpoints / "b.safetensors");
    datei(studio / "ComfyUI" / "models" / "loras" / "l.safetensors");
    fs::create_directories(studio / "ComfyUI" / "models" / "vae" / "ordner");
    ASSERT_TRUE(test.call("set_active_image_model", { { "filename", "b.safetensors" } }));

    EXPECT_EQ(antwort("remove_model_component", { { "filename", "b.safetensors" }, { "folder", "checkpoints" } }), "null");
    EXPECT_EQ(antwort("remove_model_component", { { "filename", "l.safetensors" }, { "folder", "loras" } }), "null");
    EXPECT_EQ(antwort("remove_model_component", { { "filename", "nie.gguf" }, { "folder", "vae" } }), "null");
    EXPECT_EQ(antwort("remove_model_component", { { "filename", "ordner" }, { "folder", "vae" } }), "null");

    EXPECT_FALSE(fs::exists(checkpoints / "b.safetensors"));
    EXPECT_FALSE(fs::exists(studio / "ComfyUI" / "models" / "loras" / "l.safetensors"));
    EXPECT_TRUE(fs::is_directory(studio / "ComfyUI" / "models" / "vae" / "ordner"));
    // The marker keeps the removed name. That has no effect on the list, because the missing file
    // makes the active name null, and the choice would count again once the file is back.
    EXPECT_EQ(testing::datei_inhalt(studio / "active_model.txt"), "b.safetensors");
    EXPECT_EQ(antwort("image_models"), "[[],null]");
}

// The predicate and the remove command are checked with the same rows, so the command cannot drift
// away from the rule.
TEST_F(ModelleTest, FolderAndFileNamesOutsideTheRuleAreRefused)
{
    // These two files are what "../x.safetensors" and ".cache" would hit from the checkpoints
    // folder. Their survival at the end proves that nothing was deleted before the refusal.
    datei(studio / "ComfyUI" / "models" / "x.safetensors");
    datei(checkpoints / ".cache");
    struct Fall {
        char const* what;
        std::string ordner;
        std::string name;
    };
    // The length 15 covers the 13 characters of x.safetensors, the NUL and the "y". Without it the
    // string would stop at the NUL and be a valid name.
    Fall const faelle[] = {
        { "a capitalised folder", "Checkpoints", "x.safetensors" },
        { "the model root", "models", "x.safetensors" },
        { "an empty folder", "", "x.safetensors" },
        { "a folder leaving the root", "../models", "x.safetensors" },
        { "an empty name", "checkpoints", "" },
        { "a dot", "checkpoints", "." },
        { "two dots", "checkpoints", ".." },
        { "a hidden name", "checkpoints", ".cache" },
        { "a slash", "checkpoints", "../x.safetensors" },
        { "a backslash", "checkpoints", "a\\b" },
        { "a NUL", "checkpoints", std::string("x.safetensors\0y", 15) },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(gueltige_modelldatei(c.ordner, c.name));
        EXPECT_EQ(antwort("remove_model_component", { { "filename", c.name }, { "folder", c.ordner } }),
            "error: Ungültige Modelldatei");
    }
    EXPECT_TRUE(fs::exists(studio / "ComfyUI" / "models" / "x.safetensors"));
    EXPECT_TRUE(fs::exists(checkpoints / ".cache"));
    // The counterpart to the refusals: these five folder names are accepted exactly as written.
    for (auto const* ordner : { "checkpoints", "diffusion_models", "text_encoders", "vae", "loras" })
        EXPECT_TRUE(gueltige_modelldatei(ordner, "x.gguf")) << ordner;
}

// Video model sets

constexpr char const* q4_unet = "Wan2.2-TI2V-5B-Q4_K_M.gguf";
constexpr char const* q4_clip = "umt5-xxl-encoder-Q4_K_M.gguf";
constexpr char const* q5_unet = "Wan2.2-TI2V-5B-Q5_K_M.gguf";
constexpr char const* q5_clip = "umt5-xxl-encoder-Q5_K_M.gguf";
// The q4, q5 and fp16 sets share this one file, which is why installing one set turns "vae" true
// in the status of the others as well.
constexpr char const* vae = "wan2.2_vae.safetensors";

// A GGUF variant needs its files and the extension, while fp16 needs only its files. The extension
// is reported through one field: a missing one turns "unet" false for q4, but "clip" false for the
// LTX set, where the text encoder is the GGUF file.
TEST_F(ModelleTest, TheStatusOfEachVariantShowsItsPartsAndTheSummaryTheBestCompleteOne)
{
    struct Fall {
        char const* what;
        std::vector<std::pair<char const*, char const*>> dateien;
        bool gguf;
        char const* q4;
        char const* q5;
        char const* fp16;
        // Shows a complete variant if there is one. With the q4 files but no extension it reads
        // unet false, clip false, vae true, so it does not pass on q4's own clip true.
        char const* summe;
        // The single LTX checkpoint satisfies both "unet" and "vae", so "clip" is the only part
        // that can still be missing.
        char const* ltx;
    };
    auto const alle_falsch = R"({"unet":false,"clip":false,"vae":false})";
    auto const alle_wahr = R"({"unet":true,"clip":true,"vae":true})";
    std::vector<Fall> const faelle {
        { "no files", {}, true, alle_falsch, alle_falsch, alle_falsch, alle_falsch, alle_falsch },
        { "the q4 files with the extension",
            { { "diffusion_models", q4_unet }, { "text_encoders", q4_clip }, { "vae", vae } }, true, alle_wahr,
            R"({"unet":false,"clip":false,"vae":true})", R"({"unet":false,"clip":false,"vae":true})", alle_wahr,
            alle_falsch },
        { "the q4 files without the extension",
            { { "diffusion_models", q4_unet }, { "text_encoders", q4_clip }, { "vae", vae } }, false,
            R"({"unet":false,"clip":true,"vae":true})", R"({"unet":false,"clip":false,"vae":true})",
            R"({"unet":false,"clip":false,"vae":true})", R"({"unet":false,"clip":false,"vae":true})", alle_falsch },
        { "the fp16 files",
            { { "diffusion_models", "wan2.2_ti2v_5B_fp16.safetensors" },
                { "text_encoders", "umt5_xxl_fp8_e4m3fn_scaled.safetensors" }, { "vae", vae } },
            false, R"({"unet":false,"clip":false,"vae":true})", R"({"unet":false,"clip":false,"vae":true})", alle_wahr,
            alle_wahr, alle_falsch },
        { "the LTX checkpoint alone", { { "checkpoints", "ltxv-2b-0.9.6-distilled-04-25.safetensors" } }, true,
            alle_falsch, alle_falsch, alle_falsch, alle_falsch, R"({"unet":true,"clip":false,"vae":true})" },
        { "the LTX set with the extension",
            { { "checkpoints", "ltxv-2b-0.9.6-distilled-04-25.safetensors" },
                { "text_encoders", "t5-v1_1-xxl-encoder-Q5_K_M.gguf" } },
            true, alle_falsch, alle_falsch, alle_falsch, alle_falsch, alle_wahr },
        { "the LTX set without the extension",
            { { "checkpoints", "ltxv-2b-0.9.6-distilled-04-25.safetensors" },
                { "text_encoders", "t5-v1_1-xxl-encoder-Q5_K_M.gguf" } },
            false, alle_falsch, alle_falsch, alle_falsch, alle_falsch, R"({"unet":true,"clip":false,"vae":true})" },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        // Clears the files and the extension of the case before, which would otherwise complete a
        // set by accident.
        fs::remove_all(studio);
        for (auto const& [ordner, name] : c.dateien)
            modell(ordner, name);
        if (c.gguf)
            gguf_erweiterung();
        EXPECT_EQ(antwort("video22_gguf_status", { { "stufe", "q4" } }), c.q4);
        EXPECT_EQ(antwort("video22_gguf_status", { { "stufe", "q5" } }), c.q5);
        EXPECT_EQ(antwort("video22_fp16_status"), c.fp16);
        EXPECT_EQ(antwort("video22_status"), c.summe);
        EXPECT_EQ(antwort("ltx_status"), c.ltx);
    }
}

// The comparison is exact, so "Q5" is unknown. An unknown variant reports false for every part,
// even for the vae file that is present.
TEST_F(ModelleTest, OnlyQ5AndQ4NameAGgufVariant)
{
    gguf_erweiterung();
    modell("diffusion_models", q5_unet);
    modell("text_encoders", q5_clip);
    modell("vae", vae);
    EXPECT_EQ(antwort("video22_gguf_status", { { "stufe", "q5" } }), R"({"unet":true,"clip":true,"vae":true})");
    for (auto const* stufe : { "Q5", "q8", "fp16", "" }) {
        SCOPED_TRACE(stufe);
        EXPECT_EQ(antwort("video22_gguf_status", { { "stufe", stufe } }), R"({"unet":false,"clip":false,"vae":false})");
    }
}

// A variant is used only when it is complete; otherwise the search moves on in the order q5, q4,
// fp16. The answer is a pair of nodes, first the model loader and then the text encoder loader.
TEST_F(ModelleTest, TheLoaderNodesComeFromTheRequestedVariantThenQ5Q4AndFp16)
{
    json const q5 = { { "class_type", "UnetLoaderGGUF" }, { "inputs", { { "unet_name", q5_unet } } } };
    json const q5_text = { { "class_type", "CLIPLoaderGGUF" }, { "inputs", { { "clip_name", q5_clip }, { "type", "wan" } } } };
    json const q4 = { { "class_type", "UnetLoaderGGUF" }, { "inputs", { { "unet_name", q4_unet } } } };
    json const q4_text = { { "class_type", "CLIPLoaderGGUF" }, { "inputs", { { "clip_name", q4_clip }, { "type", "wan" } } } };
    // The fp16 set uses ComfyUI's own loader classes and a weight_dtype input, so it works without
    // the extension.
    json const fp16 = { { "class_type", "UNETLoader" },
        { "inputs", { { "unet_name", "wan2.2_ti2v_5B_fp16.safetensors" }, { "weight_dtype", "default" } } } };
    json const fp16_text = { { "class_type", "CLIPLoader" },
        { "inputs", { { "clip_name", "umt5_xxl_fp8_e4m3fn_scaled.safetensors" }, { "type", "wan" } } } };
    using Paar = std::optional<std::pair<json, json>>;

    EXPECT_EQ(wan22_lader(test.app(), std::nullopt), Paar());

    modell("vae", vae);
    modell("diffusion_models", q4_unet);
    modell("text_encoders", q4_clip);
    EXPECT_EQ(wan22_lader(test.app(), std::nullopt), Paar()) << "without the extension";
    gguf_erweiterung();
    EXPECT_EQ(wan22_lader(test.app(), std::nullopt), Paar({ q4, q4_text }));

    // Takes away one file of q4 and leaves its text encoder, so q4 is now incomplete while q5 and
    // fp16 are complete.
    fs::remove(studio / "ComfyUI" / "models" / "diffusion_models" / q4_unet);
    modell("diffusion_models", q5_unet);
    modell("text_encoders", q5_clip);
    modell("diffusion_models", "wan2.2_ti2v_5B_fp16.safetensors");
    modell("text_encoders", "umt5_xxl_fp8_e4m3fn_scaled.safetensors");
    struct Fall {
        char const* what;
        std::optional<std::string> stufe;
        Paar nodes;
    };
    // A wish is tried first but is not binding: "q4" is incomplete and "q8" unknown, and both end
    // at q5 instead of an error. "fp16" shows that a complete wish beats the usual order.
    Fall const faelle[] = {
        { "fp16 when asked for", "fp16", Paar({ fp16, fp16_text }) },
        { "q5 first without a wish", std::nullopt, Paar({ q5, q5_text }) },
        { "an incomplete q4 falls through to q5", "q4", Paar({ q5, q5_text }) },
        { "an unknown variant is skipped", "q8", Paar({ q5, q5_text }) },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wan22_lader(test.app(), c.stufe), c.nodes);
    }
}

} // namespace
} // namespace quonda_ai_lib::studio
