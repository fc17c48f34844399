// Video with Wan 2.2 (TI2V 5B).
#include "video_i2v.hpp"

#include "bildmasse.hpp"
#include "pipeline.hpp"
#include "video_texte.hpp"
#include "video_warten.hpp"

#include "engines/ollama/entladen.hpp"
#include "studio/umgebung.hpp"
#include "studio/video_modelle.hpp"

#include "core/error_text.hpp"
#include "core/file_names.hpp"
#include "core/regular_file.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"

namespace quonda_ai_lib::generation {

namespace fs = std::filesystem;

namespace {

json knoten(char const* klasse, json inputs)
{
    return json { { "class_type", klasse }, { "inputs", std::move(inputs) } };
}

json link(char const* knoten_id, int ausgang)
{
    // ComfyUI reads a two-element array as a connection: the source node's id, then the index of
    // that node's output. link("3", 0) gives ["3", 0], the first output of node "3".
    return json::array({ knoten_id, ausgang });
}

std::string ascii_klein(std::string text)
{
    // Only the bytes A to Z change, whatever the locale, so the bytes of multi-byte UTF-8
    // characters pass through untouched.
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

void entfernen(std::string& text, std::string_view teil)
{
    // Removes every occurrence; the search goes on at the place of the last cut. `teil` must not
    // be empty: an empty text is found at once and erases nothing, so the loop would not end.
    for (auto pos = text.find(teil); pos != std::string::npos; pos = text.find(teil, pos))
        text.erase(pos, teil.size());
}

} // namespace

VideoGroesse video_groesse(VideoFormate const& formate, std::optional<std::pair<std::uint32_t, std::uint32_t>> masse)
{
    if (!masse)
        return formate.ohne_bild;
    auto const w = static_cast<double>(masse->first);
    auto const h = static_cast<double>(masse->second);
    // The two tests cannot both hold, and what passes neither is square. With wan22_formate a
    // 1920x1080 picture gives 1920 > 1296 and so 832x480; 1100x1000 fails both (1100 against 1200,
    // 1000 against 1320) and gets 640x640.
    if (w > 1.2 * h)
        return formate.quer;
    if (h > 1.2 * w)
        return formate.hoch;
    return formate.quadrat;
}

Result<void> startbild_pruefen(std::string_view startbild)
{
    std::error_code fehler;
    // The overload with an error code answers false instead of throwing, so a path that cannot be
    // examined ends in the same message as a missing one.
    if (!path_text_whole(startbild) || !fs::is_regular_file(fs::path(startbild), fehler))
        return fail(texte::startbild_fehlt);
    return {};
}

Result<std::string> startbild_kopieren(App& app, fs::path const& startbild, std::uint64_t seed)
{
    std::error_code fehler;
    // Checked here as well, so the copy does not depend on an earlier check by the caller, and a
    // picture that has vanished since then is still refused with the same text.
    TRY(startbild_pruefen(startbild.native()));
    // NB: ASCII lower-casing: the extensions the backend reads are ASCII.
    std::string endung = "png";
    // An extension that the lossy conversion would alter is not valid UTF-8. It keeps "png",
    // because the name goes into the JSON graph as text.
    if (auto gelesen = file_extension(startbild); gelesen && utf8_lossy(*gelesen) == *gelesen)
        endung = ascii_klein(*gelesen);
    auto const eingang = TRY(studio::studio_dir(app)) / "ComfyUI" / "input";
    // A folder that is already there is no error; only a real failure sets `fehler`.
    fs::create_directories(eingang, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    auto const name = format_text("quonda_video_start_{}.{}", { std::to_string(seed), endung });
    // The name depends on seed and extension alone, so a copy left by the same seed would make
    // this step fail if overwriting were not allowed.
    fs::copy_file(startbild, eingang / name, fs::copy_options::overwrite_existing, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    return name;
}

json wan22_graph(std::pair<json, json> const& lader, std::string const& prompt, std::uint64_t seed, VideoGroesse groesse,
    std::optional<std::string> const& startbild)
{
    // "start_image" points at node "12", which is added below under the same condition. The two
    // must stay together, or the link would name a node that is not in the graph.
    json latent = { { "vae", link("3", 0) }, { "width", groesse.breite }, { "height", groesse.hoehe }, { "length", 49 },
        { "batch_size", 1 } };
    if (startbild)
        latent["start_image"] = link("12", 0);
    // The links, not the order or the numbers of the nodes, decide what runs when: texts "4" and
    // "5", model "6" and latent "11" meet in sampler "7"; its result is decoded in "8", joined to
    // a video in "9" and saved by "10".
    json graph = {
        { "1", lader.first },
        { "2", lader.second },
        { "3", knoten("VAELoader", { { "vae_name", "wan2.2_vae.safetensors" } }) },
        { "4", knoten("CLIPTextEncode", { { "clip", link("2", 0) }, { "text", prompt } }) },
        { "5", knoten("CLIPTextEncode", { { "clip", link("2", 0) }, { "text", texte::video_negativ } }) },
        { "6", knoten("ModelSamplingSD3", { { "model", link("1", 0) }, { "shift", 8.0 } }) },
        { "11", knoten("Wan22ImageToVideoLatent", std::move(latent)) },
        { "7", knoten("KSampler", { { "model", link("6", 0) }, { "seed", seed }, { "steps", 20 }, { "cfg", 5.0 },
                   { "sampler_name", "uni_pc" }, { "scheduler", "simple" }, { "denoise", 1.0 }, { "positive", link("4", 0) },
                   { "negative", link("5", 0) }, { "latent_image", link("11", 0) } }) },
        { "8", knoten("VAEDecode", { { "samples", link("7", 0) }, { "vae", link("3", 0) } }) },
        { "9", knoten("CreateVideo", { { "images", link("8", 0) }, { "fps", 16 } }) },
        { "10", knoten("SaveVideo", { { "video", link("9", 0) }, { "filename_prefix", "quonda_video" }, { "format", "mp4" }, { "codec", "h264" } }) },
    };
    if (startbild)
        graph["12"] = knoten("LoadImage", { { "image", *startbild } });
    return graph;
}

std::string wan22_modell(json const& lader)
{
    std::string stufe = "fp16";
    // Only the GGUF loader carries the variant in its file name; every other loader class is
    // reported as fp16. "Wan2.2-TI2V-5B-Q5_K_M.gguf" loses its prefix and its ending and becomes
    // "Wan 2.2 Q5_K_M".
    if (lader.value("class_type", "") == "UnetLoaderGGUF") {
        auto const name = lader.at("inputs").find("unet_name");
        // A missing or non-text "unet_name" leaves the variant empty rather than throwing; a GGUF
        // node without "inputs" does throw, through at().
        stufe = name != lader.at("inputs").end() && name->is_string() ? name->get<std::string>() : std::string();
        entfernen(stufe, "Wan2.2-TI2V-5B-");
        entfernen(stufe, ".gguf");
    }
    return format_text("Wan 2.2 {}", { stufe });
}

Result<std::string> studio_generate_video_i2v(App& app, std::string const& prompt, std::string const& knoten_id,
    std::optional<std::string> const& startbild, std::optional<std::string> const& stufe)
{
    TRY(knoten_id_pruefen(knoten_id));
    TRY(studio_bereit(app));
    ollama_entladen();
    auto const lader = studio::wan22_lader(app, stufe);
    if (!lader)
        return fail(texte::wan22_unvollstaendig);

    // One seed ties the run together: it drives the sampler, names the picture's copy and the
    // stored video, and forms the client id.
    auto const seed = zeit_seed();
    // Must come before bildmasse is given the path, so that a folder or a pipe is refused first.
    if (startbild)
        TRY(startbild_pruefen(*startbild));
    auto const groesse = video_groesse(wan22_formate, startbild ? bildmasse(*startbild) : std::nullopt);
    std::optional<std::string> kopie;
    // The copy has to exist before the graph is submitted, since node "12" refers to it by name.
    // If copying fails, nothing is submitted.
    if (startbild)
        kopie = TRY(startbild_kopieren(app, *startbild, seed));
    auto const graph = wan22_graph(*lader, prompt, seed, groesse, kopie);


    // The job's description repeats the graph's fixed numbers by hand: 49 frames, 16 per second
    // (about 3 seconds) and 20 steps. A change in wan22_graph has to be made here too. "prompt_id"
    // and "beginn" are added by video_einreichen.
    json auftrag = {
        { "art", startbild ? "Bild zu Video" : "Text zu Video" },
        { "prompt", prompt },
        { "modell", wan22_modell(lader->first) },
        { "breite", groesse.breite },
        { "hoehe", groesse.hoehe },
        { "bilder", 49 },
        { "fps", 16 },
        { "schritte", 20 },
        { "seed", seed },
        { "startbild", kopie ? json(*kopie) : json(nullptr) },
    };
    return video_einreichen(app, graph, std::move(auftrag), knoten_id, seed);
}

} // namespace quonda_ai_lib::generation
