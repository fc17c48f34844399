// Unloading Ollama's loaded models through its HTTP API.
#include "entladen.hpp"

#include "engines/ollama/einstellungen.hpp"

#include "core/http_client.hpp"
#include "core/json.hpp"

namespace quonda_ai_lib {

void ollama_entladen()
{
    auto einstellungen = ollama_einstellungen();
    std::string const basis = ollama_basis_url(einstellungen);
    auto client = http::Client::create();
    if (!client)
        return;

    // The status is not looked at: an error answer whose body is JSON is read like any other.
    auto liste = client->fetch(http::Request { .url = basis + "/api/ps", .total_timeout = einstellungen.entladen_zeit });
    if (!liste)
        return;
    auto wert = parse_json(liste->body);
    if (!wert || !wert->is_object())
        return;
    auto modelle = wert->find("models");
    if (modelle == wert->end() || !modelle->is_array())
        return;

    for (auto const& modell : *modelle) {
        if (!modell.is_object())
            continue;
        auto name = modell.find("name");
        if (name == modell.end() || !name->is_string())
            continue;
        json koerper = { { "keep_alive", 0 }, { "model", *name } };
        auto anfrage = http::json_post(basis + "/api/generate", koerper.dump());
        anfrage.total_timeout = einstellungen.entladen_zeit;
        // Only the answer's head is awaited; its body and whatever went wrong are of no interest.
        (void)client->stream(anfrage, http::StreamHandlers { .on_head = [](long) { return http::Flow::Stop; } });
    }
}

} // namespace quonda_ai_lib
