// The selection shortcut: Ctrl+Shift+E, while switched on, hands the text selected in the frontmost
// application to the pages and brings "dancer" to the front.
//
//   step                                          function          thread
//   the handler joins the desktop's shortcuts     installieren      start-up
//   switch on (register) or off (unregister)      strahl_an         command thread
//   a press while on starts a read; else nothing  plugin            main thread
//   read, raise "dancer", emit                    lesen_und_melden  a worker of its own
//
// The selection is read as it is (on X11 the PRIMARY selection): nothing is copied, no keystroke is sent
// and the clipboard is never touched, so presses that overlap need no order and run at once.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "platform/shortcuts.hpp"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace quonda_ai_lib::strahl {

// The shortcut is switched on; changes only together with its registration.
extern std::atomic<bool> AN;

inline constexpr std::size_t hoechstens_zeichen = 8000;

// Makes `plugin` the handler of the desktop's shortcuts, with the application it serves.
void installieren(App& app);

// Registers the shortcut (once) or unregisters it, then sets `AN`; a refusal of the desktop is returned
// as its message and changes nothing.
Result<void> strahl_an(bool an, App& app);

// A press while `AN` is set starts a read on a worker and returns at once; releases and presses while off
// are ignored.
void plugin(App& app, std::string_view shortcut, platform::ShortcutState state);

// The selected text, trimmed of white space and cut to its first 8000 characters, or the German text that
// says why there is none.
Result<std::string> markierung_lesen(platform::Selection& selection);

// One press: the read, then (only if "dancer" exists) "dancer" shown, taking clicks and focused, and the
// text or the error emitted.
void lesen_und_melden(App& app);

} // namespace quonda_ai_lib::strahl
