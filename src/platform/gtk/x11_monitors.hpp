// The screens of the display in physical pixels, named by XRandR ("DP-1", "screen"), with GDK's scale.
#pragma once

#include "platform/gtk/compat.hpp"
#include "platform/windows.hpp"

#include <vector>

namespace quonda_ai_lib::platform::gtk {

// On the main thread. XRandR's monitors when it knows any, else GDK's (without names).
std::vector<Monitor> monitore(GdkDisplay* display);

} // namespace quonda_ai_lib::platform::gtk
