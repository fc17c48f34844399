// Video with LTX-Video 2B (distilled).
#include "video_ltx.hpp"

#include "bildmasse.hpp"
#include "pipeline.hpp"
#include "video_warten.hpp"

#include "engines/ollama/entladen.hpp"
#include "studio/video_modelle.hpp"

#include "core/utf8.hpp"

namespace quonda_ai_lib::generation {

namespace {

json knoten(char const* klasse, json inputs)
{
    return json { { "class_type", klasse }, { "inputs", std::move(inputs) } };
}

json link(char const* knoten_id, int ausgang)
{
    return json::array({ knoten_id, ausgang });
}

} // namespace

std::string ltx_modelltext(std::string const& prompt, std::optional<std::string> const& modell_prompt)
{
    if (modell_prompt) {
        // A model text of nothing but white space counts as none: "  " with the description
        // "Katze" gives "Katze".
        if (auto const text = trim_white_space(*modell_prompt); !text.empty())
            return std::string(text);
    }
    if (!trim_white_space(prompt).empty())
        return prompt;
    return texte::ltx_bewegung;
}

json ltx_graph(std::string const& modelltext, std::uint64_t seed, VideoGroesse groesse, std::optional<std::string> const& startbild)
{
    // Starts as the text-to-video graph. The checkpoint in node "1" also supplies the VAE as its
    // output 2, hence link("1", 2) and no VAE loader; the text encoder comes from a file of its
    // own through node "2". Length 97 at 25 frames per second makes about 3.9 seconds.
    json graph = {
        { "1", knoten("CheckpointLoaderSimple", { { "ckpt_name", "ltxv-2b-0.9.6-distilled-04-25.safetensors" } }) },
        { "2", knoten("CLIPLoaderGGUF", { { "clip_name", "t5-v1_1-xxl-encoder-Q5_K_M.gguf" }, { "type", "ltxv" } }) },
        { "4", knoten("CLIPTextEncode", { { "clip", link("2", 0) }, { "text", modelltext } }) },
        { "5", knoten("CLIPTextEncode", { { "clip", link("2", 0) }, { "text", texte::ltx_negativ } }) },
        { "11", knoten("EmptyLTXVLatentVideo", { { "width", groesse.breite }, { "height", groesse.hoehe }, { "length", 97 }, { "batch_size", 1 } }) },
        { "13", knoten("LTXVConditioning", { { "positive", link("4", 0) }, { "negative", link("5", 0) }, { "frame_rate", 25.0 } }) },
        { "14", knoten("KSamplerSelect", { { "sampler_name", "euler" } }) },
        { "15", knoten("LTXVScheduler", { { "steps", 8 }, { "max_shift", 2.05 }, { "base_shift", 0.95 }, { "stretch", true },
                    { "terminal", 0.1 }, { "latent", link("11", 0) } }) },
        { "7", knoten("SamplerCustom", { { "model", link("1", 0) }, { "add_noise", true }, { "noise_seed", seed }, { "cfg", 1.0 },
                   { "positive", link("13", 0) }, { "negative", link("13", 1) }, { "sampler", link("14", 0) },
                   { "sigmas", link("15", 0) }, { "latent_image", link("11", 0) } }) },
        { "8", knoten("VAEDecode", { { "samples", link("7", 0) }, { "vae", link("1", 2) } }) },
        { "9", knoten("CreateVideo", { { "images", link("8", 0) }, { "fps", 25 } }) },
        { "10", knoten("SaveVideo", { { "video", link("9", 0) }, { "filename_prefix", "quonda_video" }, { "format", "mp4" }, { "codec", "h264" } }) },
    };
    // With a picture, node "11" is replaced by one whose outputs are positive, negative and
    // latent, in this order. The latent thus moves from output 0 to output 2, and each input that
    // read it has to be relinked; one left at 0 would receive the positive conditioning instead.
    if (startbild) {
        graph["12"] = knoten("LoadImage", { { "image", *startbild } });
        // Reads the encoded texts straight from "4" and "5", not from "13": node "13" takes its
        // inputs from here, so a link to it would close a circle. The length must match the one in
        // the node it replaces.
        graph["11"] = knoten("LTXVImgToVideo",
            { { "positive", link("4", 0) }, { "negative", link("5", 0) }, { "vae", link("1", 2) }, { "image", link("12", 0) },
                { "width", groesse.breite }, { "height", groesse.hoehe }, { "length", 97 }, { "batch_size", 1 }, { "strength", 1.0 } });
        // The conditioning now runs from "4" and "5" through "11" to "13", where the frame rate is
        // added, and on to the sampler, whose own links to "13" stay as they are.
        graph["13"]["inputs"]["positive"] = link("11", 0);
        graph["13"]["inputs"]["negative"] = link("11", 1);
        // The scheduler and the sampler must be given the same latent, as in the text-only graph,
        // so both links change together.
        graph["15"]["inputs"]["latent"] = link("11", 2);
        graph["7"]["inputs"]["latent_image"] = link("11", 2);
    }
    return graph;
}

Result<std::string> studio_generate_video_ltx(App& app, std::string const& prompt, std::string const& knoten_id,
    std::optional<std::string> const& startbild, std::optional<std::string> const& modell_prompt)
{
    TRY(knoten_id_pruefen(knoten_id));
    TRY(studio_bereit(app));
    auto const teile = studio::ltx_status(app);
    // Two parts are enough, because the graph loads just two model files: the checkpoint, with its
    // VAE, and the text encoder.
    if (!teile.unet || !teile.clip)
        return fail(texte::ltx_unvollstaendig);
    // Comes after the check, so a refusal for missing files does not touch Ollama.
    ollama_entladen();

    auto const seed = zeit_seed();
    if (startbild)
        TRY(startbild_pruefen(*startbild));
    // A 1080x1920 picture gives 1920 > 1296 and so 384x704. Without a picture, or when its size
    // cannot be read, the video has the landscape size 704x384.
    auto const groesse = video_groesse(ltx_formate, startbild ? bildmasse(*startbild) : std::nullopt);
    auto const modelltext = ltx_modelltext(prompt, modell_prompt);
    std::optional<std::string> kopie;
    // Copied under the seed's name before the graph is built; ltx_graph gets that name, not the
    // user's path, and its absence selects the text-only graph.
    if (startbild)
        kopie = TRY(startbild_kopieren(app, *startbild, seed));
    auto const graph = ltx_graph(modelltext, seed, groesse, kopie);


    // Frames, rate and steps repeat the numbers in ltx_graph and have to change with them; there
    // 97 stands in both forms of node "11", and the rate in "13" and "9".
    json auftrag = {
        { "art", startbild ? "Bild zu Video" : "Text zu Video" },
        { "prompt", prompt },
        { "modell_prompt", modelltext == prompt ? json(nullptr) : json(modelltext) },
        { "modell", "LTX-Video 2B (distilled)" },
        { "breite", groesse.breite },
        { "hoehe", groesse.hoehe },
        { "bilder", 97 },
        { "fps", 25 },
        { "schritte", 8 },
        { "seed", seed },
        { "startbild", kopie ? json(*kopie) : json(nullptr) },
    };
    return video_einreichen(app, graph, std::move(auftrag), knoten_id, seed);
}

} // namespace quonda_ai_lib::generation
