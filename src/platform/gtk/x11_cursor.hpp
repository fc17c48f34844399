// The global cursor on the X server: its position in physical pixels of the whole screen, and the buttons
// held down.
//
// Every thread that asks gets an X connection of its own (the cursor watcher's, the command thread's), kept
// for the thread's life, so no query shares GDK's connection or waits for the main thread.
#pragma once

#include "platform/cursor.hpp"

namespace quonda_ai_lib::platform::gtk {

struct PointerState {
    CursorPosition position;
    // Buttons 1 to 5 held down, as bits 0 to 4.
    unsigned buttons = 0;
};

class X11Cursor final : public Cursor {
public:
    Result<CursorPosition> position() override;
    Result<bool> left_button_down() override;
    Result<PointerState> state();
};

} // namespace quonda_ai_lib::platform::gtk
