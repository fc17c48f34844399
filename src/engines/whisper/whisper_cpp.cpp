// The engine on whisper.cpp's C API: one context per run on the CPU, a fresh state per call, greedy decoding.
// Built into the application when CMake found whisper.cpp (QUONDA_WHISPER_CPP), and in every build into the
// adapter's tests against a double of the same C functions (QUONDA_WHISPER_DOPPEL, see whisper_c.hpp).
//
// whisper.cpp reports failures through its log, not through return values: while a call runs, the first
// line logged at error level is kept as that call's error text. Its C functions can also throw (a truncated
// model file makes the loader read past the end); every throw is caught here and becomes the same text.
//
// A loaded model is kept only once a decoding state could be made on it: a context that cannot decode
// (no usable backend, too little memory) is freed at once, so that the next call loads the file again.
#if defined(QUONDA_WHISPER_CPP) || defined(QUONDA_WHISPER_DOPPEL)

#include "engine.hpp"

#include "engines/whisper/texte.hpp"
#include "engines/whisper/whisper_c.hpp"

#include "core/text_format.hpp"
#include "core/utf8.hpp"

#include <exception>
#include <mutex>

namespace quonda_ai_lib::whisper {

namespace {

// The first error line of the running call. whisper.cpp's log hook is process-wide, so the capture is too;
// calls are serialised by `WhisperCtx` and by this mutex.
std::mutex log_mutex;
std::optional<std::string> erste_fehlerzeile;

void log_hook(ggml_log_level level, char const* text, void*)
{
    if (level != GGML_LOG_LEVEL_ERROR || text == nullptr)
        return;
    std::lock_guard lock(log_mutex);
    if (!erste_fehlerzeile) {
        auto zeile = std::string(trim_white_space(utf8_lossy(text)));
        if (!zeile.empty())
            erste_fehlerzeile = std::move(zeile);
    }
}

// Captures the error log for the lifetime of one engine call.
class FehlerLog {
public:
    FehlerLog()
    {
        std::call_once(eingehaengt, [] { whisper_log_set(log_hook, nullptr); });
        std::lock_guard lock(log_mutex);
        erste_fehlerzeile.reset();
    }

    // The captured line, else `sonst`.
    std::string text(std::string_view sonst) const
    {
        std::lock_guard lock(log_mutex);
        return erste_fehlerzeile.value_or(std::string(sonst));
    }

private:
    static inline std::once_flag eingehaengt;
};

std::string ausnahme_text(std::exception_ptr ausnahme)
{
    try {
        std::rethrow_exception(ausnahme);
    } catch (std::exception const& e) {
        return utf8_lossy(e.what());
    } catch (...) {
        return texte::unbekannter_fehler;
    }
}

// A ggml built as separate backend libraries has no backend, not even the CPU, until they are loaded; a
// single-library build registers its backends itself and has nothing to load.
void backends_laden()
{
#if defined(QUONDA_GGML_BACKEND_LOAD_ALL)
    static std::once_flag geladen;
    std::call_once(geladen, [] { ggml_backend_load_all(); });
#endif
}

class WhisperCppKontext final : public WhisperKontext {
public:
    explicit WhisperCppKontext(whisper_context* ctx)
        : ctx_(ctx)
    {
    }
    ~WhisperCppKontext() override { whisper_free(ctx_); }
    WhisperCppKontext(WhisperCppKontext const&) = delete;
    WhisperCppKontext& operator=(WhisperCppKontext const&) = delete;

    Result<std::vector<std::optional<std::string>>> transkribieren(std::span<float const> samples,
        std::string const& sprache) override
    {
        FehlerLog log;
        whisper_state* state = nullptr;
        try {
            state = whisper_init_state(ctx_);
        } catch (...) {
            return fail(log.text(ausnahme_text(std::current_exception())));
        }
        if (state == nullptr)
            return fail(log.text(texte::unbekannter_fehler));
        std::unique_ptr<whisper_state, void (*)(whisper_state*)> frei(state, whisper_free_state);

        whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        params.greedy.best_of = 1;
        params.language = sprache.c_str();
        params.print_special = false;
        params.print_progress = false;
        params.print_realtime = false;
        params.print_timestamps = false;

        try {
            if (whisper_full_with_state(ctx_, state, params, samples.data(), static_cast<int>(samples.size())) != 0)
                return fail(format_text(texte::fehlgeschlagen, { log.text(texte::unbekannter_fehler) }));
        } catch (...) {
            return fail(format_text(texte::fehlgeschlagen, { log.text(ausnahme_text(std::current_exception())) }));
        }

        std::vector<std::optional<std::string>> segmente;
        int const anzahl = whisper_full_n_segments_from_state(state);
        for (int i = 0; i < anzahl; ++i) {
            char const* text = whisper_full_get_segment_text_from_state(state, i);
            segmente.push_back(text ? std::optional<std::string>(text) : std::nullopt);
        }
        return segmente;
    }

    // Whether a decoding state can be made on the loaded model; the error is the engine's text.
    Result<void> probe(FehlerLog const& log)
    {
        whisper_state* state = nullptr;
        try {
            state = whisper_init_state(ctx_);
        } catch (...) {
            return fail(log.text(ausnahme_text(std::current_exception())));
        }
        if (state == nullptr)
            return fail(log.text(texte::unbekannter_fehler));
        whisper_free_state(state);
        return {};
    }

private:
    whisper_context* ctx_;
};

class WhisperCppEngine final : public WhisperEngine {
public:
    Result<std::unique_ptr<WhisperKontext>> laden(std::string const& modell) override
    {
        FehlerLog log;
        try {
            backends_laden();
        } catch (...) {
            return fail(log.text(ausnahme_text(std::current_exception())));
        }
        whisper_context_params params = whisper_context_default_params();
        params.use_gpu = false;
        params.flash_attn = false;
        params.gpu_device = 0;
        params.dtw_token_timestamps = false;
        whisper_context* ctx = nullptr;
        try {
            ctx = whisper_init_from_file_with_params_no_state(modell.c_str(), params);
        } catch (...) {
            return fail(log.text(ausnahme_text(std::current_exception())));
        }
        if (ctx == nullptr)
            return fail(log.text(texte::unbekannter_fehler));
        auto kontext = std::make_unique<WhisperCppKontext>(ctx);
        TRY(kontext->probe(log));
        return std::unique_ptr<WhisperKontext>(std::move(kontext));
    }
};

} // namespace

std::shared_ptr<WhisperEngine> whisper_cpp_engine()
{
    return std::make_shared<WhisperCppEngine>();
}

} // namespace quonda_ai_lib::whisper

#endif
