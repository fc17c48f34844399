// The backend's model store as the application sees it: the model folders below "ComfyUI/models", the
// checkpoints and the markers of the active image and sound model, the removal of one model file, and the
// rule for folder and file names that come from the page.
//
// Markers: "active_model.txt" (image) and "active_audio_model.txt" (sound) in the Studio folder hold a
// checkpoint's file name exactly as it was given. A marker counts only while its name, trimmed of white space,
// is a plain model file name and names an entry of the checkpoints folder; so removing a model never needs a
// marker change. Presence is read from the disk at every call.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::studio {

inline constexpr char const* marker_bild = "active_model.txt";
inline constexpr char const* marker_ton = "active_audio_model.txt";

// Studio folder / "ComfyUI/models/checkpoints"; need not exist.
Result<std::filesystem::path> checkpoints_dir(App& app);

// Studio folder / "ComfyUI/models" / folder / name is a regular file (links followed).
bool modell_da(App& app, std::string_view ordner, std::string_view name);

// The folder is one of the five model folders, spelt exactly, and the name a plain file name: not empty, no
// "/", "\" or NUL, not beginning with ".".
bool gueltige_modelldatei(std::string_view ordner, std::string_view name);

std::optional<std::string> active_image_model(App& app);
std::optional<std::string> active_audio_model(App& app);

// `ModellListe`: [sorted checkpoint names, the active model or null]. Never fails.
ordered_json image_models(App& app);
ordered_json audio_models(App& app);

Result<void> set_active_image_model(std::string filename, App& app);
Result<void> set_active_audio_model(std::string filename, App& app);

Result<void> remove_model_component(std::string filename, std::string folder, App& app);

} // namespace quonda_ai_lib::studio
