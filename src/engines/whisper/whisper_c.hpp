// The few C functions of whisper.cpp (and of the ggml library beneath it) that the engine adapter calls.
// Built against whisper.cpp, they come from its own headers. Built for the adapter's tests
// (QUONDA_WHISPER_DOPPEL), they are declared here as the adapter uses them, and a test double of ours
// defines them; only the members the adapter reads or sets are declared.
#pragma once

#if defined(QUONDA_WHISPER_DOPPEL)

extern "C" {

struct whisper_context;
struct whisper_state;

enum ggml_log_level {
    GGML_LOG_LEVEL_NONE = 0,
    GGML_LOG_LEVEL_DEBUG = 1,
    GGML_LOG_LEVEL_INFO = 2,
    GGML_LOG_LEVEL_WARN = 3,
    GGML_LOG_LEVEL_ERROR = 4,
    GGML_LOG_LEVEL_CONT = 5,
};
typedef void (*ggml_log_callback)(enum ggml_log_level level, char const* text, void* user_data);

enum whisper_sampling_strategy {
    WHISPER_SAMPLING_GREEDY,
    WHISPER_SAMPLING_BEAM_SEARCH,
};

struct whisper_context_params {
    bool use_gpu;
    bool flash_attn;
    int gpu_device;
    bool dtw_token_timestamps;
};

struct whisper_full_params {
    enum whisper_sampling_strategy strategy;
    int n_threads;
    bool print_special;
    bool print_progress;
    bool print_realtime;
    bool print_timestamps;
    char const* language;
    struct {
        int best_of;
    } greedy;
};

void whisper_log_set(ggml_log_callback log_callback, void* user_data);
struct whisper_context_params whisper_context_default_params(void);
struct whisper_context* whisper_init_from_file_with_params_no_state(char const* path_model,
    struct whisper_context_params params);
void whisper_free(struct whisper_context* ctx);
struct whisper_state* whisper_init_state(struct whisper_context* ctx);
void whisper_free_state(struct whisper_state* state);
struct whisper_full_params whisper_full_default_params(enum whisper_sampling_strategy strategy);
int whisper_full_with_state(struct whisper_context* ctx, struct whisper_state* state, struct whisper_full_params params,
    float const* samples, int n_samples);
int whisper_full_n_segments_from_state(struct whisper_state* state);
char const* whisper_full_get_segment_text_from_state(struct whisper_state* state, int i_segment);

// Registers the backends of a ggml built as separate backend libraries (the CPU among them).
void ggml_backend_load_all(void);

} // extern "C"

// The double stands for such a split build.
#define QUONDA_GGML_BACKEND_LOAD_ALL 1

#else

#include <whisper.h>
#if defined(QUONDA_GGML_BACKEND_LOAD_ALL)
#include <ggml-backend.h>
#endif

#endif
