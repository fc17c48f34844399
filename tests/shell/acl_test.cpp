// The permission table per window, and the bridge's check: refusals, their text, and unknown names first.
#include "shell/bridge/acl.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// An unexpected success becomes a text of its own that includes the result. It cannot equal an
// expected refusal, and the failure message shows what the command returned.
std::string rejection(Answer const& answer)
{
    return answer ? "(resolved with " + answer->dump() + ")" : answer.error();
}

} // namespace

TEST(Acl, EachWindowMayCallWhatItsPermissionSetGrants)
{
    // The expectation belongs to the pair of command and window. Many commands therefore appear
    // twice, once per window, so that a grant given to both by mistake is noticed.
    struct Case {
        char const* what;
        char const* command;
        char const* window;
        bool allowed;
    };
    // A refusal here has two possible reasons. "plugin:window|show" is a command the dispatcher
    // knows but no window is granted, while "plugin:window|maximize" is unknown to the bridge, as
    // the last test shows. The function under test answers false for both. Application commands
    // are not open to every page either: mini may call "mini_setzen" but not "geheimnis_lesen".
    Case const cases[] = {
        { "both pages emit to all", "plugin:event|emit", "mini", true },
        { "both pages emit to one", "plugin:event|emit_to", "dancer", true },
        { "mini reads its position", "plugin:window|outer_position", "mini", true },
        { "mini reads its scale factor", "plugin:window|scale_factor", "mini", true },
        { "mini lists the monitors", "plugin:window|available_monitors", "mini", true },
        { "mini asks the version", "plugin:app|version", "mini", true },
        { "dancer hides itself", "plugin:window|hide", "dancer", true },
        { "mini may not hide itself", "plugin:window|hide", "mini", false },
        { "dancer moves itself", "plugin:window|set_position", "dancer", true },
        { "mini may not move itself", "plugin:window|set_position", "mini", false },
        { "mini may not let clicks through", "plugin:window|set_ignore_cursor_events", "mini", false },
        { "dancer zooms its page", "plugin:webview|set_webview_zoom", "dancer", true },
        { "mini may not zoom", "plugin:webview|set_webview_zoom", "mini", false },
        { "dancer may not show itself", "plugin:window|show", "dancer", false },
        { "dancer may not unminimise itself", "plugin:window|unminimize", "dancer", false },
        { "nor may mini show itself", "plugin:window|show", "mini", false },
        { "dancer opens a file dialog", "plugin:dialog|open", "dancer", true },
        { "dancer asks a question", "plugin:dialog|message", "dancer", true },
        { "mini may not open a dialog", "plugin:dialog|open", "mini", false },
        { "mini may not show a message box", "plugin:dialog|message", "mini", false },
        { "dancer fetches", "plugin:http|fetch", "dancer", true },
        { "dancer reads a body", "plugin:http|fetch_read_body", "dancer", true },
        { "mini may not fetch", "plugin:http|fetch", "mini", false },
        { "dancer ends the application", "plugin:process|exit", "dancer", true },
        { "mini may not end it", "plugin:process|exit", "mini", false },
        { "mini may not restart it", "plugin:process|restart", "mini", false },
        { "dancer checks for updates", "plugin:updater|check", "dancer", true },
        { "mini may not check for updates", "plugin:updater|check", "mini", false },
        { "no one maximises", "plugin:window|maximize", "dancer", false },
        { "no one closes a window", "plugin:window|close", "dancer", false },
        { "no one makes webviews", "plugin:webview|create_webview_window", "dancer", false },
        { "no one registers shortcuts", "plugin:global-shortcut|register", "dancer", false },
        { "application commands for dancer", "tresor_status", "dancer", true },
        { "application commands for mini", "mini_setzen", "mini", true },
        { "dancer reads a secret", "geheimnis_lesen", "dancer", true },
        { "mini may not read a secret", "geheimnis_lesen", "mini", false },
        { "mini may not write a secret", "geheimnis_setzen", "mini", false },
        { "dancer sets its click regions", "fenster_klickflaechen", "dancer", true },
        { "mini may not set click regions", "fenster_klickflaechen", "mini", false },
        { "studio may not call an application command", "tresor_status", "studio", false },
        { "labels are compared exactly", "tresor_status", "Dancer", false },
        { "an empty label may call nothing", "system_info", "", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Asks the table directly, without an application or a bridge. That the bridge obeys the
        // answer is tested separately below.
        EXPECT_EQ(acl::allowed(c.command, c.window), c.allowed);
    }
}

TEST(Acl, StudioAndUnknownWindowsMayCallNothing)
{
    // "studio" is a label the application knows, the empty one stands for a missing label, and
    // "unbekannt" is in no table. None of them may fall back to another window's rights.
    for (char const* window : { "studio", "", "unbekannt" }) {
        SCOPED_TRACE(window);
        // Both tables are walked in full, so a command added later is checked here without a
        // change to this test.
        for (auto const& entry : acl::entries())
            EXPECT_FALSE(acl::allowed(entry.command, window)) << entry.command;
        for (auto const& row : command_table())
            EXPECT_FALSE(acl::allowed(row.name, window)) << row.name;
    }
}

TEST(Acl, EveryFrameworkRowHasAnEntryExceptTheTwoNobodyMayCall)
{
    // The sets hold views, not copies, so the text behind both tables must outlive them.
    std::set<std::string_view> with_entry;
    // insert reports false in its second member when the name is already there, which turns a
    // doubled entry into a failure that names it.
    for (auto const& entry : acl::entries())
        EXPECT_TRUE(with_entry.insert(entry.command).second) << "doubled: " << entry.command;
    std::set<std::string_view> without;
    // Only names with the "plugin:" prefix count, so an application command without an entry is
    // not reported here.
    for (auto const& row : dispatcher_table())
        if (row.name.starts_with("plugin:") && !with_entry.contains(row.name))
            without.insert(row.name);
    // Comparing whole sets works in both directions: a new framework command without an entry
    // fails, and so does giving an entry to one of these two. Whoever adds a plugin command has to
    // decide who may call it.
    EXPECT_EQ(without, (std::set<std::string_view> { "plugin:window|show", "plugin:window|unminimize" }));
}

TEST(Acl, TheBridgeRefusesBeforeTheCommandRunsAndNamesTheCommand)
{
    TestApp t;
    auto& windows = t.platform().windows();
    // Dancer is removed first so that it can be created again with an explicit second argument,
    // which the other two windows leave out. The calls below need a window behind each label they
    // come from.
    windows.remove("dancer");
    windows.create("dancer", false);
    windows.create("mini");
    windows.create("studio");
    // The arguments are filled in where the command takes some, so a call that slipped past the
    // check could do its work and leave a trace in the fakes examined at the end.
    struct Case {
        char const* what;
        char const* window;
        char const* command;
        json args;
    };
    Case const cases[] = {
        { "dancer's show", "dancer", "plugin:window|show", json::object() },
        { "dancer's unminimise", "dancer", "plugin:window|unminimize", json::object() },
        { "mini's hide", "mini", "plugin:window|hide", json::object() },
        { "mini's exit", "mini", "plugin:process|exit", { { "code", 0 } } },
        { "mini's dialog", "mini", "plugin:dialog|message", { { "message", "x" } } },
        { "mini's secret", "mini", "geheimnis_setzen", { { "name", "extern_key" }, { "wert", "geheim" } } },
        { "studio's event", "studio", "plugin:event|emit", { { "event", "mini-an" }, { "payload", false } } },
        { "studio's application command", "studio", "vordergrund_setzen", { { "an", false } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is compared in full, because a page receives it as the error. It names the
        // command but not the window.
        EXPECT_EQ(rejection(t.call_from(c.window, c.command, c.args)),
            std::string("Command ") + c.command + " not allowed by ACL");
    }
    // The refusal text alone would not prove that the command did not run. These checks look at
    // the places where the refused calls would have left something: window operations, sent
    // events, exits, message boxes and keychain items. The list of operations has to be empty
    // although windows were created above, so creating them must not count as one.
    EXPECT_EQ(windows.operations(), std::vector<std::string> {});
    EXPECT_TRUE(t.platform().events().sent().empty());
    EXPECT_TRUE(t.platform().lifecycle().exits().empty());
    EXPECT_TRUE(t.platform().dialogs().messages().empty());
    EXPECT_EQ(t.platform().keychain().item_count(), 0u);
}

TEST(Acl, AnUnknownNameIsNotFoundForEveryWindow)
{
    TestApp t;
    // Studio and the empty label may call nothing, yet they too get "not found" and not "not
    // allowed by ACL". So the bridge must look up the name before it checks the permission;
    // swapping the two steps breaks this test.
    for (char const* window : { "dancer", "mini", "studio", "" }) {
        SCOPED_TRACE(window);
        // "plugin:http|nothing" has a known plugin in front and an unknown command behind it, so
        // recognising the prefix is not enough.
        for (char const* name : { "plugin:window|maximize", "plugin:http|nothing", "kein_befehl" })
            EXPECT_EQ(rejection(t.call_from(window, name)), std::string("Command ") + name + " not found");
    }
}
