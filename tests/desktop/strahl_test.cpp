// The selection shortcut on the headless desktop: its switch, what a press reads and reports, and what it
// leaves alone.
#include "desktop/strahl/strahl.hpp"
#include "desktop/strahl/texte.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using platform::SelectedText;

namespace {

// Must be spelled as the handler registers it: the headless desktop records the operations with
// this text, and presses are sent by it.
constexpr char const* kuerzel = "CmdOrCtrl+Shift+E";

// An application with the shortcut's handler installed and the process-wide switch off.
struct Strahl {
    TestApp t;
    Strahl()
    {
        strahl::installieren(t.app());
        // The switch outlives an application, so a test that left it on would affect the next one.
        // Switching off with nothing registered records no operation, so each test starts with an
        // empty list.
        EXPECT_TRUE(t.call("strahl_an", { { "an", false } }));
    }
    platform::headless::HeadlessShortcuts& shortcuts() { return t.platform().shortcuts(); }
    platform::headless::HeadlessSelection& selection() { return t.platform().selection(); }

    // Every "strahl-text" and "strahl-fehler" once `anzahl` of them have come (or after the time-out).
    std::vector<platform::headless::SentEvent> meldungen(std::size_t anzahl)
    {
        auto const ende = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            // Built anew in each round from the whole history, so a later call also returns the
            // messages an earlier one has seen: `meldungen(2)` waits for one more after
            // `meldungen(1)`.
            std::vector<platform::headless::SentEvent> out;
            for (auto const& e : t.platform().events().sent())
                if (e.event == "strahl-text" || e.event == "strahl-fehler")
                    out.push_back(e);
            // After the time-out the list may be shorter than `anzahl`, so callers check its size
            // before they index it.
            if (out.size() >= anzahl || std::chrono::steady_clock::now() > ende)
                return out;
            std::this_thread::sleep_for(5ms);
        }
    }
};

// Repeats a whole string, which the std::string fill constructor cannot do for "ä", as that is two
// bytes in UTF-8.
std::string mal(std::string const& teil, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += teil;
    return out;
}

} // namespace

