// The tray menu, what its items do, and the two commands that keep "dancer" in front.
#include "desktop/mini/mini.hpp"
#include "shell/tray/tray.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// The window operations and the events in the order they happened: "show dancer", "emit quonda-welt null".
class Mitschrift {
public:
    // Hears events only from here on. Each is stored with the number of window operations done so
    // far, which lets lesen merge two logs that are kept apart. The listener shares ownership of
    // the list and refers to the platform's windows directly, so it does not depend on this object
    // staying alive.
    explicit Mitschrift(TestApp& t)
        : windows_(t.platform().windows())
        , events_(std::make_shared<std::vector<std::pair<std::size_t, std::string>>>())
    {
        t.platform().events().add_listener([events = events_, &windows = windows_](platform::headless::SentEvent const& e) {
            events->push_back({ windows.operations().size(), "emit " + e.event + " " + e.payload.dump() });
        });
    }

    // Merges both logs: an event stored with count i goes before operation i, counted from 0. With
    // the operations show and focus and an event stored at 1, the result is show, event, focus.
    // Events with the same count keep their order.
    std::vector<std::string> lesen() const
    {
        auto ops = windows_.operations();
        std::vector<std::string> out;
        auto event = events_->begin();
        // Runs one step past the last operation, since events sent after it carry the count
        // ops.size() and would otherwise be lost.
        for (std::size_t i = 0; i <= ops.size(); ++i) {
            for (; event != events_->end() && event->first == i; ++event)
                out.push_back(event->second);
            if (i < ops.size())
                out.push_back(ops[i]);
        }
        return out;
    }

private:
    platform::headless::HeadlessWindows& windows_;
    std::shared_ptr<std::vector<std::pair<std::size_t, std::string>>> events_;
};

using Log = std::vector<std::string>;

} // namespace

TEST(Tray, TheIconHasSixItemsInOrderWithVorneCheckedAndRegistered)
{
    TestApp t;
    ASSERT_TRUE(tray_einrichten(t.app()));
    platform::TrayIcon const expected {
        .id = "quonda-tray",
        .tooltip = "Quonda.ai",
        .menu = {
            { .id = "welt", .label = "Vollbildwelt öffnen / schließen", .enabled = true, .checked = std::nullopt },
            { .id = "toggle", .label = "Quonda zeigen / verstecken", .enabled = true, .checked = std::nullopt },
            { .id = "center", .label = "Quonda zurückholen", .enabled = true, .checked = std::nullopt },
            { .id = "mini", .label = "Mini-Quonda am Cursor an / aus", .enabled = true, .checked = std::nullopt },
            { .id = "vorne", .label = "Immer im Vordergrund", .enabled = true, .checked = true },
            { .id = "quit", .label = "Quonda beenden", .enabled = true, .checked = std::nullopt },
        },
    };
    // Compares the whole icon, so a changed label, a different order or a mark on another item
    // fails here.
    EXPECT_EQ(t.platform().tray().icon(), expected);
    auto* vorne = t.app().state().try_get<VorneEintrag>();
    ASSERT_NE(vorne, nullptr);
    // The state must hold the very item that the platform shows, or a later change of the mark
    // would miss the menu.
    EXPECT_EQ(vorne->item, t.platform().tray().check_item("vorne"));
    // A second set-up is refused with an error.
    EXPECT_EQ(tray_einrichten(t.app()).error(), "the tray icon has been built already");
}

