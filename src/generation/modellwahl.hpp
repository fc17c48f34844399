// The image and sound models the user chose, as the generation commands read them: the name in a marker file
// of the Studio folder, when a checkpoint of that name is installed.
#pragma once

#include "core/app.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib::generation {

// The trimmed content of "active_model.txt" in the Studio folder when it is not empty and names a file in
// "ComfyUI/models/checkpoints"; none otherwise, also when the marker or the Studio folder is missing.
std::optional<std::string> gewaehltes_bildmodell(App& app);

// The same with "active_audio_model.txt".
std::optional<std::string> gewaehltes_tonmodell(App& app);

} // namespace quonda_ai_lib::generation
