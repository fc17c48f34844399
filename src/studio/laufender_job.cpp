// The running job over the backend's HTTP interface, cancelling, and the "studio" window.
#include "laufender_job.hpp"

#include "auftrag.hpp"
#include "backend.hpp"
#include "studio_lauf.hpp"
#include "texte.hpp"

#include "core/http_client.hpp"

#include <chrono>
#include <thread>

namespace quonda_ai_lib::studio {

namespace {

using namespace std::chrono_literals;

// Talks to the backend's queue over HTTP and shows its page in a window of its own. The window
// function looks for a graph in the running job first and falls back to the last submitted one,
// then wraps it in a script. A runtime task sends that script to the page repeatedly, since a
// freshly opened page may not have its editor ready yet. The script itself makes repeats harmless
// by remembering the job id in the page.
constexpr auto queue_limit = 5s;
constexpr auto abbruch_limit = 10s;
// The first attempt runs at once and the other 39 each wait 750 ms, so the page gets about 29
// seconds to load its editor.
constexpr int skript_versuche = 40;
constexpr auto skript_pause = 750ms;

constexpr char const* fenster_label = "studio";

// JSON text that a script can hold as it stands: U+2028 and U+2029 escaped as well, and invalid UTF-8
// replaced rather than thrown over.
std::string skript_json(json const& wert)
{
    std::string text = wert.dump(-1, ' ', false, json::error_handler_t::replace);
    for (auto [roh, ersatz] : { std::pair { "\xE2\x80\xA8", "\\u2028" }, std::pair { "\xE2\x80\xA9", "\\u2029" } }) {
        // Each separator is three bytes long and its escape six characters, so the search resumes
        // behind the inserted escape.
        for (auto pos = text.find(roh); pos != std::string::npos; pos = text.find(roh, pos + 6))
            text.replace(pos, 3, ersatz);
    }
    return text;
}

} // namespace

std::optional<LaufenderJob> laufender_graph()
{
    auto client = http::Client::create();
    if (!client)
        return std::nullopt;
    auto antwort = client->fetch({ .url = studio_basis() + "/queue", .total_timeout = queue_limit });
    if (!antwort)
        return std::nullopt;
    auto queue = parse_json(antwort->body);
    if (!queue || !queue->is_object())
        return std::nullopt;
    auto laufend = queue->find("queue_running");
    if (laufend == queue->end() || !laufend->is_array() || laufend->empty())
        return std::nullopt;
    auto const& eintrag = laufend->front();
    // A queue entry is an array with the job id at index 1 and the graph at index 2. An entry
    // without a graph still counts as a running job.
    if (!eintrag.is_array() || eintrag.size() < 2 || !eintrag[1].is_string())
        return std::nullopt;
    return LaufenderJob { .prompt_id = eintrag[1].get<std::string>(), .graph = eintrag.size() > 2 ? eintrag[2] : json(nullptr) };
}

Result<void> studio_abbrechen()
{
    auto client = TRY(http::Client::create());
    // The queue is emptied before the interrupt; the other way round, the backend could start the
    // next waiting job as soon as the current one ends. If this request fails, no interrupt is
    // sent.
    auto leeren = http::json_post(studio_basis() + "/queue", R"({"clear":true})");
    leeren.total_timeout = abbruch_limit;
    TRY(client.fetch(leeren));
    TRY(client.fetch({ .method = http::Method::Post, .url = studio_basis() + "/interrupt", .total_timeout = abbruch_limit }));
    return {};
}

std::string graph_skript(std::string const& prompt_id, json const& graph)
{
    // Encoded as JSON, the id becomes a quoted JavaScript string, so quotes or backslashes in it
    // cannot end the literal early.
    std::string const id = skript_json(prompt_id);
    return "(function(){var id=" + id
        + ";if(window.__quondaGraph===id)return;"
          "if(window.app&&typeof window.app.loadApiJson==='function'){window.__quondaGraph=id;"
          "window.app.loadApiJson("
        + skript_json(graph) + ",'Quonda-Auftrag');}})();";
}

Result<void> studio_fenster(App& app)
{
    if (!studio_running())
        return fail(texte::studio_laeuft_nicht);

    auto& fenster = app.platform().windows();
    if (fenster.exists(fenster_label)) {
        (void)fenster.unminimize(fenster_label);
        (void)fenster.focus(fenster_label);
    } else {
        platform::ExternalWindow studio {
            .label = fenster_label,
            .url = studio_basis() + "/",
            .title = "Quonda Studio (ComfyUI)",
            .size = { .units = platform::Units::Logical, .width = 1280, .height = 820 },
            .parent = fenster.exists("dancer") ? std::optional<std::string>("dancer") : std::nullopt,
        };
        TRY(fenster.build_external(studio));
    }

    std::string prompt_id;
    json graph;
    if (auto laufend = laufender_graph()) {
        prompt_id = std::move(laufend->prompt_id);
        graph = std::move(laufend->graph);
    } else {
        // Both locks are held while id and graph are copied. Code that needs both has to take them
        // in this same order, or two threads could block each other.
        std::lock_guard auftrag_lock(LETZTER_AUFTRAG.mutex());
        std::lock_guard graph_lock(LETZTER_GRAPH.mutex());
        // Without a graph the open window is already a success.
        if (!LETZTER_GRAPH.wert())
            return {};
        auto const& auftrag = LETZTER_AUFTRAG.wert();
        if (auftrag && auftrag->is_object() && auftrag->contains("prompt_id") && (*auftrag)["prompt_id"].is_string())
            prompt_id = (*auftrag)["prompt_id"].get<std::string>();
        graph = *LETZTER_GRAPH.wert();
    }

    // The script text is built beforehand and moved into the task, so the task needs neither the
    // locks nor the stored job.
    app.runtime().spawn([&fenster, skript = graph_skript(prompt_id, graph)] {
        for (int versuch = 0; versuch < skript_versuche; ++versuch) {
            if (versuch > 0)
                std::this_thread::sleep_for(skript_pause);
            // An error means the script could not be handed to the window, for instance because it
            // was closed, and ends the attempts. Success does not show that the graph was loaded,
            // so the loop goes on.
            if (!fenster.evaluate_script(fenster_label, skript))
                return;
        }
    });
    return {};
}

} // namespace quonda_ai_lib::studio
