// File extensions by component, independent of std::filesystem's own rules.
#include "file_names.hpp"

namespace quonda_ai_lib {

namespace {

// The last component that names something: empty components (from repeated or trailing slashes) and "."
// are skipped.
std::string_view last_component(std::string_view path)
{
    while (!path.empty()) {
        auto slash = path.rfind('/');
        std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!component.empty() && component != ".")
            return component;
        if (slash == std::string_view::npos)
            return {};
        path = path.substr(0, slash);
    }
    return {};
}

} // namespace

std::optional<std::string> file_extension(std::filesystem::path const& path)
{
    std::string_view name = last_component(path.native());
    if (name.empty() || name == "..")
        return std::nullopt;
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    return std::string(name.substr(dot + 1));
}

} // namespace quonda_ai_lib
