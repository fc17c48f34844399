// Video with LTX-Video 2B (distilled): from the text alone or from a start picture and a text, with an
// optional text of its own for the model.
#pragma once

#include "video_i2v.hpp"

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib::generation {

namespace texte {
inline constexpr char const* ltx_unvollstaendig = "LTX-Video ist noch nicht vollständig geladen.";
inline constexpr char const* ltx_bewegung = "The scene comes to life with gentle natural motion, cinematic.";
inline constexpr char const* ltx_negativ = "low quality, worst quality, deformed, distorted, disfigured, motion smear, motion artifacts, fused fingers, bad anatomy, weird hand, ugly";
} // namespace texte

inline constexpr VideoFormate ltx_formate { { 704, 384 }, { 704, 384 }, { 384, 704 }, { 512, 512 } };

// The text the model gets: the trimmed model text when it is not blank, else the description as it is when
// that is not blank, else the default motion text.
std::string ltx_modelltext(std::string const& prompt, std::optional<std::string> const& modell_prompt);

// The text-to-video graph, or the picture-to-video graph when `startbild` (a name in the backend's input
// folder) is given. Nodes "3" and "6" never exist.
json ltx_graph(std::string const& modelltext, std::uint64_t seed, VideoGroesse groesse, std::optional<std::string> const& startbild);

Result<std::string> studio_generate_video_ltx(App& app, std::string const& prompt, std::string const& knoten_id,
    std::optional<std::string> const& startbild, std::optional<std::string> const& modell_prompt);

} // namespace quonda_ai_lib::generation
