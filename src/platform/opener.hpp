// The desktop's opener: web links go to the default browser, folders and files to their default application,
// and an item can be shown selected in the file manager.
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <string_view>

namespace quonda_ai_lib::platform {

class Opener {
public:
    virtual ~Opener() = default;
    // Opens an address (the caller has checked its scheme) in the default application for it.
    virtual Result<void> open_url(std::string_view url) = 0;
    // Opens an absolute path: a folder in the file manager, a file in its default application.
    virtual Result<void> open_path(std::filesystem::path const& absolute) = 0;
    // Shows the item at an absolute path selected in its folder in the file manager.
    virtual Result<void> reveal(std::filesystem::path const& absolute) = 0;
};

} // namespace quonda_ai_lib::platform
