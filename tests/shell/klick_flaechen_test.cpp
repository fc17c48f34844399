// The overlay page's click regions as a command: read, checked and handed to the calling window.
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Turns either outcome into text, so a call that unexpectedly succeeds fails the substring check
// with its result in the message, and error() is not asked of an answer that holds a value.
std::string rejection(Answer const& answer)
{
    return answer ? "(resolved with " + answer->dump() + ")" : answer.error();
}

json flaeche(double x, double y, double w, double h)
{
    return { { "x", x }, { "y", y }, { "w", w }, { "h", h } };
}

} // namespace

TEST(KlickFlaechen, TheRegionsOrNoneReachTheCallingWindow)
{
    TestApp t;
    // Whole numbers are expected without a decimal point and 200.5 with its fraction; regions are
    // joined by semicolons.
    ASSERT_TRUE(t.call("fenster_klickflaechen", { { "flaechen", { flaeche(325, 289, 290, 380), flaeche(20, 20, 200.5, 120) } } }));
    // An empty list and null are different requests: the first is recorded with nothing after the
    // window name, the second as "none".
    ASSERT_TRUE(t.call("fenster_klickflaechen", { { "flaechen", json::array() } }));
    ASSERT_TRUE(t.call("fenster_klickflaechen", { { "flaechen", nullptr } }));
    EXPECT_EQ(t.platform().windows().operations(),
        (std::vector<std::string> { "klick_flaechen dancer 325,289 290x380;20,20 200.5x120", "klick_flaechen dancer ",
            "klick_flaechen dancer none" }));
    // The outer level is set because a request arrived, the inner one is unset because the last
    // request was null.
    auto const fenster = t.platform().windows().window("dancer");
    ASSERT_TRUE(fenster && fenster->klick_flaechen);
    EXPECT_FALSE(*fenster->klick_flaechen);
}

TEST(KlickFlaechen, BadRegionsAndOtherWindowsAreRefused)
{
    TestApp t;
    t.platform().windows().create("mini");
    struct Case {
        char const* what;
        json args;
        std::string fehler;
    };
    Case const cases[] = {
        { "a negative width", { { "flaechen", { flaeche(0, 0, -1, 10) } } }, "expected a size of at least 0" },
        { "a missing field", { { "flaechen", { { { "x", 0 }, { "y", 0 }, { "w", 1 } } } } }, "missing field `h`" },
        { "not a list", { { "flaechen", "alles" } }, "invalid type" },
        { "too many", { { "flaechen", json::array() } }, "too many click regions" },
    };
    // Copied, because the "too many" row gets its 257 valid regions below while the table is
    // const.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "too many")
            for (int i = 0; i < 257; ++i)
                c.args["flaechen"].push_back(flaeche(i, 0, 1, 1));
        auto answer = t.call("fenster_klickflaechen", c.args);
        EXPECT_NE(rejection(answer).find(c.fehler), std::string::npos) << rejection(answer);
    }
    // A refused call must not reach the window at all.
    EXPECT_TRUE(t.platform().windows().operations().empty());
    // The first test passes the same null from the default window successfully, so here the caller
    // alone decides.
    EXPECT_EQ(rejection(t.call_from("mini", "fenster_klickflaechen", { { "flaechen", nullptr } })),
        "Command fenster_klickflaechen not allowed by ACL");
}
