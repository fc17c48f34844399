// `studio_generate_audio`: a short sound clip from a description, made with the chosen Stable Audio
// checkpoint and stored as "media/{node id}/audio_{seed}.mp3" in the profile's data folder; and
// `audio_clip_ready`, whether the text encoder every such graph loads is present.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib::generation {

// The clip's length: the wish or 10, within 1 to 47 seconds; fractions stay.
double ton_sekunden(std::optional<double> wunsch);

json ton_graph(std::string const& modell, std::string const& prompt, double sekunden, std::uint64_t seed);

// Whether "ComfyUI/models/text_encoders/t5_base.safetensors" in the Studio folder is a regular file (a link to
// one counts). Never fails.
bool audio_clip_ready(App& app);

Result<std::string> studio_generate_audio(
    App& app, std::string const& prompt, std::string const& knoten_id, std::optional<double> sekunden);

} // namespace quonda_ai_lib::generation
