// Keeping "dancer" in front: the window's own flags and the tray's check mark, both set by the page.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

namespace quonda_ai_lib {

// Makes "dancer" float above other windows on every workspace (on), or a normal window on its own workspace
// (off). Nothing when there is no "dancer"; failures are ignored.
Result<void> vordergrund_setzen(bool an, App& app);

// Sets the check mark of the tray item "vorne" without reporting it back as a click. Nothing before the tray
// is built; a failure is ignored.
Result<void> vordergrund_menue(bool an, App& app);

} // namespace quonda_ai_lib
