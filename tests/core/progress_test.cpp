// The progress payload and its emission to every window.
#include "core/progress.hpp"

#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quonda_ai_lib {
namespace {

// The dumped text is compared, not the JSON value, because the text also pins the order of the
// keys and the way a number is written: 3.0 must not become 3.
TEST(Progress, PayloadHasItsKeysInOrderAndPctAsAFloatOrNull)
{
    // JSON has no notation for these values, so they have to end up as null, just like an absent
    // pct.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const* what;
        std::string_view stage;
        std::string_view message;
        std::optional<double> pct;
        std::string dumped;
    };
    // The byte FF never occurs in UTF-8. It has to come out as EF BF BD, the encoding of U+FFFD,
    // while the valid umlauts and quotation marks pass unchanged and unescaped.
    Case const cases[] = {
        { "a whole pct is written as a float", "model", "x", 3.0, R"({"message":"x","pct":3.0,"stage":"model"})" },
        { "a fractional pct", "model", "x", 42.5, R"({"message":"x","pct":42.5,"stage":"model"})" },
        { "zero", "start", "", 0.0, R"({"message":"","pct":0.0,"stage":"start"})" },
        { "absent", "model", "x", std::nullopt, R"({"message":"x","pct":null,"stage":"model"})" },
        { "not a number", "model", "x", nan, R"({"message":"x","pct":null,"stage":"model"})" },
        { "infinite", "model", "x", inf, R"({"message":"x","pct":null,"stage":"model"})" },
        { "negative infinity", "model", "x", -inf, R"({"message":"x","pct":null,"stage":"model"})" },
        { "texts are kept byte for byte", "lädt", "Lade „Modell“ …", 1.0,
          R"({"message":"Lade „Modell“ …","pct":1.0,"stage":"lädt"})" },
        { "invalid bytes in a text become replacement characters", "s", "a\xFF", std::nullopt,
          "{\"message\":\"a\xEF\xBF\xBD\",\"pct\":null,\"stage\":\"s\"}" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(progress_payload(c.stage, c.message, c.pct).dump(), c.dumped);
    }
}

TEST(Progress, EmitOnSendsThePayloadToEveryWindow)
{
    testing::TestApp t;
    emit_on(t.app(), "studio-progress", "download", "Lade Modell", 42.5);

    auto sent = t.events("studio-progress");
    // This has to be an ASSERT, since the lines below read the first element and an empty list has
    // none.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload.dump(), R"({"message":"Lade Modell","pct":42.5,"stage":"download"})");
    EXPECT_EQ(sent[0].target, platform::EventTarget::all());
}

// Refuses each event but counts it first, so that a test can tell an emit that failed from one
// that was never tried.
class RefusingEvents final : public platform::Events {
public:
    Result<void> emit(std::string_view, ordered_json const&, platform::EventTarget const&) override
    {
        ++attempts;
        return fail("no window");
    }
    int attempts = 0;
};

// A platform whose events fail while its other services are the headless ones. It owns them all as
// members, so the references it hands out are valid as long as it lives.
class RefusingPlatform final : public platform::Platform {
public:
    // The narrower return type lets a test read the attempts without a cast, while callers that
    // know just the base class still get the refusing events.
    RefusingEvents& events() override { return events_; }
    platform::headless::HeadlessWindows& windows() override { return windows_; }
    platform::headless::HeadlessCursor& cursor() override { return cursor_; }
    platform::headless::HeadlessOpener& opener() override { return opener_; }
    platform::headless::HeadlessTrash& trash() override { return trash_; }
    platform::headless::HeadlessLifecycle& lifecycle() override { return lifecycle_; }
    platform::headless::HeadlessKeychain& keychain() override { return keychain_; }
    platform::headless::HeadlessTray& tray() override { return tray_; }
    platform::headless::HeadlessDialogs& dialogs() override { return dialogs_; }

private:
    RefusingEvents events_;
    platform::headless::HeadlessWindows windows_;
    platform::headless::HeadlessCursor cursor_;
    platform::headless::HeadlessOpener opener_;
    platform::headless::HeadlessTrash trash_;
    platform::headless::HeadlessLifecycle lifecycle_;
    platform::headless::HeadlessKeychain keychain_;
    platform::headless::HeadlessTray tray_;
    platform::headless::HeadlessDialogs dialogs_;
};

TEST(Progress, EmitOnGoesOnWhenTheEmitFails)
{
    // Declared before the app, because locals are destroyed in reverse order and the app is given
    // a reference to this platform.
    RefusingPlatform refusing;
    // The lookup answers nullopt for every name, so no variable of the machine reaches the paths
    // through it.
    App app(Paths::from_environment([](char const*) { return std::optional<std::string> {}; }), refusing);
    emit_on(app, "studio-progress", "download", "x", 1.0);
    // One attempt shows that the event did get as far as the platform and that the failure was
    // neither repeated nor thrown at the caller.
    EXPECT_EQ(refusing.events().attempts, 1);
    app.runtime().shutdown();
}

} // namespace
} // namespace quonda_ai_lib
