// Text-to-video with Wan 2.1 (1.3B): the status of its three model files, its workflow graph and the
// command that submits it, records the job and waits for the video.
#pragma once

#include "studio/video_modelle.hpp"

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <string>

namespace quonda_ai_lib::generation {

// Which of the diffusion model, text encoder and VAE of Wan 2.1 (1.3B) are installed.
studio::ModellTeile video_status(App& app);

// The text-to-video graph, nodes "1" to "10"; the node ids are read back by the Studio runtime.
json text_zu_video_graph(std::string const& prompt, std::uint64_t seed);

Result<std::string> studio_generate_video(App& app, std::string const& prompt, std::string const& knoten_id);

} // namespace quonda_ai_lib::generation
