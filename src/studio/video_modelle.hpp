// The model files of the two multi-file video models (Wan 2.2 in three variants, LTX-Video 2B), which of them
// are present, and the loader nodes of the best complete Wan 2.2 variant for the generation's graphs.
//
// The GGUF variants ("q5", "q4") and LTX's text encoder load only through the GGUF extension: their flags
// need it too, except the Wan text encoder's, which is reported on its own. Nothing here fails: whatever
// cannot be found reads as false.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"

#include <optional>
#include <string>
#include <utility>

namespace quonda_ai_lib::studio {

// `ModellTeile`: which parts of a set are present.
struct ModellTeile {
    bool unet = false;
    bool clip = false;
    bool vae = false;

    bool komplett() const { return unet && clip && vae; }
    ordered_json to_json() const;
    bool operator==(ModellTeile const&) const = default;
};

ModellTeile video22_fp16_status(App& app);
ModellTeile video22_gguf_status(std::string const& stufe, App& app);
ModellTeile video22_status(App& app);
ModellTeile ltx_status(App& app);

// The model loader and the text-encoder loader of the requested variant when it is complete, else of the
// first complete one of "q5", "q4", "fp16"; none when no variant is complete.
std::optional<std::pair<json, json>> wan22_lader(App& app, std::optional<std::string> const& stufe);

} // namespace quonda_ai_lib::studio
