// Sound clips: the two-part model check, the clip length and the Stable Audio graph.
#include "ton.hpp"

#include "pipeline.hpp"
#include "texte.hpp"

#include "engines/ollama/entladen.hpp"
#include "studio/backend.hpp"
#include "studio/modelle.hpp"
#include "studio/umgebung.hpp"

#include "core/text_format.hpp"

#include <algorithm>
#include <filesystem>

namespace quonda_ai_lib::generation {

namespace fs = std::filesystem;

namespace {

// Builds a fixed node graph for a sound clip and drives it through the shared pipeline to a stored
// MP3. The node id and the running backend are checked first, then the chat models are unloaded,
// then checkpoint and text encoder are looked for, and only then is the job submitted. The seed is
// read from the clock once and goes into the graph, the client id and the file name. Links in the
// graph name their source by node id, so renumbering a node means changing each link to it.
json verbindung(char const* knoten, int ausgang)
{
    return json::array({ knoten, ausgang });
}

} // namespace

double ton_sekunden(std::optional<double> wunsch)
{
    // No wish gives 10, a wish of 0.2 gives 1, 60 gives 47, and 12.5 stays 12.5.
    return std::clamp(wunsch.value_or(10.0), 1.0, 47.0);
}

json ton_graph(std::string const& modell, std::string const& prompt, double sekunden, std::uint64_t seed)
{
    // Nodes 4 and 10 load the checkpoint and the text encoder, 6 and 7 encode the texts, and 5
    // makes the empty latent of the wanted length. Node 3 samples from these, 8 decodes the result
    // and 9 writes the MP3.
    json graph = json::object();
    graph["3"] = { { "class_type", "KSampler" },
        { "inputs",
            { { "seed", seed }, { "steps", 50 }, { "cfg", 6.5 }, { "sampler_name", "dpmpp_3m_sde" },
                { "scheduler", "exponential" }, { "denoise", 1.0 }, { "model", verbindung("4", 0) },
                { "positive", verbindung("6", 0) }, { "negative", verbindung("7", 0) },
                { "latent_image", verbindung("5", 0) } } } };
    graph["4"] = { { "class_type", "CheckpointLoaderSimple" }, { "inputs", { { "ckpt_name", modell } } } };
    graph["5"] = { { "class_type", "EmptyLatentAudio" }, { "inputs", { { "seconds", sekunden }, { "batch_size", 1 } } } };
    // The encoder comes from node 10, not from the checkpoint in node 4. That is why
    // `audio_clip_ready` must look for the same file name that node 10 loads.
    graph["6"] = { { "class_type", "CLIPTextEncode" }, { "inputs", { { "clip", verbindung("10", 0) }, { "text", prompt } } } };
    graph["7"] = { { "class_type", "CLIPTextEncode" }, { "inputs", { { "clip", verbindung("10", 0) }, { "text", "" } } } };
    // Output 2 of the checkpoint loader is its VAE; output 0, used by the sampler, is the model.
    graph["8"] = { { "class_type", "VAEDecodeAudio" },
        { "inputs", { { "samples", verbindung("3", 0) }, { "vae", verbindung("4", 2) } } } };
    // The prefix only names the backend's own file. The copy in the profile is named after the
    // seed.
    graph["9"] = { { "class_type", "SaveAudioMP3" },
        { "inputs", { { "audio", verbindung("8", 0) }, { "filename_prefix", "quonda_audio" }, { "quality", "V0" } } } };
    graph["10"] = { { "class_type", "CLIPLoader" },
        { "inputs", { { "clip_name", "t5_base.safetensors" }, { "type", "stable_audio" }, { "device", "default" } } } };
    return graph;
}

bool audio_clip_ready(App& app)
{
    auto const studio = studio::studio_dir(app);
    if (!studio)
        return false;
    std::error_code fehler;
    return fs::is_regular_file(*studio / "ComfyUI" / "models" / "text_encoders" / "t5_base.safetensors", fehler);
}

Result<std::string> studio_generate_audio(
    App& app, std::string const& prompt, std::string const& knoten_id, std::optional<double> sekunden)
{
    TRY(knoten_id_pruefen(knoten_id));
    TRY(studio_bereit(app));
    // Placed after the status check, so that a stopped Studio does not cost the user the loaded
    // chat models.
    ollama_entladen();

    auto modell = studio::active_audio_model(app);
    if (!modell)
        return fail(texte::kein_tonmodell);
    if (!audio_clip_ready(app))
        return fail(texte::text_encoder_fehlt);

    auto const seed = zeit_seed();
    auto const graph = ton_graph(*modell, prompt, ton_sekunden(sekunden), seed);

    auto const einstellungen = generierungs_einstellungen();
    auto anfrage = TRY(StudioAnfrage::oeffnen(einstellungen.ton_zeitlimit));
    auto const job = TRY(anfrage.einreichen(graph, client_id(seed)));
    // The key must match the list under which the save node reports its file. With a wrong key no
    // poll would find an output, and a successful job would end in the time-out text.
    auto const ausgabe = TRY(anfrage.warten(job,
        Warten {
            .abfragen = einstellungen.ton_abfragen,
            .ausgabe_schluessel = "audio",
            .zeitueberschreitung = texte::ton_zeitueberschreitung,
            .fehler = [](json const& eintrag) {
                return format_text(texte::ton_fehler, { studio::studio_fehlertext(eintrag) });
            },
        }));
    auto const bytes = TRY(anfrage.holen(ausgabe));
    // Seed 123 gives "audio_123.mp3" in the node's media folder. Clips with other seeds stay
    // beside it; an equal seed for the same node replaces the file.
    return ergebnis_speichern(
        app, fs::path("media") / knoten_id, format_text("audio_{}.mp3", { std::to_string(seed) }), bytes);
}

} // namespace quonda_ai_lib::generation
