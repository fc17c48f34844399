// The voice engine's folder and catalogue: where the engine, its models and its speech files live, which
// seven voices the application knows, whether Piper is installed, and the "voice-progress" event.
//
// Layout below the voice folder:
//   venv/                      the engine's own Python environment; venv/bin/piper means "installed"
//   models/<id>.onnx(.json)    loaded voices; quonda-stimme.stand marks the persona voice's version
//   out/sprich_<ms>.wav        speech files
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::stimme {

// Catalogue entries 6 and 7; entries 1 to 5 come from the settings.
inline constexpr char const* mls_stimme = "de_DE-mls-medium";
inline constexpr char const* persona_stimme = "quonda-stimme";

// The seven ids in catalogue order.
std::array<std::string, 7> katalog();
// Entry 1.
std::string standard_stimme();

// "voice" in the application's data folder; not created here.
Result<std::filesystem::path> voice_dir(App& app);
std::filesystem::path models_dir(std::filesystem::path const& voice);

// Whether Piper's program exists in the voice folder's environment (a broken link counts as absent).
bool piper_da(std::filesystem::path const& voice);

// No text: the default voice. Otherwise the text itself when it is one of the seven ids, byte for byte;
// anything else fails with "Unbekannte Stimme: {}".
Result<std::string> stimme_waehlen(std::optional<std::string> const& stimme);

// "voice-progress" {"message", "stage"} to every window; a failed emit is dropped.
void emit_voice_stage(App& app, std::string_view stage, std::string_view message);

// The reply of `voice_status`: {"installed", "voiceReady"} in this order.
struct VoiceStatus {
    bool installed = false;
    bool voiceReady = false;
};

void to_json(ordered_json& out, VoiceStatus const& status);

} // namespace quonda_ai_lib::stimme
