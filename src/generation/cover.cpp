// Cover pictures: the two model families' graphs, the copy of a source picture into the backend's input
// folder, and the backend's restart when it lost its connection in an earlier session.
#include "cover.hpp"

#include "pipeline.hpp"
#include "texte.hpp"

#include "engines/ollama/entladen.hpp"
#include "studio/backend.hpp"
#include "studio/modelle.hpp"
#include "studio/studio_proc.hpp"
#include "studio/umgebung.hpp"

#include "core/error_text.hpp"
#include "core/regular_file.hpp"
#include "core/file_names.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace quonda_ai_lib::generation {

namespace fs = std::filesystem;

namespace {

// Used on its own when there is no wish, otherwise as the beginning of the negative text.
constexpr char const* standard_negativ = "text, watermark, blurry, low quality";

std::string ascii_klein(std::string text)
{
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A link in the backend's graph format: the id of the source node and the index of its output. For
// the checkpoint loader "4", output 0 is the model, 1 the text encoder and 2 the VAE.
json verbindung(char const* knoten, int ausgang)
{
    return json::array({ knoten, ausgang });
}

// Copies the source picture into the backend's input folder as "quonda_src_{stamp}.{ext}"; answers that name.
Result<std::string> quelle_kopieren(App& app, fs::path const& quelle, std::uint64_t stempel)
{
    // Passing an error code keeps the filesystem calls from throwing; a source that cannot be
    // examined counts as not a regular file and gets the same answer as a missing one.
    std::error_code fehler;
    if (!path_text_whole(quelle.native()) || !fs::is_regular_file(quelle, fehler))
        return fail(texte::ausgangsbild_fehlt);
    // NB: ASCII lower-casing: the extensions the backend reads are ASCII.
    std::string endung = "png";
    // The extension is taken over only if it is valid UTF-8, that is, if the lossy conversion
    // leaves it unchanged; otherwise "png" stays. "JPG" becomes "jpg".
    if (auto gelesen = file_extension(quelle); gelesen && utf8_lossy(*gelesen) == *gelesen)
        endung = ascii_klein(*gelesen);
    auto const eingang = TRY(studio::studio_dir(app)) / "ComfyUI" / "input";
    // An existing folder is no error here; only a real failure sets `fehler`.
    fs::create_directories(eingang, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    auto const name = format_text("quonda_src_{}.{}", { std::to_string(stempel), endung });
    fs::copy_file(quelle, eingang / name, fs::copy_options::overwrite_existing, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    return name;
}

// The answer for a failed job; a broken pipe means a backend left from an earlier session lost its output,
// and it is started afresh.
std::string bild_fehler(App& app, json const& eintrag)
{
    auto const beschreibung = studio::studio_fehlertext(eintrag);
    // Any other failure is reported with its description and leaves the backend running.
    if (beschreibung.find("BrokenPipe") == std::string::npos)
        return format_text(texte::bild_fehler, { beschreibung });
    // Stop comes before start so that the old process is gone first, including one this session
    // does not own; the pause lies between. The results are dropped because the answer is the same
    // either way. The failed job is not submitted again: the user has to repeat the request.
    auto& proc = app.managed<StudioProc>();
    (void)studio::studio_stop(proc);
    (void)studio::studio_waise_beenden();
    std::this_thread::sleep_for(generierungs_einstellungen().neustart_pause);
    (void)studio::studio_start(app, proc);
    return texte::bild_neustart;
}

} // namespace

bool ist_flux(std::string_view modell)
{
    // A plain substring search: "MyFlux.safetensors" counts as well. The result selects sampler
    // settings, latent type and default strength, so a renamed model file can change family.
    return ascii_klein(std::string(modell)).find("flux") != std::string::npos;
}

std::string cover_negativ(std::optional<std::string> const& negativ)
{
    auto const wunsch = negativ ? trim_white_space(*negativ) : std::string_view();
    // A wish of nothing but white space counts as none, so no dangling comma is appended.
    if (wunsch.empty())
        return standard_negativ;
    return std::string(standard_negativ) + ", " + std::string(wunsch);
}

double cover_staerke(std::optional<double> staerke, bool flux)
{
    // The defaults pass through the clamp too. A wish of 0.05 becomes 0.2, and 1.0 becomes 0.95,
    // so some of the source picture's influence remains.
    return std::clamp(staerke.value_or(flux ? 0.65 : 0.55), 0.2, 0.95);
}

json cover_graph(CoverWahl const& wahl)
{
    bool const flux = ist_flux(wahl.modell);
    // Both sizes are multiples of 64 with the same area, only turned; nodes "5" and "11" must use
    // the same pair.
    int const breite = wahl.hochformat ? 640 : 896;
    int const hoehe = wahl.hochformat ? 896 : 640;

    // The keys are node ids that the links refer to, so renumbering a node means changing each
    // `verbindung` that names it.
    json graph = json::object();
    // Set up for text to image: full denoise from the empty latent of node "5". The image-to-image
    // branch below overwrites exactly these two inputs.
    graph["3"] = { { "class_type", "KSampler" },
        { "inputs",
            { { "seed", wahl.seed }, { "steps", flux ? 4 : 6 }, { "cfg", flux ? 1.0 : 1.5 },
                { "sampler_name", flux ? "euler" : "euler_ancestral" }, { "scheduler", flux ? "simple" : "normal" },
                { "denoise", 1.0 }, { "model", verbindung("4", 0) }, { "positive", verbindung("6", 0) },
                { "negative", verbindung("7", 0) }, { "latent_image", verbindung("5", 0) } } } };
    graph["4"] = { { "class_type", "CheckpointLoaderSimple" }, { "inputs", { { "ckpt_name", wahl.modell } } } };
    // Flux works on 16-channel latents, which the SD3 node supplies; the plain node makes
    // 4-channel ones.
    graph["5"] = { { "class_type", flux ? "EmptySD3LatentImage" : "EmptyLatentImage" },
        { "inputs", { { "width", breite }, { "height", hoehe }, { "batch_size", 1 } } } };
    graph["6"] = { { "class_type", "CLIPTextEncode" }, { "inputs", { { "clip", verbindung("4", 1) }, { "text", wahl.prompt } } } };
    // At a cfg of 1.0 the negative text has no effect, so flux gets an empty one; the node stays
    // because the sampler requires the input.
    graph["7"] = { { "class_type", "CLIPTextEncode" },
        { "inputs", { { "clip", verbindung("4", 1) }, { "text", flux ? std::string() : wahl.negativ } } } };
    graph["8"] = { { "class_type", "VAEDecode" },
        { "inputs", { { "samples", verbindung("3", 0) }, { "vae", verbindung("4", 2) } } } };
    graph["9"] = { { "class_type", "SaveImage" },
        { "inputs", { { "images", verbindung("8", 0) }, { "filename_prefix", "quonda_cover" } } } };

    if (wahl.quelle) {
        graph["10"] = { { "class_type", "LoadImage" }, { "inputs", { { "image", *wahl.quelle } } } };
        // Scaled to fill the target size, with the overhang cropped evenly, so the source's own
        // proportions do not decide the size of the cover.
        graph["11"] = { { "class_type", "ImageScale" },
            { "inputs",
                { { "image", verbindung("10", 0) }, { "upscale_method", "lanczos" }, { "width", breite },
                    { "height", hoehe }, { "crop", "center" } } } };
        graph["12"] = { { "class_type", "VAEEncode" },
            { "inputs", { { "pixels", verbindung("11", 0) }, { "vae", verbindung("4", 2) } } } };
        // Node "5" stays in the graph unlinked; the sampler now starts from the encoded source
        // picture.
        graph["3"]["inputs"]["latent_image"] = verbindung("12", 0);
        graph["3"]["inputs"]["denoise"] = cover_staerke(wahl.staerke, flux);
    }
    return graph;
}

Result<std::string> studio_generate_cover(App& app, std::string const& prompt, std::string const& knoten_id,
    std::optional<std::string> const& quelle, std::optional<double> staerke, std::optional<bool> hochformat,
    std::optional<std::string> const& negativ, std::optional<std::uint64_t> seed)
{
    // Checked before anything else because the id becomes part of the file name at the end.
    TRY(knoten_id_pruefen(knoten_id));
    auto const status = TRY(studio_bereit(app));
    ollama_entladen();

    CoverWahl wahl { .prompt = prompt, .negativ = cover_negativ(negativ), .hochformat = hochformat.value_or(false) };
    // The user's chosen model goes before the one the status reports; with neither, the call ends
    // before anything is copied or submitted.
    if (auto gewaehlt = studio::active_image_model(app))
        wahl.modell = std::move(*gewaehlt);
    else if (status.model)
        wahl.modell = *status.model;
    else
        return fail(texte::kein_bildmodell);

    wahl.seed = seed.value_or(zeit_seed());
    // Separate from the seed: a repeated request with a fixed seed still gets a new file name. The
    // source copy and the finished cover share this stamp.
    auto const stempel = zeit_seed();
    if (quelle) {
        // LoadImage finds pictures by name in the backend's input folder, so the graph gets the
        // copy's name and not the user's path.
        wahl.quelle = TRY(quelle_kopieren(app, fs::path(*quelle), stempel));
        wahl.staerke = staerke;
    }
    auto const graph = cover_graph(wahl);

    auto const einstellungen = generierungs_einstellungen();
    auto anfrage = TRY(StudioAnfrage::oeffnen(einstellungen.bild_zeitlimit));
    auto const job = TRY(anfrage.einreichen(graph, client_id(wahl.seed)));
    // Waits for the job's "images" output, which node "9" produces. The callback holds `app` by
    // reference and is used only during this wait; it may restart the backend.
    auto const ausgabe = TRY(anfrage.warten(job,
        Warten {
            .abfragen = einstellungen.bild_abfragen,
            .ausgabe_schluessel = "images",
            .zeitueberschreitung = texte::bild_zeitueberschreitung,
            .fehler = [&app](json const& eintrag) { return bild_fehler(app, eintrag); },
        }));
    auto const bytes = TRY(anfrage.holen(ausgabe));
    return ergebnis_speichern(app, "covers", format_text("{}-{}.png", { knoten_id, std::to_string(stempel) }), bytes);
}

} // namespace quonda_ai_lib::generation