TEST(Tray, EachItemActsOnDancerTheCompanionAndThePageInOrder)
{
    struct Case {
        char const* what;
        // Clicked one after the other in the same app, so a later click meets the state the
        // earlier ones left behind.
        std::vector<char const*> klicks;
        Log log;
        // Removes the window before the first click; the items must then still switch the
        // companion.
        bool ohne_dancer = false;
        // Makes the visibility query fail, which toggle has to treat like a hidden window.
        bool sichtbarkeit_unbekannt = false;
    };
    // "emit mini-an false" is expected from welt, toggle and center even when the companion was
    // not running; "hide mini" comes before it only when it was. Switching the companion on
    // reports true last, after dancer has been hidden.
    Case const cases[] = {
        { "welt switches the companion off, then shows dancer, lets it take clicks, focuses it and tells the page",
            { "welt" },
            { "emit mini-an false", "show dancer", "ignore_cursor_events dancer false", "focus dancer", "emit quonda-welt null" } },
        { "toggle hides a visible dancer", { "toggle" }, { "emit mini-an false", "hide dancer" } },
        { "a second toggle shows and focuses it",
            { "toggle", "toggle" },
            { "emit mini-an false", "hide dancer", "emit mini-an false", "show dancer", "focus dancer" } },
        { "toggle shows and focuses dancer when its visibility is unknown",
            { "toggle" },
            { "emit mini-an false", "show dancer", "focus dancer" },
            false, true },
        { "center shows dancer, tells the page, then focuses it",
            { "center" },
            { "emit mini-an false", "show dancer", "emit quonda-center null", "focus dancer" } },
        { "mini switches the companion on and hides dancer",
            { "mini" },
            { "build mini", "ignore_cursor_events mini true", "ignore_cursor_events mini true",
                "position mini -108,-134", "show mini", "always_on_top mini true", "hide dancer", "emit mini-an true" } },
        { "a second mini switches it off and shows dancer on top",
            { "mini", "mini" },
            { "build mini", "ignore_cursor_events mini true", "ignore_cursor_events mini true",
                "position mini -108,-134", "show mini", "always_on_top mini true", "hide dancer", "emit mini-an true",
                "hide mini", "emit mini-an false", "show dancer", "always_on_top dancer true" } },
        { "welt switches a running companion off first",
            { "mini", "welt" },
            { "build mini", "ignore_cursor_events mini true", "ignore_cursor_events mini true",
                "position mini -108,-134", "show mini", "always_on_top mini true", "hide dancer", "emit mini-an true",
                "hide mini", "emit mini-an false", "show dancer", "ignore_cursor_events dancer false", "focus dancer",
                "emit quonda-welt null" } },
        { "vorne reports the mark after the click: off, then on again",
            { "vorne", "vorne" },
            { "emit vordergrund-menue false", "emit vordergrund-menue true" } },
        { "without dancer only the companion is switched",
            { "welt", "toggle", "center", "mini", "mini" },
            { "emit mini-an false", "emit mini-an false", "emit mini-an false",
                "build mini", "ignore_cursor_events mini true", "ignore_cursor_events mini true",
                "position mini -108,-134", "show mini", "always_on_top mini true", "emit mini-an true", "hide mini", "emit mini-an false" },
            true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        ASSERT_TRUE(tray_einrichten(t.app()));
        if (c.ohne_dancer)
            t.platform().windows().remove("dancer");
        if (c.sichtbarkeit_unbekannt) {
            // Must come before the log is cut, because this hide is itself recorded as a window
            // operation.
            ASSERT_TRUE(t.platform().windows().hide("dancer"));
            t.platform().windows().make_fail("is_visible");
        }
        // Created after the set-up, so events from before do not appear in the log. Window
        // operations from before do, as lesen reads the complete list.
        Mitschrift mitschrift(t);
        // Taken before the first click, to mark where the operations of the set-up end.
        auto const vorher = t.platform().windows().operations().size();
        for (auto const* id : c.klicks)
            t.platform().tray().click(id);
        auto log = mitschrift.lesen();
        // Cutting by count works because every event heard so far was stored with a count of at
        // least vorher. The first vorher lines are therefore operations only, and no event is cut
        // away with them.
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(vorher));
        EXPECT_EQ(log, c.log);
        // None of the items clicked in these cases may end the application; quit has its own test.
        EXPECT_TRUE(t.platform().lifecycle().exits().empty());
    }
}

TEST(Tray, TheCompanionsStateFollowsTheMiniItem)
{
    TestApp t;
    ASSERT_TRUE(tray_einrichten(t.app()));
    // Taken once and read after each click, so it has to be the same state object that the menu
    // handler changes.
    auto& mini = t.app().managed<mini::Mini>();
    t.platform().tray().click("mini");
    EXPECT_TRUE(mini.an);
    EXPECT_FALSE(t.platform().windows().window("dancer")->visible);
    EXPECT_TRUE(t.platform().windows().window("mini")->visible);
    t.platform().tray().click("mini");
    EXPECT_FALSE(mini.an);
    // Fetched after the second click, since dancer has to be both visible again and on top by
    // then.
    auto dancer = *t.platform().windows().window("dancer");
    EXPECT_TRUE(dancer.visible && dancer.always_on_top);
    EXPECT_FALSE(t.platform().windows().window("mini")->visible);
}

