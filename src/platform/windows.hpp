// The application's windows, addressed by label ("dancer", "mini", "studio").
#pragma once

#include "core/result.hpp"

#include <string_view>

namespace quonda_ai_lib::platform {

class Windows {
public:
    virtual ~Windows() = default;
    virtual bool exists(std::string_view label) = 0;
    virtual Result<void> show(std::string_view label) = 0;
    virtual Result<void> hide(std::string_view label) = 0;
    // On lets clicks pass through the window to whatever lies below it.
    virtual Result<void> set_ignore_cursor_events(std::string_view label, bool ignore) = 0;
};

} // namespace quonda_ai_lib::platform
