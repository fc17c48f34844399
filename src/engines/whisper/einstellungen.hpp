// Where the speech-recognition model comes from. One process-wide value, so tests can point it at 127.0.0.1.
#pragma once

#include <optional>
#include <string>

namespace quonda_ai_lib::whisper {

struct WhisperEinstellungen {
    // whisper.cpp's multilingual small model in the published model repository, main branch.
    std::string modell_url = "https://huggingface.co/ggerganov/whisper.cpp/resolve/main/ggml-small.bin";
    // The model's SHA-256 in lower-case hex, checked before the file is put in place; none: not checked.
    std::optional<std::string> modell_sha256 = {};
};

WhisperEinstellungen whisper_einstellungen();
void whisper_einstellungen_setzen(WhisperEinstellungen einstellungen);

} // namespace quonda_ai_lib::whisper
