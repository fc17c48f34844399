// The parts of file names that the application reads: the extension.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quonda_ai_lib {

// The text after the last dot of the path's last component. None when that name has no dot, only a leading
// one (".bashrc") or is missing ("/", "a/.."); empty for "a.". Trailing slashes and "." components are not
// names: "/a/b.c/" and "b.c/." end in "b.c". Takes texts as well as paths.
//
// NB: not std::filesystem's extension(): that keeps the dot, finds no name in "/a/b/" and reads "a/.." as "..".
std::optional<std::string> file_extension(std::filesystem::path const& path);

} // namespace quonda_ai_lib
