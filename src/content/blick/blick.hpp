// The assistant's look at the screen: `capture_screen` takes the picture with the application's own windows
// out of the way, `keep_screenshot` keeps a scratch copy in the profile's "screenshots" folder.
//
//   step                                                      function          thread
//   hide "mini" (if shown) and the calling window (unless     capture_screen    worker
//   it is to be seen), wait 450 ms if anything was hidden
//   read the screen, scale to 1600 px at most, PNG; under     aufnehmen         worker
//   30,000 bytes counts as empty
//   show the calling window again (not while the companion    capture_screen    worker
//   is on), then "mini"; whatever the outcome
//   scratch copy "tmp_captures/blick-<ms>.png"; a failure      capture_screen    worker
//   leaves the path empty
//   move (or copy) a scratch copy into "screenshots"          keep_screenshot   command thread
//
// The picture stays in memory from the screen to the answer: no file outside "tmp_captures" is written.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "platform/screen.hpp"
#include "shell/bridge/command.hpp"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace quonda_ai_lib::blick {

inline constexpr std::uint32_t hoechstens_pixel = 1600;
inline constexpr std::size_t mindestens_bytes = 30000;
inline constexpr std::chrono::milliseconds fenster_weg = std::chrono::milliseconds(450);

// [Base64 PNG, scratch copy path or ""].
Result<std::vector<std::string>> capture_screen(bool include_ui, App& app, CallingWindow const& fenster);

// Moves a file directly inside "tmp_captures" into the profile's "screenshots"; answers the new path.
Result<std::string> keep_screenshot(std::string path, App& app);

// The capture step: the screen's picture as PNG, or the capture text that says why there is none.
Result<std::vector<std::uint8_t>> aufnehmen(platform::Screen& screen);

} // namespace quonda_ai_lib::blick
