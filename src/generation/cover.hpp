// `studio_generate_cover`: a cover picture for a node, from a description alone or from a picture the user
// chose, made by the Studio backend and stored as "covers/{node id}-{stamp}.png" in the profile's data folder.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::generation {

// Everything the cover graph is built from.
struct CoverWahl {
    std::string modell = {};
    std::string prompt = {};
    std::string negativ = {}; // the whole negative text, see `cover_negativ`
    std::uint64_t seed = 0;
    bool hochformat = false;
    // Image to image: the copied picture's name in the backend's input folder, and the wished strength.
    std::optional<std::string> quelle = {};
    std::optional<double> staerke = {};
};

// Whether the model's file name names a flux model, whatever its case.
bool ist_flux(std::string_view modell);

// The default negative text, with the trimmed wish appended when there is one.
std::string cover_negativ(std::optional<std::string> const& negativ);

// The sampler's denoise, image to image: the strength or the family's default, within 0.2 to 0.95.
double cover_staerke(std::optional<double> staerke, bool flux);

// The workflow graph: text to image, or image to image when `quelle` is set.
json cover_graph(CoverWahl const& wahl);

Result<std::string> studio_generate_cover(App& app, std::string const& prompt, std::string const& knoten_id,
    std::optional<std::string> const& quelle, std::optional<double> staerke, std::optional<bool> hochformat,
    std::optional<std::string> const& negativ, std::optional<std::uint64_t> seed);

} // namespace quonda_ai_lib::generation
