// The clock as numbers since 1970.
#include "core/unix_time.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib {
namespace {

using namespace std::chrono;

// Both units are taken from the same moment, so each row shows how the milliseconds relate to the
// nanoseconds.
TEST(UnixTime, CountsWholeUnitsSince1970AndZeroBefore)
{
    struct Case {
        char const* what;
        system_clock::time_point at;
        std::uint64_t millis;
        // Kept as text because the standard streams can't print a 128-bit integer and there is no
        // literal for one.
        std::string nanos;
    };
    // 1,999,999 ns are 1.999999 ms and give 1. One second before the epoch gives 0 in both units;
    // converted to unsigned as it is, the negative count would become a huge number.
    Case const cases[] = {
        { "the epoch itself", system_clock::time_point {}, 0, "0" },
        { "milliseconds are cut, not rounded", system_clock::time_point { nanoseconds(1'999'999) }, 1, "1999999" },
        { "a moment of this decade",
          system_clock::time_point { seconds(1'700'000'000) + nanoseconds(123'456'789) }, 1'700'000'000'123,
          "1700000000123456789" },
        { "before the epoch", system_clock::time_point { -seconds(1) }, 0, "0" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unix_millis(c.at), c.millis);
        EXPECT_EQ(decimal_text(unix_nanos(c.at)), c.nanos);
    }
}

TEST(UnixTime, DecimalTextHoldsAll128Bits)
{
    // Inverting zero sets all the bits, which is 2^128 - 1, the longest text possible with 39
    // digits.
    unsigned __int128 largest = ~static_cast<unsigned __int128>(0);
    EXPECT_EQ(decimal_text(largest), "340282366920938463463374607431768211455");
}

} // namespace
} // namespace quonda_ai_lib
