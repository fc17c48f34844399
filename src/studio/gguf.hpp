// The GGUF extension of the backend (custom nodes for quantised models): whether it is installed, and its
// installation at a pinned commit with its Python packages and a restart of the backend.
//
//   step                      event ("studio-progress", stage "model", pct null)
//   download and unpack       "Lade die GGUF-Erweiterung für ComfyUI …"
//   Python packages           "Installiere Python-Pakete für GGUF …"
//   restart                   "Starte das Studio neu …"
//   done                      stage "installed", "GGUF-Erweiterung ist bereit.", pct 100
// A failed step sends no event: the failure is the command's answer.
//
// Invariants:
//   1. The extension counts as installed by its "nodes.py" alone; that file comes into place only once the
//      extension's packages are installed, so a failure at any step leaves a state the next call retries.
//   2. The archive is fetched with redirects kept on https, unpacked without letting an entry leave its
//      folder, and deleted whatever the unpacking's outcome.
//   3. One installation runs at a time; a second call waits and then finds the extension in place.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

namespace quonda_ai_lib::studio {

inline constexpr char const* gguf_commit = "6ea2651e7df66d7585f6ffee804b20e92fb38b8a";

// "ComfyUI/custom_nodes/ComfyUI-GGUF/nodes.py" in the Studio folder is a regular file (links followed).
bool gguf_knoten_da(App& app);

Result<void> studio_gguf_knoten(App& app, CallingWindow window);

} // namespace quonda_ai_lib::studio
