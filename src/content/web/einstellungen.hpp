// Where the web search sends its requests and how long it waits: one process-wide value, read afresh by every
// search, so tests can point the providers at 127.0.0.1 and shorten the wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace quonda_ai_lib::web {

struct SuchEinstellungen {
    // Base addresses (scheme and host, no path) of the two fixed providers.
    std::string brave_basis = "https://api.search.brave.com";
    std::string wikipedia_basis = "https://de.wikipedia.org";
    // The whole of one request: connecting, sending, waiting and reading the body.
    std::chrono::milliseconds zeitlimit { 10'000 };
    long weiterleitungen = 3;
    // A body longer than this is refused while it arrives.
    std::size_t groesste_antwort = 1'500'000;
};

SuchEinstellungen such_einstellungen();
void such_einstellungen_setzen(SuchEinstellungen einstellungen);

} // namespace quonda_ai_lib::web
