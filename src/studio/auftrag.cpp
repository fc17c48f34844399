// Remembering, deriving and answering the job description.
#include "auftrag.hpp"

#include "laufender_job.hpp"
#include "studio_lauf.hpp"

#include <string_view>

namespace quonda_ai_lib::studio {

namespace {

// The node under `id` when it is present (exists and is not null).
json const* knoten(json const& graph, char const* id)
{
    if (!graph.is_object())
        return nullptr;
    auto it = graph.find(id);
    if (it == graph.end() || it->is_null())
        return nullptr;
    return &*it;
}

// The node's input, copied as it stands; null where the node or the input is missing.
json eingabe(json const* node, char const* name)
{
    if (node == nullptr || !node->is_object())
        return nullptr;
    auto inputs = node->find("inputs");
    if (inputs == node->end() || !inputs->is_object())
        return nullptr;
    auto it = inputs->find(name);
    return it == inputs->end() ? json(nullptr) : *it;
}

// Removes each occurrence; the search resumes at `pos` because the rest has moved up. `teil` must
// not be empty, as an empty text would match forever.
void entfernen(std::string& text, std::string_view teil)
{
    for (auto pos = text.find(teil); pos != std::string::npos; pos = text.find(teil, pos))
        text.erase(pos, teil.size());
}

// Makes the display name from the loader node: for `UnetLoaderGGUF`, "Wan2.2-TI2V-5B-Q4_K_M.gguf"
// becomes "Wan 2.2 Q4_K_M". A checkpoint loader gets a fixed name without a look at its file, and
// a missing node ends at "?".
std::string modell_aus(json const* lader)
{
    json klasse = lader != nullptr && lader->is_object() && lader->contains("class_type") ? lader->at("class_type")
                                                                                          : json(nullptr);
    json const datei = eingabe(lader, "unet_name");
    if (klasse == "UnetLoaderGGUF") {
        std::string name = datei.is_string() ? datei.get<std::string>() : std::string();
        entfernen(name, "Wan2.2-TI2V-5B-");
        entfernen(name, ".gguf");
        return "Wan 2.2 " + name;
    }
    if (klasse == "CheckpointLoaderSimple")
        return "LTX-Video 2B (distilled)";
    if (!datei.is_string())
        return "?";
    std::string name = datei.get<std::string>();
    entfernen(name, ".safetensors");
    return name;
}

std::optional<std::string> prompt_id_von(std::optional<json> const& auftrag)
{
    if (!auftrag || !auftrag->is_object())
        return std::nullopt;
    auto it = auftrag->find("prompt_id");
    if (it == auftrag->end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

// The two values are stored one after the other, each under its own lock, so a reader in between
// can see the new graph beside the old description. Both are in place before the event goes out.
void auftrag_merken(App& app, json auftrag, json const& graph)
{
    LETZTER_GRAPH.setzen(graph);
    LETZTER_AUFTRAG.setzen(auftrag);
    (void)app.emit("studio-auftrag", auftrag);
}

json auftrag_aus_graph(std::string const& prompt_id, json const& graph)
{
    // The size comes from node "11" if the graph has it, else from node "6"; with neither, width,
    // height and length become null.
    json const* groesse = knoten(graph, "11");
    if (groesse == nullptr)
        groesse = knoten(graph, "6");
    json const* sampler = knoten(graph, "7");
    json const* planer = knoten(graph, "15");
    json seed = eingabe(sampler, "seed");
    // Samplers name this input differently, so "noise_seed" is tried when "seed" is missing or
    // null.
    if (seed.is_null())
        seed = eingabe(sampler, "noise_seed");

    json auftrag = json::object();
    auftrag["prompt_id"] = prompt_id;
    auftrag["art"] = knoten(graph, "12") != nullptr ? "Bild zu Video" : "Text zu Video";
    auftrag["prompt"] = eingabe(knoten(graph, "4"), "text");
    auftrag["modell"] = modell_aus(knoten(graph, "1"));
    auftrag["breite"] = eingabe(groesse, "width");
    auftrag["hoehe"] = eingabe(groesse, "height");
    auftrag["bilder"] = eingabe(groesse, "length");
    auftrag["fps"] = eingabe(knoten(graph, "9"), "fps");
    // Where node "15" exists it supplies the steps, even if its input is missing; the sampler is
    // asked only without that node.
    auftrag["schritte"] = eingabe(planer != nullptr ? planer : sampler, "steps");
    auftrag["seed"] = std::move(seed);
    auftrag["startbild"] = eingabe(knoten(graph, "12"), "image");
    auftrag["beginn"] = 0;
    return auftrag;
}

Result<json> studio_auftrag(App& app)
{
    auto laufend = laufender_graph();
    if (!laufend)
        return LETZTER_AUFTRAG.lesen().value_or(json(nullptr));

    // With nothing remembered the id is `nullopt`, which differs from every string, so that case
    // also starts the watching.
    if (prompt_id_von(LETZTER_AUFTRAG.lesen()) != laufend->prompt_id)
        laufenden_job_beobachten(app, laufend->prompt_id, laufend->graph);
    else
        letzte_meldung_wiederholen(app, laufend->prompt_id);

    // Read afresh, since the value may have been set since the comparison above. A matching id
    // proves that `gemerkt` holds a value; otherwise the description is built from the graph and
    // returned without being stored here.
    auto gemerkt = LETZTER_AUFTRAG.lesen();
    if (prompt_id_von(gemerkt) == laufend->prompt_id)
        return *gemerkt;
    return auftrag_aus_graph(laufend->prompt_id, laufend->graph);
}

} // namespace quonda_ai_lib::studio
