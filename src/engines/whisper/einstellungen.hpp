// Where the speech-recognition model comes from. One process-wide value, so tests can point it at 127.0.0.1.
#pragma once

#include <string>

namespace quonda_ai_lib::whisper {

struct WhisperEinstellungen {
    // whisper.cpp's multilingual small model in the published model repository, main branch.
    std::string modell_url = "https://huggingface.co/ggerganov/whisper.cpp/resolve/main/ggml-small.bin";
};

WhisperEinstellungen whisper_einstellungen();
void whisper_einstellungen_setzen(WhisperEinstellungen einstellungen);

} // namespace quonda_ai_lib::whisper
