// The browser host's event fan-out: per-window buffers while no stream is open, targets, numbering.
#include "host/event_hub.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::host;

namespace {

struct Received {
    std::vector<json> messages;
    EventHub::Sink sink()
    {
        // The sink keeps a pointer to this object, so the object must stay in place for as long as
        // messages can reach the sink.
        return [this](std::string const& text) { messages.push_back(json::parse(text)); };
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (auto const& m : messages)
            out.push_back(m["event"].get<std::string>());
        return out;
    }
};

} // namespace

TEST(EventHub, KeepsAWindowsMessagesUntilItsStreamOpensDroppingTheOldestBeyondTheLimit)
{
    EventHub hub({ "dancer", "mini" });
    // Three more than the limit of 1000: e1 to e3 are dropped from each window's buffer, and e4 is
    // the oldest left.
    for (int i = 1; i <= 1003; ++i)
        hub.send_event("e" + std::to_string(i), i, std::nullopt);
    EXPECT_EQ(hub.buffered("dancer"), 1000u);

    Received dancer;
    // Opening hands over the buffer before it returns, oldest first, so the messages can be
    // checked at once.
    ASSERT_TRUE(hub.open("dancer", dancer.sink()));
    ASSERT_EQ(dancer.messages.size(), 1000u);
    EXPECT_EQ(dancer.messages.front()["event"], "e4");
    EXPECT_EQ(dancer.messages.back()["event"], "e1003");
    EXPECT_EQ(hub.buffered("dancer"), 0u);
    // Each window has its own buffer: opening one leaves the other's untouched.
    EXPECT_EQ(hub.buffered("mini"), 1000u);

    hub.send_event("live", nullptr, std::nullopt);
    EXPECT_EQ(dancer.messages.back()["event"], "live");
    EXPECT_EQ(hub.buffered("dancer"), 0u);
}

TEST(EventHub, SendsToTheTargetOnlyAndToEveryWindowWithoutOne)
{
    EventHub hub({ "dancer", "mini" });
    Received dancer, mini, second_dancer;
    // A window may have several streams at once, and each gets the message. This result is kept
    // because `close` needs it to name the stream.
    auto const first = hub.open("dancer", dancer.sink());
    hub.open("mini", mini.sink());
    hub.open("dancer", second_dancer.sink());

    hub.send_event("an-alle", 1, std::nullopt);
    hub.send_event("an-mini", 2, std::string("mini"));
    // A target that the hub doesn't know reaches nobody, and no window gets it in its place.
    hub.send_event("an-studio", 3, std::string("studio"));
    // Only this stream ends; the window's second one stays open and still receives the last event.
    hub.close(*first);
    hub.send_event("nach-dem-schliessen", 4, std::string("dancer"));

    EXPECT_EQ(dancer.names(), (std::vector<std::string> { "an-alle" }));
    EXPECT_EQ(second_dancer.names(), (std::vector<std::string> { "an-alle", "nach-dem-schliessen" }));
    EXPECT_EQ(mini.names(), (std::vector<std::string> { "an-alle", "an-mini" }));
    EXPECT_FALSE(hub.open("studio", Received {}.sink()));
}

TEST(EventHub, MessagesCarryTheProtocolsFieldsAndOneNumberPerEvent)
{
    EventHub hub({ "dancer", "mini" });
    Received dancer, mini;
    hub.open("dancer", dancer.sink());
    hub.open("mini", mini.sink());
    hub.send_event("a", json { { "x", 1 } }, std::nullopt);
    hub.send_event("b", "text", std::string("mini"));

    ASSERT_EQ(dancer.messages.size(), 1u);
    EXPECT_EQ(dancer.messages[0], (json { { "event", "a" }, { "id", 1 }, { "payload", { { "x", 1 } } }, { "target", nullptr } }));
    ASSERT_EQ(mini.messages.size(), 2u);
    // The number belongs to the event and not to the window: "a" is 1 in both, and "b" is 2
    // although "dancer" never sees it.
    EXPECT_EQ(mini.messages[0]["id"], 1);
    EXPECT_EQ(mini.messages[1], (json { { "event", "b" }, { "id", 2 }, { "payload", "text" }, { "target", "mini" } }));
}

TEST(EventHub, AClosedWindowBuffersAgain)
{
    // With a limit of 2, the third event pushes out "a", so the next stream starts with "b".
    EventHub hub({ "dancer" }, 2);
    Received first, second;
    auto const stream = hub.open("dancer", first.sink());
    // Without an open stream the window collects again, and the closed sink gets nothing more.
    hub.close(*stream);
    hub.send_event("a", 1, std::nullopt);
    hub.send_event("b", 2, std::nullopt);
    hub.send_event("c", 3, std::nullopt);
    EXPECT_TRUE(first.messages.empty());
    hub.open("dancer", second.sink());
    EXPECT_EQ(second.names(), (std::vector<std::string> { "b", "c" }));
}
