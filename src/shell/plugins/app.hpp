// The framework's application information: the version the page shows.
#pragma once

#include "core/result.hpp"

#include <string>

namespace quonda_ai_lib::plugins {

inline constexpr char const* app_version = "0.40.0";

inline Result<std::string> app_get_version()
{
    return std::string(app_version);
}

} // namespace quonda_ai_lib::plugins
