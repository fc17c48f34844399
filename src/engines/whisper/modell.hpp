// The speech-recognition model file: the whisper folder, whether "ggml-small.bin" is there, and its
// resumable download with "listen-progress".
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

#include <filesystem>

namespace quonda_ai_lib::whisper {

inline constexpr char const* modell_datei = "ggml-small.bin";

// "whisper" in the application's data folder; not created here.
Result<std::filesystem::path> whisper_dir(App& app);

// Whether the model is a regular file (a link to one counts). Never fails.
Result<bool> whisper_status(App& app);

// Keeps the command open until the download has ended; answers at once when the file is there.
Result<void> whisper_download_model(App& app, CallingWindow fenster);

} // namespace quonda_ai_lib::whisper
