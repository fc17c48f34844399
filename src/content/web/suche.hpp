// The assistant's web search: one search term sent to SearXNG, Brave Search or Wikipedia, answered with at
// most six plain-text hits. Nothing is kept between calls; each call builds its own client.
#pragma once

#include "core/http_client.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quonda_ai_lib::web {

struct Treffer {
    std::string titel;
    std::string url;
    std::string auszug;

    bool operator==(Treffer const&) const = default;
};

void to_json(ordered_json& out, Treffer const& treffer);

// A client of one search. Its requests carry the User-Agent, the whole-request time-out and the redirect
// limit of the settings; every redirect keeps the first request's scheme, and plain http stays on a local
// host.
struct SuchClient {
    http::Client client;

    // A GET of `adresse` with the search's headers, limits and redirect check.
    http::Request anfrage(std::string adresse, std::vector<std::pair<std::string, std::string>> kopf = {}) const;
};

Result<SuchClient> client();

// Sends the request and yields the body as text (invalid UTF-8 as U+FFFD). "Keine Verbindung: {}" when no
// answer arrives, "Der Suchdienst antwortete mit Fehler {}" for a status outside 200 to 299, "Die Antwort des
// Suchdienstes ist zu groß." as soon as the body grows past the cap, the client's text alone when reading the
// body fails.
Result<std::string> text_holen(SuchClient& client, http::Request const& anfrage);

// The two Wikipedia requests: the search, then the extracts of the first three pages (whose failure only
// costs the extracts).
Result<std::vector<Treffer>> wikipedia(SuchClient& client, std::string const& begriff);

// The command.
Result<std::vector<Treffer>> web_suche(std::string const& anbieter, std::string const& begriff,
    std::optional<std::string> const& instanz, std::optional<std::string> const& schluessel);

} // namespace quonda_ai_lib::web
