// `transcribe_audio`: recorded samples (Base64 of 32-bit little-endian floats, mono, 16 kHz) turned into text
// by the model held in `WhisperCtx`.
//
// One call, in order; the first failure answers:
//   decode Base64 (strict)          -> the decoder's message
//   3 bytes or fewer                -> "Keine Sprachaufnahme empfangen."
//   model file not a regular file   -> "Noch kein Spracherkennungs-Modell geladen." (checked on every call)
//   lock WhisperCtx                 -> "Spracherkennung ist blockiert." once a holder ended abnormally
//   no context yet: load            -> "Modell konnte nicht geladen werden: {}"; the state stays empty
//   decode on a fresh state         -> the engine's text
//   join the segments               -> each valid one trimmed plus one blank, the whole trimmed
#pragma once

#include "engines/whisper/whisper_ctx.hpp"

#include "core/app.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quonda_ai_lib::whisper {

// The samples in the bytes: whole groups of 4, little-endian; 1 to 3 bytes left over are dropped.
std::vector<float> samples_lesen(std::span<std::uint8_t const> bytes);

// The answer made of the segments' texts: segments without text or with invalid UTF-8 are skipped.
std::string segmente_verbinden(std::vector<std::optional<std::string>> const& segmente);

Result<std::string> transcribe_audio(std::string pcmBase64, std::optional<std::string> lang, App& app,
    WhisperCtx& ctx);

} // namespace quonda_ai_lib::whisper
