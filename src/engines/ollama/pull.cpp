// Streaming POST /api/pull and turning its lines into progress events.
#include "pull.hpp"

#include "engines/ollama/einstellungen.hpp"
#include "engines/ollama/texte.hpp"

#include "core/http_client.hpp"
#include "core/text_format.hpp"

namespace quonda_ai_lib {

namespace texte = ollama_texte;

namespace {

// NB: the pull is started from one window, but its progress goes to every window of the application.
void senden(App& app, std::string const& /*fenster*/, ordered_json const& fortschritt)
{
    (void)app.emit("ollama-pull", fortschritt);
}

} // namespace

// Turns one parsed line of the stream into an event payload. Both keys are set up front, so a line
// that is no object, or lacks usable fields, still yields `pct` null and an empty `status`.
ordered_json pull_fortschritt(json const& zeile)
{
    ordered_json payload = ordered_json::object();
    payload["pct"] = nullptr;
    payload["status"] = "";
    if (!zeile.is_object())
        return payload;
    auto completed = zeile.find("completed");
    auto total = zeile.find("total");
    if (completed != zeile.end() && total != zeile.end() && completed->is_number() && total->is_number()) {
        double const gesamt = total->get<double>();
        // A total of 0 leaves `pct` null instead of dividing by zero; 50 completed of 200 gives
        // 25.0. The result is not capped at 100.
        if (gesamt > 0)
            payload["pct"] = completed->get<double>() / gesamt * 100.0;
    }
    if (auto status = zeile.find("status"); status != zeile.end() && status->is_string())
        payload["status"] = status->get<std::string>();
    return payload;
}

Result<void> ollama_pull(std::string model, CallingWindow fenster, App& app)
{
    auto client = http::Client::create();
    if (!client)
        return fail(texte::nicht_erreichbar);
    json koerper = { { "model", model } };
    auto const einstellungen = ollama_einstellungen();
    auto anfrage = http::json_post(ollama_basis_url(einstellungen) + "/api/pull", koerper.dump());
    // NB: no limit on the pull as a whole, which may take hours; only on a stream that stands still.
    anfrage.low_speed = http::LowSpeedLimit { .bytes_per_second = 1, .duration = einstellungen.pull_stillstand };

    // Holds the bytes after the last line feed between calls, since a chunk may end in the middle
    // of a line.
    std::string puffer;
    std::optional<std::string> fehler;
    auto ende = client->stream(anfrage, http::StreamHandlers {
        .on_head = [](long status) { return status >= 200 && status <= 299 ? http::Flow::Continue : http::Flow::Stop; },
        .on_body = [&](std::string_view teil) {
            puffer += teil;
            std::size_t anfang = 0;
            for (auto feed = puffer.find('\n'); feed != std::string::npos; feed = puffer.find('\n', anfang)) {
                std::string_view zeile(puffer.data() + anfang, feed + 1 - anfang);
                anfang = feed + 1;
                auto wert = parse_json(zeile);
                // Blank or malformed lines are skipped without ending the pull.
                if (!wert)
                    continue;
                if (wert->is_object()) {
                    if (auto text = wert->find("error"); text != wert->end() && text->is_string()) {
                        // An error can arrive as a line under a 2xx status, so its text is kept
                        // here and the stream is stopped.
                        fehler = text->get<std::string>();
                        return http::Flow::Stop;
                    }
                }
                senden(app, fenster.label, pull_fortschritt(*wert));
            }
            // Erased only after the loop, because `zeile` points into the buffer. With `{"a":1}`
            // and a line feed followed by `{"b"`, `anfang` is 8 and `{"b"` stays for the next
            // chunk.
            puffer.erase(0, anfang);
            return http::Flow::Continue;
        },
    });

    // Checked first, so the server's own message wins over whatever the stopped transfer reports.
    if (fehler)
        return fail(std::move(*fehler));
    if (ende.status == 0)
        return fail(texte::nicht_erreichbar);
    if (ende.status < 200 || ende.status > 299)
        return fail(format_text(texte::pull_fehlgeschlagen, { http::status_text(ende.status) }));
    // A 2xx head alone is no success: a transfer that breaks off later fails here, before the
    // closing 100 percent event is sent.
    if (ende.error)
        return fail(std::move(*ende.error));
    senden(app, fenster.label, ordered_json { { "pct", 100.0 }, { "status", texte::pull_fertig } });
    return {};
}

} // namespace quonda_ai_lib
