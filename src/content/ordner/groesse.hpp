// The size of everything under a path, as the list of data locations shows it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace quonda_ai_lib::ordner {

// The bytes under `path`, without following symbolic links: a regular file counts with its size, a folder
// with the sizes of everything in it at any depth (its own entry counts nothing). Links, other kinds of entry,
// whatever cannot be read and folders that cannot be listed count 0. Never fails.
std::uint64_t ordner_groesse(std::filesystem::path const& path);

} // namespace quonda_ai_lib::ordner
