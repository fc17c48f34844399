// Loudness of synthesised speech: quiet 16-bit WAV files are raised towards a target level, with a soft
// limiter above 0.8 of full scale. Everything that is not plain 16-bit RIFF/WAVE is left alone.
//
// Steps, all arithmetic in 32-bit floats:
//   1. walk the chunks from offset 12; "fmt " gives bits per sample, "data" ends the walk (16 bits only)
//   2. rms of the samples; below 0.0001 (silence) nothing changes
//   3. gain = 0.28 / rms, clamped to 1 .. 4
//   4. y = s / 32768 * gain; above 0.8 y = 0.8 + 0.2 tanh((|y| - 0.8) / 0.2) with y's sign;
//      v = round-half-away(y * 32767), clamped to -32768 .. 32767
//   5. the buffer goes into a file beside the original, which is then renamed over it
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <string>

namespace quonda_ai_lib::stimme {

// Normalises `bytes` in place; false when they are left unchanged.
bool wav_lauter_puffer(std::string& bytes);

// Normalises the file; the error is the system's message of a failed read or write.
Result<void> wav_lauter(std::filesystem::path const& path);

} // namespace quonda_ai_lib::stimme
