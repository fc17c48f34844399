// The setup step, which the desktop runs once on the main thread while it builds the application, after the
// managed state is registered and "dancer" exists.
//
//   1. the active profile's database URL, for its side effect (another profile's folder is made)
//   2. the scratch folder of screen captures emptied (`wipe_tmp_captures`)
//   3. the tray icon with its six items, and "vorne" registered (`tray_einrichten`)
//   4. the cursor watcher started and left to run for the process's life
//
// A failure of step 3, or a thread that cannot be started, fails the step and so the build.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

namespace quonda_ai_lib::start {

Result<void> einrichten(App& app);

} // namespace quonda_ai_lib::start
