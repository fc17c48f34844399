// Replacing a file whole: the new bytes go into a file beside it, which is synced and renamed into place, so
// a reader sees the old content or the new one, never a half-written file.
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <string_view>

namespace quonda_ai_lib::stimme {

// The error is the system's message of the failed step; the file beside it is removed then.
Result<void> datei_ersetzen(std::filesystem::path const& ziel, std::string_view bytes);

// The whole file; the error is the system's message.
Result<std::string> datei_lesen(std::filesystem::path const& path);

} // namespace quonda_ai_lib::stimme
