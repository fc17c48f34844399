// The scratch folder of screen captures ("tmp_captures" in the application data folder), emptied at start.
#pragma once

#include "core/app.hpp"

namespace quonda_ai_lib {

// Removes "tmp_captures" with everything in it. No data folder, a missing folder and a failed removal are all
// ignored.
void wipe_tmp_captures(App const& app);

} // namespace quonda_ai_lib
