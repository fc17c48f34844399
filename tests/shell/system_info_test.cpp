// Total memory from /proc/meminfo, and the two commands that report it.
#include "shell/system_info.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

// Feeds mem_total_bytes small meminfo texts and then checks the two commands built on the
// machine's real memory. The parser gives bytes, or nothing when the line is missing or malformed.
// The commands are compared with each other, since the real amount differs from machine to
// machine.
TEST(SystemInfo, MemTotalIsReadStrictlyFromItsLine)
{
    struct Case {
        char const* what;
        char const* meminfo;
        std::optional<std::uint64_t> bytes;
    };
    // The kB figure is multiplied by 1024. 18014398509481983 is 2^54 - 1, so its product is 2^64 -
    // 1024 and still fits; one more would give 2^64, which does not.
    Case const cases[] = {
        { "the kernel's form", "MemTotal:       16318480 kB\nMemFree:         1000 kB\n", 16318480ull * 1024 },
        { "not the first line", "Foo: 1 kB\nMemTotal: 8 kB\n", 8192 },
        { "no final line break", "MemTotal: 8 kB", 8192 },
        { "one byte short of 8 GiB is still 8 GiB less a KiB", "MemTotal: 8388607 kB\n", 8589933568ull },
        { "one leading plus", "MemTotal: +8 kB\n", 8192 },
        { "tabs and a carriage return are white space", "MemTotal:\t8 kB\r\n", 8192 },
        { "no line", "MemFree: 8 kB\n", std::nullopt },
        { "empty text", "", std::nullopt },
        { "the label not at a line start", "XMemTotal: 8 kB\n", std::nullopt },
        { "a negative number", "MemTotal: -8 kB\n", std::nullopt },
        { "words", "MemTotal: viel kB\n", std::nullopt },
        { "no number", "MemTotal: kB\n", std::nullopt },
        { "no unit", "MemTotal: 8\n", std::nullopt },
        { "two signs", "MemTotal: ++8 kB\n", std::nullopt },
        { "beyond 64 bits in bytes", "MemTotal: 18014398509481984 kB\n", std::nullopt },
        { "the largest that fits", "MemTotal: 18014398509481983 kB\n", 18014398509481983ull * 1024 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mem_total_bytes(c.meminfo), c.bytes);
    }
}

TEST(SystemInfo, CommandsAnswerTheBuildAndTheMachinesMemory)
{
    TestApp t;
    auto info = t.call("system_info");
    ASSERT_TRUE(info) << info.error();
    ASSERT_EQ(info->size(), 3u);
    // Walks the object with an iterator because the order of the keys is checked too, not just
    // their values.
    auto key = info->begin();
    EXPECT_EQ(key.key(), "arch");
    EXPECT_EQ(key.value(), "x86_64");
    EXPECT_EQ((++key).key(), "os");
    EXPECT_EQ(key.value(), "linux");
    EXPECT_EQ((++key).key(), "ram_bytes");
    ASSERT_TRUE(key.value().is_number_unsigned());
    auto const bytes = key.value().get<std::uint64_t>();
    EXPECT_GT(bytes, 0u);

    auto gb = t.call("system_ram_gb");
    ASSERT_TRUE(gb) << gb.error();
    // The shift divides by 2^30 and drops the remainder, so 8589933568 bytes, 1 KiB short of 8
    // GiB, would give 7.
    EXPECT_EQ(gb->get<std::uint64_t>(), bytes >> 30);
}
