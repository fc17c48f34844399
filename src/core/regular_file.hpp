// Opening and reading files named by outside text: the path is taken whole or refused, and only a regular
// file is read, so that a folder, a pipe or a device answers an error at once instead of throwing or waiting.
#pragma once

#include "core/result.hpp"
#include "core/unique_fd.hpp"

#include <string>
#include <string_view>

#include <sys/stat.h>

namespace quonda_ai_lib {

// Whether `text` can name a path as it stands: it holds no NUL byte, which the system would take as its end.
bool path_text_whole(std::string_view text);

// The error text of a path that holds a NUL byte: "Invalid argument (os error 22)".
std::string nul_im_pfad_text();

struct RegularFile {
    UniqueFd fd;
    struct stat status {};
};

// Opens the regular file at `path` for reading, following symbolic links, without ever blocking on a pipe.
// A folder answers "Is a directory (os error 21)", anything else that is no regular file "Invalid argument
// (os error 22)", a path with a NUL byte the latter too; other failures answer the system's text.
Result<RegularFile> open_regular_file(std::string_view path);

// The whole content of the regular file at `path`, with the errors of `open_regular_file`.
Result<std::string> read_regular_file(std::string_view path);

} // namespace quonda_ai_lib
