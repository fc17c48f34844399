// Video with Wan 2.2 (TI2V 5B): from a start picture or from the text alone, in the best installed model
// variant. Also the pieces both multi-file video commands share: the frame size chosen from the start
// picture's shape, and the start picture's copy into the backend's input folder.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quonda_ai_lib::generation {

namespace texte {
inline constexpr char const* wan22_unvollstaendig = "Wan-2.2-Modell noch nicht vollständig geladen.";
inline constexpr char const* startbild_fehlt = "Startbild nicht gefunden.";
} // namespace texte

struct VideoGroesse {
    int breite = 0;
    int hoehe = 0;

    bool operator==(VideoGroesse const&) const = default;
};

// A model's frame sizes by the start picture's shape.
struct VideoFormate {
    VideoGroesse ohne_bild; // no start picture, or its size cannot be read
    VideoGroesse quer;      // width more than 1.2 times the height
    VideoGroesse hoch;      // height more than 1.2 times the width
    VideoGroesse quadrat;   // both ratios at most 1.2
};

inline constexpr VideoFormate wan22_formate { { 640, 640 }, { 832, 480 }, { 480, 832 }, { 640, 640 } };

VideoGroesse video_groesse(VideoFormate const& formate, std::optional<std::pair<std::uint32_t, std::uint32_t>> masse);

// Copies the start picture into the backend's input folder as "quonda_video_start_{seed}.{ext}" (the
// extension in lower case, "png" when the name has none); answers that name.
// "Startbild nicht gefunden." unless the text names an existing regular file (a link to one counts); looks at
// nothing but the file's kind, so a pipe or a folder is refused without being opened.
Result<void> startbild_pruefen(std::string_view startbild);

Result<std::string> startbild_kopieren(App& app, std::filesystem::path const& startbild, std::uint64_t seed);

// The Wan 2.2 graph with the variant's loader nodes "1" and "2"; node "12" loads `startbild` (a name in the
// backend's input folder) when there is one.
json wan22_graph(std::pair<json, json> const& lader, std::string const& prompt, std::uint64_t seed, VideoGroesse groesse,
    std::optional<std::string> const& startbild);

// "Wan 2.2 Q5_K_M", "Wan 2.2 Q4_K_M" or "Wan 2.2 fp16", from the model loader node.
std::string wan22_modell(json const& lader);

Result<std::string> studio_generate_video_i2v(App& app, std::string const& prompt, std::string const& knoten_id,
    std::optional<std::string> const& startbild, std::optional<std::string> const& stufe);

} // namespace quonda_ai_lib::generation
