// The speech-recognition engine behind a small interface: a loaded model (one per run) that turns samples
// into segment texts. The whisper.cpp implementation is built when whisper.cpp is found at configure time;
// without it `standard_engine` answers an engine that names what is missing.
#pragma once

#include "core/result.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quonda_ai_lib::whisper {

// A loaded model. Each call decodes on a fresh state and frees it afterwards.
class WhisperKontext {
public:
    virtual ~WhisperKontext() = default;

    // Greedy decoding with best_of 1 in `sprache`, printing off, everything else at the engine's defaults.
    // The texts of the segments in order, none where a segment's text cannot be had. Errors: the engine's
    // text when no state can be made, "Spracherkennung fehlgeschlagen: {}" when decoding fails.
    virtual Result<std::vector<std::optional<std::string>>> transkribieren(std::span<float const> samples,
        std::string const& sprache) = 0;
};

class WhisperEngine {
public:
    virtual ~WhisperEngine() = default;

    // Loads the model file (path as UTF-8 text) on the CPU; the error is the engine's own text.
    virtual Result<std::unique_ptr<WhisperKontext>> laden(std::string const& modell) = 0;
};

// whisper.cpp when it was built in; otherwise an engine whose loading fails with a text naming it.
std::shared_ptr<WhisperEngine> standard_engine();

// The engine on whisper.cpp's C functions (whisper_cpp.cpp): part of the application where whisper.cpp was
// built in, and of the adapter's tests, which run it against a double of those functions.
std::shared_ptr<WhisperEngine> whisper_cpp_engine();

// Whether whisper.cpp was built in.
bool engine_eingebaut();

} // namespace quonda_ai_lib::whisper
