// Decoding the recording, the model check, loading once per run and joining the segments.
#include "transkription.hpp"

#include "engines/whisper/modell.hpp"
#include "engines/whisper/texte.hpp"

#include "core/base64.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"

#include <bit>
#include <cstdint>
#include <exception>

namespace quonda_ai_lib::whisper {

namespace fs = std::filesystem;

std::vector<float> samples_lesen(std::span<std::uint8_t const> bytes)
{
    std::vector<float> samples;
    samples.reserve(bytes.size() / 4);
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t const bits = static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8
            | static_cast<std::uint32_t>(bytes[i + 2]) << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24;
        samples.push_back(std::bit_cast<float>(bits));
    }
    return samples;
}

std::string segmente_verbinden(std::vector<std::optional<std::string>> const& segmente)
{
    std::string text;
    for (auto const& segment : segmente) {
        if (!segment || utf8_lossy(*segment) != *segment)
            continue;
        text += trim_white_space(*segment);
        text += ' ';
    }
    return std::string(trim_white_space(text));
}

Result<std::string> transcribe_audio(std::string pcmBase64, std::optional<std::string> lang, App& app, WhisperCtx& ctx)
{
    auto const bytes = TRY(base64_decode(pcmBase64));
    if (bytes.size() <= 3)
        return fail(texte::keine_aufnahme);
    auto const samples = samples_lesen(bytes);
    std::string const sprache = lang.value_or("de");
    // The engine takes the language as a C string: a NUL would cut it short.
    if (sprache.find('\0') != std::string::npos)
        return fail(texte::ungueltige_sprache);

    auto const modell = TRY(whisper_dir(app)) / modell_datei;
    std::error_code error;
    if (!fs::is_regular_file(modell, error))
        return fail(texte::kein_modell);

    std::lock_guard lock(ctx.mutex);
    if (ctx.blockiert)
        return fail(texte::blockiert);
    if (!ctx.kontext) {
        // A load that fails in any way leaves the state empty: the next call loads the file again.
        Result<std::unique_ptr<WhisperKontext>> geladen = fail(texte::unbekannter_fehler);
        try {
            geladen = ctx.engine->laden(path_text_lossy(modell));
        } catch (std::exception const& e) {
            geladen = fail(utf8_lossy(e.what()));
        } catch (...) {
        }
        if (!geladen)
            return fail(format_text(texte::nicht_geladen, { geladen.error() }));
        ctx.kontext = std::move(*geladen);
    }
    try {
        auto const segmente = TRY(ctx.kontext->transkribieren(samples, sprache));
        return segmente_verbinden(segmente);
    } catch (...) {
        // NB: the engine's own throws are caught in its adapter; what arrives here leaves the held model in
        // an unknown state, so nothing may use it again.
        ctx.blockiert = true;
        return fail(texte::blockiert);
    }
}

} // namespace quonda_ai_lib::whisper
