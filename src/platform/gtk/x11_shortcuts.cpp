// XGrabKey on the root window, with GDK's error trap to hear a refusal, and the root window's event filter.
#include "x11_shortcuts.hpp"

#include "platform/gtk/compat.hpp"
#include "platform/gtk/main_thread.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace quonda_ai_lib::platform::gtk {

namespace {

// Turns shortcut texts into key grabs on the root window and reports presses and releases to one
// handler. `register_shortcut` and `unregister` pass through `main_thread::call` to `grab`, which
// parses the text with `lesen`, grabs each lock-key variant and records a `Griff`, and to
// `ungrab`, which takes this back. The event filter, installed by the first successful grab, feeds
// key events to `key_event`, which looks them up in those records. `mutex_` guards the records and
// the handler.
struct Taste {
    KeySym keysym = NoSymbol;
    unsigned modifiers = 0;
};

// The modifiers that make a shortcut; Caps Lock, Num Lock and the others never count.
constexpr unsigned zaehlende_modifier = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

std::string klein(std::string_view text)
{
    std::string out(text);
    // The unsigned char parameter keeps bytes above 0x7F from reaching tolower as negative values,
    // which would be undefined.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// "CmdOrCtrl+Shift+E": modifiers, then one key (a letter, a digit or an X key name such as "F5").
std::optional<Taste> lesen(std::string_view text)
{
    Taste taste;
    std::vector<std::string> teile;
    // Empty parts are kept: "Ctrl+" splits into "Ctrl" and "", and the empty key is refused below.
    // The sign "+" itself therefore cannot be the key.
    for (std::size_t anfang = 0;;) {
        auto ende = text.find('+', anfang);
        teile.emplace_back(text.substr(anfang, ende == std::string_view::npos ? ende : ende - anfang));
        if (ende == std::string_view::npos)
            break;
        anfang = ende + 1;
    }
    // Each part but the last has to be a known modifier; one unknown word makes the whole text
    // unreadable.
    for (std::size_t i = 0; i + 1 < teile.size(); ++i) {
        auto const name = klein(teile[i]);
        if (name == "cmdorctrl" || name == "commandorcontrol" || name == "ctrl" || name == "control")
            taste.modifiers |= ControlMask;
        else if (name == "shift")
            taste.modifiers |= ShiftMask;
        else if (name == "alt" || name == "option")
            taste.modifiers |= Mod1Mask;
        else if (name == "super" || name == "meta" || name == "cmd" || name == "command")
            taste.modifiers |= Mod4Mask;
        else
            return std::nullopt;
    }
    auto const& key = teile.back();
    if (key.empty())
        return std::nullopt;
    // X key names are case-sensitive, so a longer name such as "F5" is looked up as written. A
    // single letter is lowered, "E" to "e", since Shift has to be named as a modifier.
    taste.keysym = XStringToKeysym(key.size() == 1 ? klein(key).c_str() : key.c_str());
    if (taste.keysym == NoSymbol)
        return std::nullopt;
    return taste;
}

// The modifier bit that Num Lock sets on this keyboard (0 when it has none).
unsigned num_lock_maske(Display* display)
{
    unsigned maske = 0;
    KeyCode const num_lock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr)
        return 0;
    // The map holds 8 rows of `max_keypermod` key codes, one row per modifier bit: a hit in row 4
    // gives 1 << 4 = 16, which is Mod2Mask. Unused slots hold 0, so a keyboard without Num Lock
    // must skip the search or 0 would match them.
    for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock)
                maske = 1u << modifier;
    XFreeModifiermap(map);
    return maske;
}

// X compares the modifiers of a grab exactly, so a grab for Ctrl+E alone would miss the key while
// Caps Lock is on. With Ctrl = 4, Caps Lock = 2 and Num Lock = 16 the list is 4, 6, 20, 22;
// without a Num Lock bit it is 4, 6.
std::vector<unsigned> varianten(Display* display, unsigned modifiers)
{
    unsigned const num_lock = num_lock_maske(display);
    std::vector<unsigned> out { modifiers, modifiers | LockMask };
    if (num_lock != 0) {
        out.push_back(modifiers | num_lock);
        out.push_back(modifiers | num_lock | LockMask);
    }
    return out;
}

// `data` is the X11Shortcuts that added the filter, which is why its destructor removes the
// filter. Events it recognises stop here; GDK goes on with the others.
GdkFilterReturn filtern(GdkXEvent* roh, GdkEvent*, gpointer data)
{
    auto* event = static_cast<XEvent*>(roh);
    if (event->type != KeyPress && event->type != KeyRelease)
        return GDK_FILTER_CONTINUE;
    bool const unser = static_cast<X11Shortcuts*>(data)->key_event(event->xkey.keycode, event->xkey.state,
        event->type == KeyPress);
    return unser ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

// Null when there is no default display or it is not an X11 one, so callers check before any X
// call.
Display* x_display()
{
    GdkDisplay* gdk = gdk_display_get_default();
    if (gdk == nullptr || !GDK_IS_X11_DISPLAY(gdk))
        return nullptr;
    return GDK_DISPLAY_XDISPLAY(gdk);
}

} // namespace

