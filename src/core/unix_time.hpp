// The clock as numbers since 1970, for time-named files, ids and seeds.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quonda_ai_lib {

// Whole milliseconds since 1970-01-01 UTC; 0 when the clock stands before it.
std::uint64_t unix_millis(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Whole seconds times 10^9 plus the nanoseconds of the current second; 0 when the clock stands before 1970.
// 128 bits wide, so it never wraps.
unsigned __int128 unix_nanos(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Decimal digits without separators or leading zeros.
std::string decimal_text(unsigned __int128 value);

} // namespace quonda_ai_lib
