// Error texts shared by every subsystem: input/output errors as the user reads them, and the line of a
// child process's output that explains its failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quonda_ai_lib {

// An operating-system error reads as its description and number: "No such file or directory (os error 2)".
// Errors of other categories read as their message alone.
std::string io_fehler_text(std::error_code const& error);

// An error that carries a message of its own reads as that message.
std::string io_fehler_text(std::string_view message);

// The error the last failed system call left in errno.
std::error_code last_os_error();

// The last line of a process's output that is not blank, trimmed of white space and cut to 240 characters
// (scalar values, not bytes). The bytes need not be UTF-8; invalid sequences read as U+FFFD. None when every
// line is blank.
std::optional<std::string> fehler_zeile(std::string_view output);

} // namespace quonda_ai_lib
