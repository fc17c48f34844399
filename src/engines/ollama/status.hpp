// `ollama_status`: what the interface shows about Ollama, found and probed in one call.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib {

struct OllamaStatus {
    bool installed = false; // an executable was chosen, or a server answers on the port

    bool running = false;
    bool eigene_kopie = false;
    std::optional<std::string> fassung;
};

void to_json(ordered_json& out, OllamaStatus const& status);

// Never fails.
Result<OllamaStatus> ollama_status(App& app);

} // namespace quonda_ai_lib
