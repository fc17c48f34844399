// Milliseconds and nanoseconds since 1970.
#include "unix_time.hpp"

#include <algorithm>

namespace quonda_ai_lib {

// Turns a clock reading into an integer count since 1970, and such counts into text.
std::uint64_t unix_millis(std::chrono::system_clock::time_point now)
{
    auto since = now.time_since_epoch();
    if (since.count() < 0)
        return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

unsigned __int128 unix_nanos(std::chrono::system_clock::time_point now)
{
    auto since = now.time_since_epoch();
    if (since.count() < 0)
        return 0;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    // Widened before multiplying, so the product is computed in 128 bits; 1.5 s gives 1 * 10^9 +
    // 500000000.
    return static_cast<unsigned __int128>(seconds.count()) * 1'000'000'000u
        + static_cast<unsigned __int128>(nanos.count());
}

std::string decimal_text(unsigned __int128 value)
{
    std::string digits;
    // The body runs at least once, so 0 gives "0". Digits come out lowest first: 305 collects
    // "503", which is then reversed.
    do {
        digits += static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    std::ranges::reverse(digits);
    return digits;
}

} // namespace quonda_ai_lib
