// Text-to-video generation.
#include "video.hpp"

#include "pipeline.hpp"
#include "video_texte.hpp"
#include "video_warten.hpp"

#include "engines/ollama/entladen.hpp"
#include "studio/umgebung.hpp"


#include <filesystem>

namespace quonda_ai_lib::generation {

namespace fs = std::filesystem;

namespace {

// Checks that the video model's files are present, builds a fixed text-to-video graph and hands it
// to `video_einreichen`, whose result answers the command. It neither polls nor stores a file
// itself. The model file names stand both in the status check and in the graph, and the picture
// size, length and step count both in the graph and in the job's description, so each pair must be
// changed together.
bool modelldatei(App& app, char const* ordner, char const* datei)
{
    auto const studio = studio::studio_dir(app);
    if (!studio)
        return false;
    std::error_code fehler;
    return fs::is_regular_file(*studio / "ComfyUI" / "models" / ordner / datei, fehler);
}

json knoten(char const* klasse, json inputs)
{
    return json { { "class_type", klasse }, { "inputs", std::move(inputs) } };
}

// `knoten_id` must be a key of the same graph, and `ausgang` counts that node's outputs from 0.
json link(char const* knoten_id, int ausgang)
{
    return json::array({ knoten_id, ausgang });
}

} // namespace

// The three parts are tested separately, so a caller can tell which one is missing. Without a
// Studio folder all three are false.
studio::ModellTeile video_status(App& app)
{
    return studio::ModellTeile {
        .unet = modelldatei(app, "diffusion_models", "wan2.1_t2v_1.3B_fp16.safetensors"),
        .clip = modelldatei(app, "text_encoders", "umt5_xxl_fp8_e4m3fn_scaled.safetensors"),
        .vae = modelldatei(app, "vae", "wan_2.1_vae.safetensors"),
    };
}

json text_zu_video_graph(std::string const& prompt, std::uint64_t seed)
{
    // Nodes 1 to 3 load model, text encoder and VAE; 4 and 5 encode the wanted and the unwanted
    // text; 7 samples from the empty latent of 6; 8 decodes the frames, 9 joins them and 10 writes
    // the file. 49 frames at 16 per second give about 3.1 seconds.
    return json {
        { "1", knoten("UNETLoader", { { "unet_name", "wan2.1_t2v_1.3B_fp16.safetensors" }, { "weight_dtype", "default" } }) },
        { "2", knoten("CLIPLoader", { { "clip_name", "umt5_xxl_fp8_e4m3fn_scaled.safetensors" }, { "type", "wan" } }) },
        { "3", knoten("VAELoader", { { "vae_name", "wan_2.1_vae.safetensors" } }) },
        { "4", knoten("CLIPTextEncode", { { "clip", link("2", 0) }, { "text", prompt } }) },
        { "5", knoten("CLIPTextEncode", { { "clip", link("2", 0) }, { "text", texte::video_negativ } }) },
        { "6", knoten("EmptyHunyuanLatentVideo", { { "width", 480 }, { "height", 480 }, { "length", 49 }, { "batch_size", 1 } }) },
        { "7", knoten("KSampler", { { "seed", seed }, { "steps", 20 }, { "cfg", 6.0 }, { "sampler_name", "uni_pc" },
                   { "scheduler", "simple" }, { "denoise", 1.0 }, { "model", link("1", 0) }, { "positive", link("4", 0) },
                   { "negative", link("5", 0) }, { "latent_image", link("6", 0) } }) },
        { "8", knoten("VAEDecode", { { "samples", link("7", 0) }, { "vae", link("3", 0) } }) },
        { "9", knoten("CreateVideo", { { "images", link("8", 0) }, { "fps", 16 } }) },
        { "10", knoten("SaveVideo", { { "video", link("9", 0) }, { "filename_prefix", "quonda_video" }, { "format", "mp4" }, { "codec", "h264" } }) },
    };
}

Result<std::string> studio_generate_video(App& app, std::string const& prompt, std::string const& knoten_id)
{
    TRY(knoten_id_pruefen(knoten_id));
    TRY(studio_bereit(app));
    ollama_entladen();
    // All three files are required, since the graph loads each of them; a missing one is reported
    // here, before anything is submitted.
    if (!video_status(app).komplett())
        return fail(texte::videomodell_unvollstaendig);

    // Read once and passed on three times, so graph, description and submission agree on the same
    // seed.
    auto const seed = zeit_seed();
    auto const graph = text_zu_video_graph(prompt, seed);

    // Describes the job in plain values beside the graph. Nothing ties the numbers to nodes 6, 7
    // and 9: a new width there needs a new "breite" here. "startbild" is null because this command
    // starts from text alone.
    json auftrag = {
        { "art", "Text zu Video" },
        { "prompt", prompt },
        { "modell", "Wan 2.1 (1.3B)" },
        { "breite", 480 },
        { "hoehe", 480 },
        { "bilder", 49 },
        { "fps", 16 },
        { "schritte", 20 },
        { "seed", seed },
        { "startbild", nullptr },
    };
    return video_einreichen(app, graph, std::move(auftrag), knoten_id, seed);
}

} // namespace quonda_ai_lib::generation
