// Background removal ("freistellen"): a small segmentation model (BiRefNet, general lite, ONNX) run by a
// script of ours with ONNX Runtime inside the Studio's Python environment. The module owns its folder, the
// one-time set-up, the status and the removal of one picture's background.
//
// The folder "freisteller" in the application's data folder holds:
//   "birefnet-general-lite.onnx"  the model (".part" appended while its download is incomplete)
//   "freistellen.py"              the script, rewritten before every use so it belongs to the running program
//   "bereit"                      the ready marker, written last: it never stands beside an incomplete model
//   "frei-{ms}.png"               results; only the 20 newest are kept
//
//   state                         status                          removal
//   no Studio environment         studio false, bereit false      refused (or python cannot start)
//   environment, not set up       studio true,  bereit false      "noch nicht eingerichtet"
//   set up                        studio true,  bereit true       runs
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

#include <filesystem>
#include <string>

namespace quonda_ai_lib::studio::freisteller {

inline constexpr char const* modell_datei = "birefnet-general-lite.onnx";
inline constexpr char const* skript_datei = "freistellen.py";
inline constexpr char const* marker_datei = "bereit";
inline constexpr std::size_t behaltene_ergebnisse = 20;

// The script's text.
extern char const* const skript;

// The application's data folder / "freisteller"; not created here.
Result<std::filesystem::path> ordner(App& app);

// The model and the ready marker are regular files in the folder.
bool eingerichtet(App& app);

} // namespace quonda_ai_lib::studio::freisteller

namespace quonda_ai_lib::studio {

// `FreistellerStatus`: {"studio": the environment's python exists, "bereit": set up as well}. Never fails.
ordered_json freisteller_status(App& app);

// Installs ONNX Runtime into the Studio environment, fetches the model and writes the script and the marker,
// reporting on "freisteller-progress".
Result<void> freisteller_einrichten(App& app, CallingWindow window);

// Removes the background of the picture at `pfad`; answers the result's path.
Result<std::string> bild_freistellen_ki(std::string pfad, App& app);

} // namespace quonda_ai_lib::studio
