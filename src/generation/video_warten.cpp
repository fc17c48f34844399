// Polling a video job's history and queue, the two limits, and storing the finished video.
#include "video_warten.hpp"

#include "video_texte.hpp"

#include "studio/auftrag.hpp"
#include "studio/backend.hpp"

#include "core/http_client.hpp"
#include "core/text_format.hpp"
#include "core/unix_time.hpp"

#include <filesystem>
#include <mutex>
#include <thread>

namespace quonda_ai_lib::generation {

namespace {

// Guards gesetzter_takt. takt() hands out a copy, so a wait keeps the clock it began with even if
// another is set meanwhile.
std::mutex takt_mutex;
std::optional<VideoTakt> gesetzter_takt;

VideoTakt takt()
{
    std::lock_guard lock(takt_mutex);
    return gesetzter_takt.value_or(VideoTakt::echt());
}

bool abgebrochen_gemeldet(json const& eintrag)
{
    // The entry must already be known to hold "status": on a const json, operator[] with a missing
    // key is undefined behaviour.
    auto const& status = eintrag["status"];
    if (!status.is_object() || !status.contains("messages") || !status["messages"].is_array())
        return false;
    for (auto const& nachricht : status["messages"]) {
        // Each message is an array with its kind first, as in ["execution_interrupted", {...}];
        // elements of another shape are passed over.
        if (nachricht.is_array() && !nachricht.empty() && nachricht[0] == "execution_interrupted")
            return true;
    }
    return false;
}

std::optional<json> json_holen(http::Client& client, std::string const& url, std::chrono::milliseconds zeitlimit)
{
    auto antwort = client.fetch({ .url = url, .total_timeout = zeitlimit });
    // A failed request and a body that is not JSON both become none, which the wait takes as "no
    // news" and not as the end of the job.
    if (!antwort)
        return std::nullopt;
    auto wert = parse_json(antwort->body);
    if (!wert)
        return std::nullopt;
    return std::move(*wert);
}

} // namespace

VideoTakt VideoTakt::echt()
{
    // The steady clock keeps the limits independent of changes to the system's time.
    return VideoTakt {
        .jetzt = [] { return std::chrono::steady_clock::now(); },
        .schlafen = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
        .still_seit = [](studio::StudioLauf const& lauf) { return lauf.still_seit(); },
    };
}

void video_takt_setzen(std::optional<VideoTakt> neu)
{
    std::lock_guard lock(takt_mutex);
    gesetzter_takt = std::move(neu);
}

bool in_der_queue(json const& queue, std::string const& prompt_id)
{
    if (!queue.is_object())
        return false;
    for (char const* liste : { "queue_running", "queue_pending" }) {
        auto it = queue.find(liste);
        if (it == queue.end() || !it->is_array())
            continue;
        for (auto const& eintrag : *it) {
            // A queue element looks like [7, "id", ...]. The size is tested first because reading
            // past the end of a const json array is undefined.
            if (eintrag.is_array() && eintrag.size() >= 2 && eintrag[1].is_string() && eintrag[1] == prompt_id)
                return true;
        }
    }
    return false;
}

Result<std::string> video_einreichen(App& app, json const& graph, json auftrag, std::string const& knoten_id,
    std::uint64_t seed)
{
    constexpr std::chrono::milliseconds zeitlimit { 180000 };
    auto anfrage = TRY(StudioAnfrage::oeffnen(zeitlimit));
    // The same client id goes to the watcher later: ComfyUI addresses a job's progress messages to
    // the client that submitted it.
    auto const job = TRY(anfrage.einreichen(graph, client_id(seed)));
    auftrag["prompt_id"] = job;
    auftrag["beginn"] = unix_millis();
    // Recorded before the wait begins, so a job whose wait ends at a limit is still known and can
    // be fetched later under its id.
    studio::auftrag_merken(app, std::move(auftrag), graph);
    return wait_for_video_and_save(app, anfrage, zeitlimit, job, knoten_id, seed);
}

Result<std::string> wait_for_video_and_save(App& app, StudioAnfrage& anfrage, std::chrono::milliseconds zeitlimit,
    std::string const& prompt_id, std::string const& knoten_id, std::uint64_t seed)
{
    auto const uhr = takt();
    VideoGrenzen const grenzen;
    auto const basis = studio_basis_url();
    auto lauf = studio::StudioLauf::starten(app, basis, client_id(seed), prompt_id);
    // NB: the job's line ends with the command whatever the socket said: a page that shows it (one reloaded
    // meanwhile, which never gets this command's answer) learns that the job is over.
    struct Stoppen {
        // These references need `lauf` and the job's id to outlive the guard; as it is declared
        // after `lauf`, it is destroyed first.
        App& app;
        studio::StudioLauf& lauf;
        std::string const& prompt_id;
        // Stays false on every early return, including those inside TRY, so each of them closes
        // the job as Abgebrochen.
        bool erfolg = false;
        ~Stoppen()
        {
            lauf.abbrechen();
            studio::lauf_abschliessen(app, prompt_id, erfolg ? studio::Abschluss::Fertig : studio::Abschluss::Abgebrochen);
        }
    } stoppen { app, lauf, prompt_id };
    auto const start = uhr.jetzt();
    auto client = TRY(http::Client::create());

    std::optional<Ausgabe> ausgabe;
    while (!ausgabe) {
        // Tested once per round. A round can hold two requests of up to 180 s each besides the
        // pause, so a limit may be noticed some minutes after it has passed.
        if (uhr.still_seit(lauf) > grenzen.kein_fortschritt)
            return fail(format_text(texte::video_kein_fortschritt, { prompt_id }));
        if (uhr.jetzt() - start > grenzen.gesamt)
            return fail(format_text(texte::video_zu_lange, { prompt_id }));
        uhr.schlafen(generierungs_einstellungen().abfrage_pause);

        auto verlauf = json_holen(client, basis + "/history/" + prompt_id, zeitlimit);
        // Goes back to the limits at the top, so a backend that stops answering cannot keep the
        // wait alive beyond them.
        if (!verlauf)
            continue;
        json eintrag = verlauf->is_object() && verlauf->contains(prompt_id) ? (*verlauf)[prompt_id] : json(nullptr);
        if (eintrag.is_null()) {
            auto queue = json_holen(client, basis + "/queue", zeitlimit);
            // No history entry yet is normal for a waiting or running job. Only a readable queue
            // that does not list the job ends the wait as cancelled; an unreadable one leads to
            // another round.
            if (!queue || in_der_queue(*queue, prompt_id))
                continue;
            return fail(texte::video_abgebrochen);
        }
        if (eintrag.is_object() && eintrag.contains("status") && eintrag["status"].is_object()
            && eintrag["status"].value("status_str", json(nullptr)) == "error") {
            // An interrupted job carries the status "error" too, so this must be asked before the
            // general error text is built.
            if (abgebrochen_gemeldet(eintrag))
                return fail(texte::video_abgebrochen);
            return fail(format_text(texte::video_fehler, { studio::studio_fehlertext(eintrag) }));
        }
        // The video is looked up under "images". If the entry names no output there, `ausgabe`
        // stays empty and the polling goes on.
        ausgabe = ausgabe_finden(eintrag, "images");
    }
    // Polling is over, so the watcher stops before the download. The guard calls abbrechen again
    // on the way out, which therefore has to tolerate a second call.
    lauf.abbrechen();

    auto const bytes = TRY(anfrage.holen(*ausgabe));
    auto gespeichert = ergebnis_speichern(app, std::filesystem::path("media") / knoten_id,
        format_text("video_{}.mp4", { std::to_string(seed) }), bytes);
    // Set only once the file is stored: a video that was rendered but could not be fetched or
    // saved still closes as Abgebrochen.
    stoppen.erfolg = gespeichert.has_value();
    return gespeichert;
}

} // namespace quonda_ai_lib::generation
