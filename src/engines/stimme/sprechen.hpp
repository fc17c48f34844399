// `speak_text`: the chosen voice made present, Piper run in the engine's environment into a new WAV file
// below "out", the file made louder, and its path answered.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "core/unique_fd.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::stimme {

// A speaker number in decimal ("+3" too), else the number that the voice's "speaker_id_map" gives the name;
// none when neither applies.
std::optional<std::uint64_t> sprecher_nummer(std::filesystem::path const& models, std::string const& id,
    std::string const& sprecher);

// Piper's arguments after the interpreter, in order, ending with the output file. The text is not among
// them: Piper reads it from its standard input (see `text_eingabe`).
std::vector<std::string> piper_argumente(std::filesystem::path const& models, std::string const& id,
    std::optional<std::uint64_t> sprecher, std::filesystem::path const& ausgabe);

// A private, unnamed in-memory file holding `text`, read from its start: Piper's standard input. A text in
// one argument would fail beyond 128 KiB, the kernel's limit for a single argument.
Result<UniqueFd> text_eingabe(std::string_view text);

// "sprich_{ms}.wav" in the output folder, for a millisecond that no earlier call of this run has used and
// for which no file exists yet.
std::filesystem::path ausgabe_pfad(std::filesystem::path const& out);

Result<std::string> speak_text(std::string text, std::optional<std::string> stimme,
    std::optional<std::string> sprecher, App& app);

} // namespace quonda_ai_lib::stimme