X11Shortcuts::~X11Shortcuts()
{
    // `filter_` is set by the first successful grab, so while it is false there is nothing to take
    // back.
    Display* display = x_display();
    if (display == nullptr || !filter_)
        return;
    gdk_window_remove_filter(gdk_get_default_root_window(), filtern, this);
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    for (auto const& griff : griffe_)
        for (unsigned modifiers : varianten(display, griff.modifiers))
            XUngrabKey(display, int(griff.keycode), modifiers, DefaultRootWindow(display));
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

void X11Shortcuts::set_handler(ShortcutHandler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

bool X11Shortcuts::is_registered(std::string_view shortcut)
{
    std::lock_guard lock(mutex_);
    return std::ranges::any_of(griffe_, [&](Griff const& g) { return g.text == shortcut; });
}

Result<void> X11Shortcuts::register_shortcut(std::string_view shortcut)
{
    // The closure owns a copy of the text, so it does not lean on the caller's string_view.
    return main_thread::call<void>([this, text = std::string(shortcut)] { return grab(text); });
}

Result<void> X11Shortcuts::unregister(std::string_view shortcut)
{
    return main_thread::call<void>([this, text = std::string(shortcut)] { return ungrab(text); });
}

Result<void> X11Shortcuts::grab(std::string const& text)
{
    Display* display = x_display();
    if (display == nullptr)
        return fail("global shortcuts need an X11 display");
    // `is_registered` locks `mutex_` itself, so the mutex must not be held here: std::mutex cannot
    // be locked twice by one thread.
    if (is_registered(text))
        return fail("the shortcut " + text + " is registered already");
    auto const taste = lesen(text);
    if (!taste)
        return fail("the shortcut " + text + " cannot be read");
    KeyCode const keycode = XKeysymToKeycode(display, taste->keysym);
    if (keycode == 0)
        return fail("the key of the shortcut " + text + " is not on the keyboard");

    GdkDisplay* gdk = gdk_display_get_default();
    Window const root = DefaultRootWindow(display);
    auto const alle = varianten(display, taste->modifiers);
    // XGrabKey returns no verdict; a refusal comes later as an X error. The trap catches it, and
    // popping the trap waits for the server, so by then all the variants have been answered.
    gdk_x11_display_error_trap_push(gdk);
    for (unsigned modifiers : alle)
        XGrabKey(display, keycode, modifiers, root, False, GrabModeAsync, GrabModeAsync);
    if (gdk_x11_display_error_trap_pop(gdk) != 0) {
        // NB: XUngrabKey leaves other clients' grabs alone; only those of ours that succeeded go.
        gdk_x11_display_error_trap_push(gdk);
        for (unsigned modifiers : alle)
            XUngrabKey(display, keycode, modifiers, root);
        gdk_x11_display_error_trap_pop_ignored(gdk);
        return fail("the shortcut " + text + " is already taken by another application");
    }
    // Repeats of a held key arrive as presses only, which `key_event` swallows.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    // Added once for all shortcuts; it stays until the destructor, even when the last shortcut has
    // been unregistered.
    if (!filter_) {
        gdk_window_add_filter(gdk_get_default_root_window(), filtern, this);
        filter_ = true;
    }
    // Recorded last, after each step that can fail, so a failed registration leaves no entry
    // behind.
    std::lock_guard lock(mutex_);
    griffe_.push_back({ .text = text, .keycode = keycode, .modifiers = taste->modifiers, .down = false });
    return {};
}

Result<void> X11Shortcuts::ungrab(std::string const& text)
{
    Display* display = x_display();
    if (display == nullptr)
        return fail("global shortcuts need an X11 display");
    Griff griff;
    {
        // The record is copied and erased under the lock, which ends before the X calls; from here
        // on `key_event` no longer finds the shortcut.
        std::lock_guard lock(mutex_);
        auto it = std::ranges::find_if(griffe_, [&](Griff const& g) { return g.text == text; });
        if (it == griffe_.end())
            return fail("the shortcut " + text + " is not registered");
        griff = *it;
        griffe_.erase(it);
    }
    GdkDisplay* gdk = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdk);
    for (unsigned modifiers : varianten(display, griff.modifiers))
        XUngrabKey(display, int(griff.keycode), modifiers, DefaultRootWindow(display));
    gdk_x11_display_error_trap_pop_ignored(gdk);
    return {};
}

bool X11Shortcuts::key_event(unsigned keycode, unsigned state, bool pressed)
{
    std::string text;
    ShortcutHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Masking drops the lock keys: Ctrl+E with Caps Lock on arrives with state 6, and 6 &
        // `zaehlende_modifier` = 4 equals the recorded Ctrl.
        auto it = std::ranges::find_if(griffe_, [&](Griff const& g) {
            // A release counts whatever is still held: the grab holds the keyboard until the key goes up.
            return g.keycode == keycode && (!pressed || (state & zaehlende_modifier) == g.modifiers);
        });
        if (it == griffe_.end())
            return false;
        if (pressed == it->down)
            return true; // a repeat while held, or a release of a press we never saw
        it->down = pressed;
        text = it->text;
        // The handler is copied here and called after the lock is gone, so it can call
        // `is_registered`, which takes the same mutex, without a deadlock.
        handler = handler_;
    }
    if (handler)
        handler(text, pressed ? ShortcutState::Pressed : ShortcutState::Released);
    return true;
}

} // namespace quonda_ai_lib::platform::gtk
