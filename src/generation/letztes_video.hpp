// Recovering the newest finished video from the backend's job history, for a job whose command gave up or
// whose page went away.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib::generation {

struct LetztesVideo {
    std::string path;
    std::string prompt;

    ordered_json to_json() const;
};

// The newest finished video of a history (the greatest queue number; ties to the first found): its output
// reference and the text of its graph's first text encoder. None when no job left a video.
struct VideoKandidat {
    std::int64_t nummer = 0;
    std::string filename;
    std::string subfolder;
    std::string type;
    std::string prompt;
};
std::optional<VideoKandidat> neuestes_video(json const& history);

Result<LetztesVideo> recover_last_video(App& app, std::string const& knoten_id);

} // namespace quonda_ai_lib::generation
