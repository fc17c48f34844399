// The GGUF extension of the backend (custom nodes for quantised models): whether it is installed.
#pragma once

#include "core/app.hpp"

namespace quonda_ai_lib::studio {

// "ComfyUI/custom_nodes/ComfyUI-GGUF/nodes.py" in the Studio folder is a regular file (links followed).
bool gguf_knoten_da(App& app);

} // namespace quonda_ai_lib::studio
