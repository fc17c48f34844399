// Whole-file replacement: the new content goes to a file of our own beside the target and is renamed over
// it, so that a reader finds the old file or the new one, never a part of either.
//
//   1. The new file has a name no other file has at that moment, and is opened with O_CREAT|O_EXCL|O_NOFOLLOW:
//      an existing file or symbolic link of any name is never opened, truncated or followed.
//   2. Only the file this call created is ever removed; a failure leaves the target as it was.
//   3. The new file is flushed before the rename and its folder after it.
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <cstdint>
#include <span>
#include <string_view>

#include <sys/types.h>

namespace quonda_ai_lib {

struct AtomicWrite {
    // Permission bits of the new file; without them it gets 0666 less the umask.
    std::optional<mode_t> mode;
};

// Writes what `fill` writes to the descriptor it is given, then renames that into place at `target`.
// Errors read as the system's text ("No such file or directory (os error 2)"), or as the error of `fill`.
Result<void> write_file_atomically(std::filesystem::path const& target,
    std::function<Result<void>(int fd)> const& fill, AtomicWrite options = {});

Result<void> write_file_atomically(std::filesystem::path const& target, std::string_view bytes,
    AtomicWrite options = {});
Result<void> write_file_atomically(std::filesystem::path const& target, std::span<std::uint8_t const> bytes,
    AtomicWrite options = {});

// Writes all of `bytes` to `fd`, retrying after interruptions.
Result<void> write_all(int fd, std::string_view bytes);

// Renames `from` to `to` (a file at `to` is replaced), failing with the system's text.
Result<void> umbenennen(std::filesystem::path const& from, std::filesystem::path const& to);

} // namespace quonda_ai_lib
