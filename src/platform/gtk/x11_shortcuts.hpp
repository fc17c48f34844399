// Global shortcuts on X11: passive key grabs on the root window of GDK's connection (one for each state of
// Caps Lock and Num Lock), and a GDK filter that turns the grabbed key events into presses and releases.
//
// Invariants:
//   1. Grabs, the filter and the handler's calls happen on the main thread; `is_registered` may be asked
//      from any thread.
//   2. A registration either holds every grab of its shortcut or none: a grab refused by the X server (another
//      client holds it) takes back the others.
//   3. A key held down is one press: the key's repeats are swallowed until it is released.
#pragma once

#include "platform/shortcuts.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace quonda_ai_lib::platform::gtk {

class X11Shortcuts final : public Shortcuts {
public:
    X11Shortcuts() = default;
    ~X11Shortcuts() override;
    X11Shortcuts(X11Shortcuts const&) = delete;
    X11Shortcuts& operator=(X11Shortcuts const&) = delete;

    void set_handler(ShortcutHandler handler) override;
    bool is_registered(std::string_view shortcut) override;
    Result<void> register_shortcut(std::string_view shortcut) override;
    Result<void> unregister(std::string_view shortcut) override;

    // A key event that reached the root window; answers whether it was one of ours.
    bool key_event(unsigned keycode, unsigned state, bool pressed);

private:
    struct Griff {
        std::string text;
        unsigned keycode = 0;
        unsigned modifiers = 0;
        bool down = false;
    };

    Result<void> grab(std::string const& text);
    Result<void> ungrab(std::string const& text);

    std::mutex mutex_;
    ShortcutHandler handler_;
    std::vector<Griff> griffe_;
    bool filter_ = false;
};

} // namespace quonda_ai_lib::platform::gtk
