// Global shortcuts that work while another application has the focus, and the text the user has selected in
// that application.
#pragma once

#include "core/result.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::platform {

enum class ShortcutState { Pressed, Released };

// Called on the main thread for every press and release of a registered shortcut, with the shortcut's text
// as it was registered. A key held down reports one press: the keyboard's repeats are left out.
using ShortcutHandler = std::function<void(std::string_view shortcut, ShortcutState state)>;

// Shortcuts are written as modifiers and one key joined by "+": "CmdOrCtrl+Shift+E". "CmdOrCtrl" is the
// Control key here.
class Shortcuts {
public:
    virtual ~Shortcuts() = default;
    // The one handler of every shortcut; set once at start-up, before anything is registered.
    virtual void set_handler(ShortcutHandler handler) = 0;
    virtual bool is_registered(std::string_view shortcut) = 0;
    // Fails with the desktop's reason when the shortcut cannot be parsed or another client holds it.
    virtual Result<void> register_shortcut(std::string_view shortcut) = 0;
    virtual Result<void> unregister(std::string_view shortcut) = 0;
};

// What the selection of the frontmost application holds.
struct SelectedText {
    enum class Art {
        Nichts, // nothing is selected, or the owner did not answer
        Text,
        KeinText, // the owner offers the selection, but not as text
    };
    Art art = Art::Nichts;
    std::string text; // UTF-8 (invalid sequences replaced); only for `Text`
    bool operator==(SelectedText const&) const = default;
};

class Selection {
public:
    virtual ~Selection() = default;
    // Reads the selection without changing it or the clipboard; may block for a while, never call it on the
    // main thread. Fails when the desktop cannot be reached.
    virtual Result<SelectedText> read() = 0;
};

// For platforms that have neither: every registration and read fails.
class UnavailableShortcuts final : public Shortcuts {
public:
    void set_handler(ShortcutHandler) override { }
    bool is_registered(std::string_view) override { return false; }
    Result<void> register_shortcut(std::string_view) override { return fail("global shortcuts are not available"); }
    Result<void> unregister(std::string_view) override { return {}; }
};

class UnavailableSelection final : public Selection {
public:
    Result<SelectedText> read() override { return fail("the selection of other applications is not available"); }
};

} // namespace quonda_ai_lib::platform
