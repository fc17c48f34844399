// The whisper.cpp double: the C functions the adapter calls, defined over a script and a record.
#include "whisper_doppel.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quonda_ai_lib::testing::whisper_doppel {

namespace {

// The C functions have no parameter for a script or a record, so both live here, shared by the
// whole process and without a lock.
Drehbuch aktuelles_drehbuch;
Protokoll aktuelles_protokoll;
int backends_geladen = 0;
ggml_log_callback log_ziel = nullptr;
void* log_daten = nullptr;

void loggen(ggml_log_level stufe, std::string const& zeile)
{
    // The text is valid only during the callback; a receiver that wants to keep it must copy it.
    if (log_ziel != nullptr)
        log_ziel(stufe, zeile.c_str(), log_daten);
}

void aufruf(char const* name)
{
    // Called first in the functions that record their name, so a call that then fails or throws is
    // in the list too.
    aktuelles_protokoll.aufrufe.emplace_back(name);
}

} // namespace

Drehbuch& drehbuch()
{
    return aktuelles_drehbuch;
}

Protokoll& protokoll()
{
    return aktuelles_protokoll;
}

int backend_ladungen()
{
    return backends_geladen;
}

void zuruecksetzen()
{
    // The open counts go back to 0 even if a context is still alive, and freeing it afterwards
    // would give -1. Reset only when contexts and states are gone. The log target stays set, like
    // the backends.
    aktuelles_drehbuch = {};
    aktuelles_protokoll = {};
}

} // namespace quonda_ai_lib::testing::whisper_doppel

using namespace quonda_ai_lib::testing::whisper_doppel;

struct whisper_context {
    // Carries the model file's outcome from the load to whisper_init_state, where it takes effect.
    bool ohne_state = false;
};

struct whisper_state {
    // Each state has its own copy of the segments, so the text pointers handed out don't depend on
    // the script.
    std::vector<Segment> segmente;
};

extern "C" {

void whisper_log_set(ggml_log_callback log_callback, void* user_data)
{
    log_ziel = log_callback;
    log_daten = user_data;
}

void ggml_backend_load_all(void)
{
    aufruf("ggml_backend_load_all");
    ++backends_geladen;
}

whisper_context_params whisper_context_default_params(void)
{
    // GPU and flash attention are on here, so a false in the record shows that the adapter turned
    // them off.
    return { .use_gpu = true, .flash_attn = true, .gpu_device = 0, .dtw_token_timestamps = false };
}

whisper_context* whisper_init_from_file_with_params_no_state(char const* path_model, whisper_context_params params)
{
    aufruf("whisper_init_from_file_with_params_no_state");
    auto& p = protokoll();
    // Path and parameters are recorded before anything can fail, so failed loads can be checked as
    // well.
    p.modelle.emplace_back(path_model);
    p.kontext_parameter.push_back(params);
    loggen(GGML_LOG_LEVEL_INFO, "whisper_init_from_file_with_params_no_state: loading model\n");
    // Checked before the file is opened: without backends even a missing file gives the backend
    // error.
    if (backends_geladen == 0) {
        loggen(GGML_LOG_LEVEL_ERROR, "whisper_model_load: no CPU backend found\n");
        return nullptr;
    }
    std::ifstream datei(path_model, std::ios::binary);
    if (!datei) {
        loggen(GGML_LOG_LEVEL_ERROR, std::string("whisper_init_from_file_with_params_no_state: failed to open '")
                + path_model + "'\n");
        return nullptr;
    }
    // The whole content is compared, blanks and line ends included; "gut" with a newline after it
    // would count as a broken model.
    std::string const inhalt((std::istreambuf_iterator<char>(datei)), {});
    if (inhalt == wirft)
        throw std::runtime_error("unexpected end of file");
    if (inhalt != gut && inhalt != ohne_state) {
        // Two error lines, the cause first and the general failure second, so a test can see which
        // one the adapter reports.
        loggen(GGML_LOG_LEVEL_ERROR, "whisper_model_load: invalid model data (bad magic)\n");
        loggen(GGML_LOG_LEVEL_ERROR, "whisper_init_with_params_no_state: failed to load model\n");
        return nullptr;
    }
    // Counted only once the load can no longer fail, so failed loads leave nothing to free.
    ++p.offene_kontexte;
    return new whisper_context { .ohne_state = inhalt == ohne_state };
}

void whisper_free(whisper_context* ctx)
{
    aufruf("whisper_free");
    // Freeing null is recorded as a call but leaves the count alone.
    if (ctx != nullptr)
        --protokoll().offene_kontexte;
    delete ctx;
}

whisper_state* whisper_init_state(whisper_context* ctx)
{
    aufruf("whisper_init_state");
    // A state can fail because of the model file or because of the script; both give the same log
    // line and null.
    if (ctx->ohne_state || drehbuch().state_fehlt) {
        loggen(GGML_LOG_LEVEL_ERROR, "whisper_init_state: failed to allocate memory for the KV cache\n");
        return nullptr;
    }
    ++protokoll().offene_states;
    return new whisper_state;
}

void whisper_free_state(whisper_state* state)
{
    aufruf("whisper_free_state");
    if (state != nullptr)
        --protokoll().offene_states;
    delete state;
}

whisper_full_params whisper_full_default_params(whisper_sampling_strategy strategy)
{
    // Three of the print switches are on and best_of is 5, so a test can tell when the adapter
    // changes them.
    return {
        .strategy = strategy,
        .n_threads = standard_threads,
        .print_special = false,
        .print_progress = true,
        .print_realtime = true,
        .print_timestamps = true,
        .language = "en",
        .greedy = { .best_of = standard_best_of },
    };
}

int whisper_full_with_state(whisper_context*, whisper_state* state, whisper_full_params params, float const* samples,
    int n_samples)
{
    aufruf("whisper_full_with_state");
    auto& p = protokoll();
    // The language is copied into a string because the caller's pointer need not outlive the call;
    // a null pointer becomes an empty optional.
    p.full_parameter.push_back({
        .strategy = params.strategy,
        .n_threads = params.n_threads,
        .print_special = params.print_special,
        .print_progress = params.print_progress,
        .print_realtime = params.print_realtime,
        .print_timestamps = params.print_timestamps,
        .language = params.language ? std::optional<std::string>(params.language) : std::nullopt,
        .best_of = params.greedy.best_of,
    });
    p.sample_zahlen.push_back(static_cast<std::size_t>(n_samples));
    p.letzte_samples.assign(samples, samples + n_samples);
    // Samples and parameters are already recorded here. If both failures are set, the throw wins;
    // either way the state stays open and the caller has to free it.
    if (drehbuch().full_wirft)
        throw std::length_error("vector::_M_default_append");
    if (drehbuch().full_fehlt) {
        loggen(GGML_LOG_LEVEL_ERROR, "whisper_full_with_state: failed to encode\n");
        return -1;
    }
    // A copy taken at decoding time: changing the script later does not touch results already
    // made.
    state->segmente = drehbuch().segmente;
    return 0;
}

int whisper_full_n_segments_from_state(whisper_state* state)
{
    return static_cast<int>(state->segmente.size());
}

char const* whisper_full_get_segment_text_from_state(whisper_state* state, int i_segment)
{
    // An index out of range throws; a negative one turns into a huge number and throws too.
    auto const& text = state->segmente.at(static_cast<std::size_t>(i_segment)).text;
    // The pointer leads into the state, so it is valid until that state decodes again or is freed.
    return text ? text->c_str() : nullptr;
}

} // extern "C"
