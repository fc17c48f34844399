// The search through the history and the stored copy of the video.
#include "letztes_video.hpp"

#include "pipeline.hpp"

#include "core/http_client.hpp"
#include "core/unix_time.hpp"

#include <filesystem>
#include <limits>

namespace quonda_ai_lib::generation {

namespace {

constexpr std::chrono::milliseconds abruf_zeitlimit { 30000 };

// An entry's "prompt" is an array with the queue number at index 0 and the graph at index 2.
// Anything malformed yields 0, so such an entry loses to one with a positive number.
std::int64_t queue_nummer(json const& eintrag)
{
    if (!eintrag.is_object() || !eintrag.contains("prompt"))
        return 0;
    auto const& prompt = eintrag["prompt"];
    if (!prompt.is_array() || prompt.empty())
        return 0;
    auto const& nummer = prompt[0];
    // Unsigned is tested first because `is_number_integer` is true for it as well. A value beyond
    // the signed range becomes 0 instead of wrapping to a negative number.
    if (nummer.is_number_unsigned())
        return nummer.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? static_cast<std::int64_t>(nummer.get<std::uint64_t>())
            : 0;
    return nummer.is_number_integer() ? nummer.get<std::int64_t>() : 0;
}

std::string text_von(json const& eintrag)
{
    // NB: `operator[]` on a constant object with a missing key is undefined behaviour; entries come from the
    // backend and need not have a "prompt".
    auto const gefunden = eintrag.is_object() ? eintrag.find("prompt") : eintrag.end();
    if (gefunden == eintrag.end())
        return {};
    auto const& prompt = *gefunden;
    if (!prompt.is_array() || prompt.size() < 3 || !prompt[2].is_object())
        return {};
    // Returns the first non-empty text in iteration order. A "text" that is a link to another node
    // is an array, not a string, and is passed over.
    for (auto const& [_, knoten] : prompt[2].items()) {
        // The null default makes a missing "class_type" compare unequal instead of throwing.
        if (!knoten.is_object() || knoten.value("class_type", json()) != "CLIPTextEncode")
            continue;
        auto const inputs = knoten.value("inputs", json());
        if (inputs.is_object() && inputs.contains("text") && inputs["text"].is_string() && !inputs["text"].get<std::string>().empty())
            return inputs["text"].get<std::string>();
    }
    return {};
}

std::string text_oder(json const& datei, char const* name, char const* sonst)
{
    // A non-object, a missing key and a value of another type all give `sonst`, so odd backend
    // data cannot throw here.
    return datei.is_object() && datei.contains(name) && datei[name].is_string() ? datei[name].get<std::string>() : sonst;
}

} // namespace

ordered_json LetztesVideo::to_json() const
{
    ordered_json out = ordered_json::object();
    out["path"] = path;
    out["prompt"] = prompt;
    return out;
}

std::optional<VideoKandidat> neuestes_video(json const& history)
{
    std::optional<VideoKandidat> kandidat;
    // The whole history is scanned and the queue number decides, so the order of the entries does
    // not matter.
    for (auto const& [_, eintrag] : history.items()) {
        auto const nummer = queue_nummer(eintrag);
        if (!eintrag.is_object() || !eintrag.contains("outputs") || !eintrag["outputs"].is_object())
            continue;
        for (auto const& [__, ausgabe] : eintrag["outputs"].items()) {
            if (!ausgabe.is_object())
                continue;
            auto const animiert = ausgabe.value("animated", json());
            auto const bilder = ausgabe.value("images", json());
            // A video output is listed under "images" like a still; what sets it apart is
            // "animated" with true as its first element.
            if (!animiert.is_array() || animiert.empty() || animiert[0] != true || !bilder.is_array() || bilder.empty())
                continue;
            // With equal numbers the earlier find stays: of the numbers 5, 7, 7 the first 7 wins.
            // The same holds for several videos within one entry.
            if (kandidat && nummer <= kandidat->nummer)
                continue;
            kandidat = VideoKandidat { .nummer = nummer, .filename = text_oder(bilder[0], "filename", ""),
                .subfolder = text_oder(bilder[0], "subfolder", ""), .type = text_oder(bilder[0], "type", "output"),
                .prompt = text_von(eintrag) };
        }
    }
    return kandidat;
}

Result<LetztesVideo> recover_last_video(App& app, std::string const& knoten_id)
{
    // The id becomes a folder name below, so it is checked before any request is made.
    TRY(knoten_id_pruefen(knoten_id));
    auto client = TRY(http::Client::create());
    std::string body;
    auto const gelesen = client.stream({ .url = studio_basis_url() + "/history", .total_timeout = abruf_zeitlimit },
        { .on_head = [](long) { return http::Flow::Continue; },
            .on_body = [&body](std::string_view teil) {
                body.append(teil);
                return http::Flow::Continue;
            } });
    // An error without any status means no answer arrived at all; an error after a status is
    // reported with its own text.
    if (gelesen.error && gelesen.status == 0)
        return fail("ComfyUI ist gerade nicht erreichbar.");
    if (gelesen.error)
        return fail(*gelesen.error);
    auto const history = TRY(parse_json(body));
    // Valid JSON can still be a list or a plain value; the search expects entries keyed by job.
    if (!history.is_object())
        return fail("Unerwartete Studio-Antwort.");
    auto const kandidat = neuestes_video(history);
    if (!kandidat)
        return fail("Kein fertiges Video in ComfyUIs Chronik gefunden.");

    auto anfrage = TRY(StudioAnfrage::oeffnen(abruf_zeitlimit));
    // The three fields from the history entry tell the backend which file to send.
    auto const bytes = TRY(anfrage.holen({ .filename = kandidat->filename, .subfolder = kandidat->subfolder, .type = kandidat->type }));
    // The time stamp gives each recovery its own file, so an earlier one is not replaced. The name
    // ends in ".mp4" whatever the backend's file was called.
    auto const pfad = TRY(ergebnis_speichern(app, std::filesystem::path("media") / knoten_id,
        "video_wiederhergestellt_" + std::to_string(unix_millis()) + ".mp4", bytes));
    return LetztesVideo { .path = pfad, .prompt = kandidat->prompt };
}

} // namespace quonda_ai_lib::generation
