// `WhisperCtx`: the loaded speech-recognition model, held from the first transcription until the application
// ends. Its mutex is held for a whole transcription, loading included, so transcriptions run one at a time.
#pragma once

#include "engines/whisper/engine.hpp"

#include <memory>
#include <mutex>

namespace quonda_ai_lib {

struct WhisperCtx {
    std::mutex mutex;
    // Empty until a transcription has loaded the model; a failed load leaves it empty.
    std::unique_ptr<whisper::WhisperKontext> kontext;
    // Set when a transcription ended abnormally while holding the mutex: every later call is refused.
    bool blockiert = false;
    // The engine that loads the model; tests put a double in its place.
    std::shared_ptr<whisper::WhisperEngine> engine = whisper::standard_engine();
};

} // namespace quonda_ai_lib
