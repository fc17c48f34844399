// The web interface's cover pictures: `save_media_cover` stores a Base64 picture as
// "media/{node id}/cover_{nanoseconds}.jpg", and `covers_dir` names (and makes) the folder of the generated
// covers; both below the active profile's data folder.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <string>

namespace quonda_ai_lib::generation {

// The bytes are stored as they are, whatever picture format they hold.
Result<std::string> save_media_cover(App& app, std::string const& knoten_id, std::string const& base64);

// The folder "covers"; a failure to create it is ignored and the path still answered.
Result<std::string> covers_dir(App& app);

} // namespace quonda_ai_lib::generation
