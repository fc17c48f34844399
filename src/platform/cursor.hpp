// The global cursor position in physical screen pixels, and the left mouse button's state.
#pragma once

#include "core/result.hpp"

namespace quonda_ai_lib::platform {

struct CursorPosition {
    double x = 0;
    double y = 0;
};

class Cursor {
public:
    virtual ~Cursor() = default;
    virtual Result<CursorPosition> position() = 0;
    // Whether the left mouse button is held down at this moment.
    virtual Result<bool> left_button_down() = 0;
};

} // namespace quonda_ai_lib::platform
