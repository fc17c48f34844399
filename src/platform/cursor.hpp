// The global cursor position in physical screen pixels.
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
};

} // namespace quonda_ai_lib::platform
