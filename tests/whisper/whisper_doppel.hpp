// A test double of the whisper.cpp C functions that the engine adapter calls. It stands for a split ggml
// build (no backend until `ggml_backend_load_all`), loads model files by their content, decodes by a script
// the test sets, logs its failures at error level as whisper.cpp does, and records every call.
#pragma once

#include "engines/whisper/whisper_c.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quonda_ai_lib::testing::whisper_doppel {

// A model file's content decides its load:
//   "gut"         loads
//   "ohne-state"  loads, but no decoding state can be made on it
//   "wirft"       the loader throws, as on a file cut short
//   anything else fails with a bad-magic line in the log; a missing file with a failed-to-open line
inline constexpr char const* gut = "gut";
inline constexpr char const* ohne_state = "ohne-state";
inline constexpr char const* wirft = "wirft";

struct Segment {
    std::optional<std::string> text; // none: the segment's text cannot be had
};

// What the decoding calls do.
struct Drehbuch {
    bool state_fehlt = false; // whisper_init_state fails (logs and answers null)
    bool full_fehlt = false; // whisper_full_with_state logs an error and answers -1
    bool full_wirft = false; // whisper_full_with_state throws
    std::vector<Segment> segmente = {};
};

// The parameters as the adapter handed them over (the language copied out of its pointer).
struct FullParameter {
    whisper_sampling_strategy strategy;
    int n_threads;
    bool print_special, print_progress, print_realtime, print_timestamps;
    std::optional<std::string> language;
    int best_of;
};

struct Protokoll {
    std::vector<std::string> aufrufe; // function names, in order
    std::vector<std::string> modelle; // the paths handed to the loader
    std::vector<whisper_context_params> kontext_parameter;
    std::vector<FullParameter> full_parameter;
    std::vector<std::size_t> sample_zahlen;
    std::vector<float> letzte_samples;
    int offene_kontexte = 0;
    int offene_states = 0;
};

// The defaults the double hands out, so that a test sees what the adapter left alone.
inline constexpr int standard_threads = 4;
inline constexpr int standard_best_of = 5;

Drehbuch& drehbuch();
Protokoll& protokoll();
// How often the backends were loaded in this process.
int backend_ladungen();
// A fresh script and record. The backends stay loaded once loaded, as in a process.
void zuruecksetzen();

} // namespace quonda_ai_lib::testing::whisper_doppel
