// `ollama_start`: starts the chosen Ollama server unless one answers already, and waits until it answers.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

namespace quonda_ai_lib {

// The server is a detached process: it is never waited for or stopped, and outlives the application.
Result<void> ollama_start(App& app);

} // namespace quonda_ai_lib
