// `ollama_entladen`: frees the memory of every model the local Ollama server has loaded, before a heavy
// Studio run. It never fails and reports nothing: whatever goes wrong simply ends the unloading.
#pragma once

namespace quonda_ai_lib {

// GET /api/ps, then for each loaded model in list order POST /api/generate {"keep_alive": 0, "model": name},
// one after the other, each request limited as a whole by the unload time.
void ollama_entladen();

} // namespace quonda_ai_lib