TEST(Strahl, SwitchRegistersOnceAndUnregistersWhatIsThere)
{
    struct Case {
        char const* what;
        std::vector<bool> schalten;
        std::vector<std::string> operationen;
        bool an;
    };
    std::string const reg = std::string("register ") + kuerzel;
    std::string const unreg = std::string("unregister ") + kuerzel;
    // The operations are compared as a complete list, so a second registration or a needless
    // unregistration fails the case even though the final state would be right.
    Case const cases[] = {
        { "on registers the shortcut", { true }, { reg }, true },
        { "on twice registers once", { true, true }, { reg }, true },
        { "off with nothing registered touches nothing", { false }, {}, false },
        { "on then off unregisters", { true, false }, { reg, unreg }, false },
        { "off twice unregisters once", { true, false, false }, { reg, unreg }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Strahl s;
        for (bool an : c.schalten) {
            auto answer = s.t.call("strahl_an", { { "an", an } });
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_EQ(*answer, ordered_json(nullptr));
        }
        EXPECT_EQ(s.shortcuts().operations(), c.operationen);
        EXPECT_EQ(strahl::AN.load(), c.an);
        EXPECT_EQ(s.shortcuts().is_registered(kuerzel), c.an);
    }
}

TEST(Strahl, ARefusedRegistrationIsTheDesktopsMessageAndChangesNothing)
{
    Strahl s;
    // The grab must be in place before the switch is turned on, because the registration is what
    // it makes fail.
    s.shortcuts().hold_elsewhere(kuerzel, "held by another client");
    auto answer = s.t.call("strahl_an", { { "an", true } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "held by another client");
    EXPECT_FALSE(strahl::AN.load());
    EXPECT_FALSE(s.shortcuts().is_registered(kuerzel));
}

TEST(Strahl, ReadTrimsCutsAndNamesWhatIsMissing)
{
    struct Case {
        char const* what;
        SelectedText inhalt;
        bool gelesen;
        std::string erwartet; // the text, or the error
    };
    auto text = [](std::string t) { return SelectedText { .art = SelectedText::Art::Text, .text = std::move(t) }; };
    std::string const zehntausend = mal("ä", 10000);
    // If the cut came before the trim, the blank and the line break in front of the 8,000 x would
    // use up two places and leave 7,998 of them. The 10,000 "ä" are 20,000 bytes, so a cut by
    // bytes would keep 4,000 characters and not 8,000.
    Case const cases[] = {
        { "a selection comes back as it is", text("Hallo Welt"), true, "Hallo Welt" },
        { "blank lines and spaces at both ends go", text("\n\n  Hallo\n Welt \t\n"), true, "Hallo\n Welt" },
        { "Unicode white space counts as blank", text("\u00a0\u2003Hallo\u3000"), true, "Hallo" },
        { "10,000 characters are cut to the first 8,000, counted as characters", text(zehntausend), true,
            mal("ä", 8000) },
        { "white space is trimmed before the cut", text(" \n" + mal("x", 8000) + "y"), true, mal("x", 8000) },
        { "nothing selected", SelectedText {}, false, strahl::texte::nichts_markiert },
        { "a selection of white space only is nothing", text(" \n\t "), false, strahl::texte::nichts_markiert },
        { "an owner that offers no text", SelectedText { .art = SelectedText::Art::KeinText, .text = {} },
            false, strahl::texte::kein_text },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::HeadlessSelection selection;
        selection.set(c.inhalt);
        auto gelesen = strahl::markierung_lesen(selection);
        ASSERT_EQ(gelesen.has_value(), c.gelesen);
        // One comparison serves both outcomes: `erwartet` holds the text of a successful read or
        // the message of a failed one.
        EXPECT_EQ(gelesen ? *gelesen : gelesen.error(), c.erwartet);
    }
    // Kept out of the table because this state is set with `make_unavailable` and not through a
    // selection's content.
    platform::headless::HeadlessSelection unerreichbar;
    unerreichbar.make_unavailable("cannot open the X display");
    auto gelesen = strahl::markierung_lesen(unerreichbar);
    ASSERT_FALSE(gelesen);
    EXPECT_EQ(gelesen.error(), strahl::texte::nichts_markiert) << "a desktop that cannot be reached has nothing selected";
}

TEST(Strahl, APressWhileOnRaisesDancerAndReportsTheText)
{
    Strahl s;
    s.t.platform().windows().create("dancer", false);
    s.selection().set({ .art = SelectedText::Art::Text, .text = "  markiert \n" });
    ASSERT_TRUE(s.t.call("strahl_an", { { "an", true } }));
    s.shortcuts().press(kuerzel);
    auto meldungen = s.meldungen(1);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].event, "strahl-text");
    EXPECT_EQ(meldungen[0].payload, ordered_json("markiert"));
    EXPECT_EQ(meldungen[0].target, platform::EventTarget::all());
    auto const fenster = s.t.platform().windows().operations();
    // The order counts: the window is shown, then made to take mouse input again, and focused
    // last.
    EXPECT_EQ(fenster, (std::vector<std::string> { "show dancer", "ignore_cursor_events dancer false", "focus dancer" }));

    s.selection().set(SelectedText {});
    s.shortcuts().release(kuerzel);
    s.shortcuts().press(kuerzel);
    // Asks for two, since the list still holds the message of the first press.
    meldungen = s.meldungen(2);
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[1].event, "strahl-fehler");
    EXPECT_EQ(meldungen[1].payload, ordered_json(strahl::texte::nichts_markiert));
}

TEST(Strahl, ReleasesPressesWhileOffAndFailingWindowsChangeNothingElse)
{
    Strahl s;
    s.selection().set({ .art = SelectedText::Art::Text, .text = "eins" });
    ASSERT_TRUE(s.t.call("strahl_an", { { "an", true } }));
    s.shortcuts().release(kuerzel);
    // Off: the switch is what counts, even if a grab were still in place.
    strahl::AN = false;
    s.shortcuts().press(kuerzel);
    // The switch is set directly and not through the command, so the registration stays as it was
    // and only the flag differs between the two presses.
    strahl::AN = true;
    // All three window steps fail, and the selection must still be read and reported.
    for (auto const* was : { "show", "ignore_cursor_events", "focus" })
        s.t.platform().windows().make_fail(was);
    s.shortcuts().press(kuerzel);
    // NB: a read started by the release or by the press while off would have come before this one's.
    auto meldungen = s.meldungen(1);
    // Time for an unexpected second message to arrive; without the pause the first result would be
    // accepted before it could show up.
    std::this_thread::sleep_for(100ms);
    meldungen = s.meldungen(1);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].payload, ordered_json("eins"));
    // The count of reads covers what the messages cannot: a read whose result was never reported
    // would show here.
    EXPECT_EQ(s.selection().reads(), 1);
}

TEST(Strahl, WithoutDancerTheSelectionIsReadAndNothingIsSaid)
{
    Strahl s;
    s.t.platform().windows().remove("dancer");
    s.selection().set({ .art = SelectedText::Art::Text, .text = "eins" });
    // Called directly and not through a press, so the result can be checked without waiting for a
    // message that must not come.
    strahl::lesen_und_melden(s.t.app());
    EXPECT_EQ(s.selection().reads(), 1);
    EXPECT_TRUE(s.t.platform().events().sent().empty());
}
