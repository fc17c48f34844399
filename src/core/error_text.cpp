// Input/output error texts and the explaining line of a process's output.
#include "error_text.hpp"

#include "utf8.hpp"

#include <cerrno>

namespace quonda_ai_lib {

std::string io_fehler_text(std::error_code const& error)
{
    if (error.category() == std::system_category() || error.category() == std::generic_category())
        return error.message() + " (os error " + std::to_string(error.value()) + ")";
    return error.message();
}

std::string io_fehler_text(std::string_view message)
{
    return std::string(message);
}

std::error_code last_os_error()
{
    return std::error_code(errno, std::system_category());
}

std::optional<std::string> fehler_zeile(std::string_view output)
{
    constexpr std::size_t longest = 240;

    std::string text = utf8_lossy(output);
    std::string_view rest = text;
    std::optional<std::string_view> last;
    while (!rest.empty()) {
        auto feed = rest.find('\n');
        // A carriage return before the feed is white space and goes with the trimming.
        std::string_view line = trim_white_space(rest.substr(0, feed));
        if (!line.empty())
            last = line;
        if (feed == std::string_view::npos)
            break;
        rest.remove_prefix(feed + 1);
    }
    if (!last)
        return std::nullopt;
    return std::string(first_scalars(*last, longest));
}

} // namespace quonda_ai_lib
