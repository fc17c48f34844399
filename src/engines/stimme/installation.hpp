// `voice_install` and `voice_status`: putting Piper into the voice engine's own Python environment, and
// telling the interface whether the engine and a voice are ready.
//
// One installation, every step in order; the first failure ends it with one "error" event and removes nothing:
//   resolve and create the voice folder
//   "venv"  "Richte Sprachausgabe ein …"         fresh environment at voice/venv (uv and Python 3.12 of the
//                                                  Studio folder)
//   "voice" "Lade Sprachmodul (piper-tts) …"     pip install of the pinned packages, output collected
//   "installed" when pip exited with 0 and Piper's program exists; else "error" with pip's last stderr line
// A second request while an installation runs joins it: its events answer both.
#pragma once

#include "engines/stimme/katalog.hpp"

#include "core/app.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quonda_ai_lib::stimme {

// The arguments after pip's program, in order.
std::vector<std::string> pip_argumente();

// Answers at once; the outcome reaches the interface only through "voice-progress".
Result<void> voice_install(App& app, CallingWindow fenster);

Result<VoiceStatus> voice_status(std::optional<std::string> stimme, App& app);

} // namespace quonda_ai_lib::stimme
