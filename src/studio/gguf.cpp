// The GGUF extension's presence.
#include "gguf.hpp"

#include "umgebung.hpp"

namespace quonda_ai_lib::studio {

bool gguf_knoten_da(App& app)
{
    auto const studio = studio_dir(app);
    if (!studio)
        return false;
    std::error_code fehler;
    return std::filesystem::is_regular_file(
        *studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py", fehler);
}

} // namespace quonda_ai_lib::studio