TEST(Tray, QuitEndsTheApplicationWithCodeZeroAndOtherIdsDoNothing)
{
    TestApp t;
    ASSERT_TRUE(tray_einrichten(t.app()));
    // The ids must match exactly: a capital letter, a trailing space or a missing last letter
    // makes an id unknown. They belong to no menu item, so the handler is called directly instead
    // of through a click.
    for (auto const* id : { "", "Quit", "quit ", "vorn", "beenden" })
        tray_menu_handler(t.app(), id);
    EXPECT_TRUE(t.platform().events().sent().empty());
    EXPECT_TRUE(t.platform().windows().operations().empty());
    EXPECT_TRUE(t.platform().lifecycle().exits().empty());
    t.platform().tray().click("quit");
    // The headless platform records the exit code instead of ending the process, which is why the
    // test can go on and check that no event was sent.
    EXPECT_EQ(t.platform().lifecycle().exits(), std::vector<int> { 0 });
    EXPECT_TRUE(t.platform().events().sent().empty());
}

TEST(Tray, VorneWithoutARegisteredItemReportsTrue)
{
    TestApp t;
    // The tray has not been set up, so there is no VorneEintrag in the state to read the mark
    // from. The handler then falls back to true, the same value the item starts with.
    tray_menu_handler(t.app(), "vorne");
    auto sent = t.events("vordergrund-menue");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, true);
    // The event goes to every listener, not to one window.
    EXPECT_EQ(sent[0].target, platform::EventTarget::all());
}

TEST(Vordergrund, MenueSetsTheCheckMarkWithoutReportingAClick)
{
    TestApp t;
    // Before the tray is built there is no mark to set.
    EXPECT_EQ(t.call("vordergrund_menue", { { "an", false } })->dump(), "null");
    // From here on the command has a registered item to act on, and its answer stays null as
    // before.
    ASSERT_TRUE(tray_einrichten(t.app()));
    EXPECT_EQ(t.call("vordergrund_menue", { { "an", false } })->dump(), "null");
    EXPECT_EQ(t.platform().tray().checked("vorne"), false);
    // Repeats the same value to show that the command sets the mark and does not flip it; a toggle
    // would be back at true now.
    EXPECT_EQ(t.call("vordergrund_menue", { { "an", false } })->dump(), "null");
    EXPECT_EQ(t.platform().tray().checked("vorne"), false);
    // Only a click reports the mark. Setting it through the command sends no event and leaves the
    // windows alone.
    EXPECT_TRUE(t.events("vordergrund-menue").empty());
    EXPECT_TRUE(t.platform().windows().operations().empty());
    // The user's next click turns it on again.
    t.platform().tray().click("vorne");
    // The click flips the mark from false to true before it is reported, so the event carries the
    // new value. It is also the only event, as the calls above sent none.
    auto sent = t.events("vordergrund-menue");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, true);
}

TEST(Vordergrund, SetzenSetsOnTopThenAllWorkspaces)
{
    struct Case {
        char const* what;
        bool an;
        bool ohne_dancer;
        // The exact operations in order: first on top, then the workspaces.
        Log log;
    };
    Case const cases[] = {
        { "off makes dancer a normal window on its own workspace", false, false,
            { "always_on_top dancer false", "all_workspaces dancer false" } },
        { "on floats it above other windows on every workspace", true, false,
            { "always_on_top dancer true", "all_workspaces dancer true" } },
        { "without dancer nothing happens", true, true, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        // This case asks for true, so any operation carried out in spite of the missing window
        // would show up in the log.
        if (c.ohne_dancer)
            t.platform().windows().remove("dancer");
        // The answer is null in every case; a missing dancer is not an error.
        EXPECT_EQ(t.call("vordergrund_setzen", { { "an", c.an } })->dump(), "null");
        EXPECT_EQ(t.platform().windows().operations(), c.log);
        // Without dancer there is no window state to dereference.
        if (!c.ohne_dancer) {
            auto dancer = *t.platform().windows().window("dancer");
            // Both flags follow the same argument, so switching off also brings dancer back to a
            // single workspace.
            EXPECT_EQ(dancer.always_on_top, c.an);
            EXPECT_EQ(dancer.on_all_workspaces, c.an);
        }
    }
}
