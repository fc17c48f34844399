// The places on the disk where the application keeps data, with their sizes, and their removal to the trash
// before the application ends.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace quonda_ai_lib {

struct Datenort {
    std::string pfad;
    std::string was;
    std::uint64_t bytes = 0;
    bool vorgewaehlt = false;
};

void to_json(ordered_json& out, Datenort const& ort);

// The locations that exist, each once (the first label of a path wins), in a fixed order: the data folder
// (which is also the configuration and local data folder), the cache, the logs, the web view's data, earlier
// installations kept in the XDG data folder, and the language models in ~/.ollama.
std::vector<Datenort> datenorte_liste(App& app);

Result<std::vector<Datenort>> quonda_datenorte(App& app);

// Moves the given locations (each exactly a `pfad` of the list) to the trash after stopping the Studio
// backend, and then ends the application. An unknown path moves nothing; items that cannot be moved are
// named in the error and the application keeps running.
Result<void> quonda_entfernen(std::vector<std::string> pfade, App& app);

} // namespace quonda_ai_lib
