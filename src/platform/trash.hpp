// The desktop's trash: moves a file or folder there instead of deleting it.
#pragma once

#include "core/result.hpp"

#include <filesystem>

namespace quonda_ai_lib::platform {

class Trash {
public:
    virtual ~Trash() = default;
    // Moves the item at the path, with everything below it, to the user's trash. Fails with the system's
    // text when it cannot (the item is gone, no trash on that file system, ...).
    virtual Result<void> move_to_trash(std::filesystem::path const& path) = 0;
};

} // namespace quonda_ai_lib::platform
