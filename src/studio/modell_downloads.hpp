// Fetching models into the backend's model store: checkpoints that become the active image or sound model,
// parts of the video models, and the one fixed image model (fetched whole, without resuming).
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib::studio {

// Into the checkpoints folder; then the file name becomes the active sound model when `kind` is "audio", the
// active image model otherwise.
Result<void> pull_image_model(std::string url, std::string filename, std::string label, std::optional<std::string> kind,
    App& app, CallingWindow window);

// Into "ComfyUI/models" / folder; no marker is touched.
Result<void> pull_model_component(std::string url, std::string filename, std::string label, std::string folder,
    App& app, CallingWindow window);

// SDXL-Turbo into the checkpoints folder, always fetched anew; the file in place is replaced only once the new
// copy is complete.
Result<void> studio_download_model(App& app, CallingWindow window);

} // namespace quonda_ai_lib::studio
