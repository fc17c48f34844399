// XQueryPointer on a per-thread connection.
#include "x11_cursor.hpp"

#include <X11/Xlib.h>

namespace quonda_ai_lib::platform::gtk {

namespace {

// Answers where the pointer is and which buttons are held by asking the X server directly. `state`
// takes the calling thread's own connection, opened on first use and closed when the thread ends,
// and queries the root window of one screen after another until one reports the pointer.
// `position` and `left_button_down` each run a full `state` query and keep one part of it, so two
// calls in a row can describe two different moments.
class Verbindung {
public:
    Verbindung()
        : display_(XOpenDisplay(nullptr))
    {
    }
    ~Verbindung()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    Verbindung(Verbindung const&) = delete;
    Verbindung& operator=(Verbindung const&) = delete;

    Display* display() const { return display_; }

private:
    Display* display_;
};

Display* eigene_verbindung()
{
    // Built once per thread, a failed open included: a thread that got null here gets null again
    // on each later call.
    thread_local Verbindung verbindung;
    return verbindung.display();
}

} // namespace

Result<PointerState> X11Cursor::state()
{
    Display* display = eigene_verbindung();
    if (display == nullptr)
        return fail("cannot open the X display");
    // NB: the pointer may be on another screen of the display; each root is asked until one holds it.
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        Window root_return = 0;
        Window child_return = 0;
        int root_x = 0;
        int root_y = 0;
        int window_x = 0;
        int window_y = 0;
        unsigned mask = 0;
        if (XQueryPointer(display, RootWindow(display, screen), &root_return, &child_return, &root_x, &root_y,
                &window_x, &window_y, &mask)) {
            unsigned buttons = 0;
            unsigned const masks[] = { Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask };
            // Button n sets bit n - 1: buttons 1 and 3 held give 1 | 4 = 5.
            for (unsigned i = 0; i < 5; ++i)
                if (mask & masks[i])
                    buttons |= 1u << i;
            return PointerState { .position = { double(root_x), double(root_y) }, .buttons = buttons };
        }
    }
    return fail("the cursor is on no screen of the display");
}

Result<CursorPosition> X11Cursor::position()
{
    return TRY(state()).position;
}

Result<bool> X11Cursor::left_button_down()
{
    return (TRY(state()).buttons & 1u) != 0;
}

} // namespace quonda_ai_lib::platform::gtk
