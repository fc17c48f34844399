// The framework operations as commands: they act on the calling window as the transport names it, and answer
// in the shapes the page reads.
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using platform::MessageAnswer;

namespace {

std::string rejection(Answer const& answer)
{
    return answer ? "(resolved with " + answer->dump() + ")" : answer.error();
}

std::string dump(Answer const& answer)
{
    return answer ? answer->dump() : "(rejected with " + answer.error() + ")";
}

// "dancer" and "mini" on the default monitor, and a second monitor of scale 2 to the right of it.
struct Pages : TestApp {
    // Adds "mini" beside "dancer", the window that t.call() speaks for. The first monitor covers x
    // from 0 to 1919 and the second from 1920 to 4479, so a window's x decides which scale
    // applies.
    Pages()
    {
        platform().windows().create("mini");
        platform().windows().set_monitors({
            { .name = "DP-1", .position = { 0, 0 }, .size = { 1920, 1080 }, .scale_factor = 1.0 },
            { .name = std::nullopt, .position = { 1920, 0 }, .size = { 2560, 1440 }, .scale_factor = 2.0 },
        });
    }

    // Returns the window's state by value, so ask again after a command to see its effect. The
    // label must belong to an existing window, as the result is dereferenced without a check.
    platform::headless::HeadlessWindow window(std::string_view label) { return *platform().windows().window(label); }
};

// Builds the arguments of set_position in physical pixels, which are not multiplied by a monitor's
// scale.
json physical_position(int x, int y)
{
    return { { "value", { { "type", "Physical" }, { "x", x }, { "y", y } } } };
}

} // namespace

TEST(FrameworkCommands, TheWindowIsTheCallersEvenWhenThePayloadNamesAnother)
{
    Pages t;
    auto moved = physical_position(100, 200);
    // Both keys name the other window. If either were honoured, "mini" would move and "dancer"
    // would stay at 0,0.
    moved["label"] = "mini";
    moved["window"] = "mini";
    ASSERT_TRUE(t.call_from("dancer", "plugin:window|set_position", moved));
    EXPECT_EQ(t.window("dancer").position, (platform::PhysicalPosition { 100, 200 }));
    EXPECT_EQ(t.window("mini").position, (platform::PhysicalPosition { 0, 0 }));

    ASSERT_TRUE(t.call_from("dancer", "plugin:window|hide", { { "label", "mini" } }));
    EXPECT_FALSE(t.window("dancer").visible);
    EXPECT_TRUE(t.window("mini").visible);

    // The queries are crossed: each window asks with the other's label and must get its own
    // position, 0,0 for "mini" and 100,200 for "dancer".
    EXPECT_EQ(dump(t.call_from("mini", "plugin:window|outer_position", { { "label", "dancer" } })),
        R"({"x":0,"y":0})");
    EXPECT_EQ(dump(t.call_from("dancer", "plugin:window|outer_position", { { "label", "mini" } })),
        R"({"x":100,"y":200})");
}

TEST(FrameworkCommands, WindowChangesReachThePlatformInOrder)
{
    Pages t;
    struct Step {
        char const* command;
        json args;
    };
    // Boolean steps use values that differ from one another, so a flag that is dropped or inverted
    // shows in the recorded operation.
    Step const steps[] = {
        { "plugin:window|set_focus", json::object() },
        { "plugin:window|set_fullscreen", { { "value", true } } },
        { "plugin:window|set_resizable", { { "value", false } } },
        { "plugin:window|set_always_on_top", { { "value", true } } },
        { "plugin:window|set_visible_on_all_workspaces", { { "value", false } } },
        { "plugin:window|set_ignore_cursor_events", { { "value", true } } },
        { "plugin:window|minimize", json::object() },
        { "plugin:webview|set_webview_zoom", { { "value", 1.25 } } },
        { "plugin:window|hide", json::object() },
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.command);
        auto answer = t.call(step.command, step.args);
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_TRUE(answer->is_null());
    }
    // The whole list is compared, so a step that is missing, repeated or out of order fails. The
    // windows and monitors set up by Pages do not appear in it.
    EXPECT_EQ(t.platform().windows().operations(), (std::vector<std::string> {
        "focus dancer", "fullscreen dancer true", "resizable dancer false", "always_on_top dancer true",
        "all_workspaces dancer false", "ignore_cursor_events dancer true", "minimize dancer", "zoom dancer 1.25",
        "hide dancer" }));
    // The fullscreen state belongs to one window: "mini" was not touched, and "dancer" keeps its
    // state through the later minimize and hide.
    EXPECT_EQ(dump(t.call_from("mini", "plugin:window|is_fullscreen")), "false");
    EXPECT_EQ(dump(t.call("plugin:window|is_fullscreen")), "true");
}

TEST(FrameworkCommands, SizesAndPositionsInLogicalPixelsFollowTheWindowsMonitor)
{
    struct Case {
        char const* what;
        char const* command;
        json value;
        char const* operation;
    };
    // The order matters, since the cases share one window. The third moves "dancer" to x = 2000,
    // onto the monitor of scale 2, and the cases after it depend on that: 150 x 100.25 logical
    // becomes 300 x 200.5 and rounds to 300 x 201, and the position 1000,-5 becomes 2000,-10.
    Case const cases[] = {
        { "logical size, scale 1", "plugin:window|set_size",
            { { "type", "Logical" }, { "width", 940 }, { "height", 1000 } }, "size dancer 940x1000" },
        { "physical size rounds", "plugin:window|set_size",
            { { "type", "Physical" }, { "width", 300.6 }, { "height", 200.4 } }, "size dancer 301x200" },
        { "physical position onto the second monitor", "plugin:window|set_position",
            { { "type", "Physical" }, { "x", 2000 }, { "y", 10 } }, "position dancer 2000,10" },
        { "logical size, scale 2", "plugin:window|set_size",
            { { "type", "Logical" }, { "width", 150 }, { "height", 100.25 } }, "size dancer 300x201" },
        { "logical position, scale 2", "plugin:window|set_position",
            { { "type", "Logical" }, { "x", 1000 }, { "y", -5 } }, "position dancer 2000,-10" },
    };
    Pages t;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = t.call(c.command, { { "value", c.value } });
        ASSERT_TRUE(answer) << answer.error();
        // Looks at the newest operation, because the list keeps growing over the cases.
        EXPECT_EQ(t.platform().windows().operations().back(), c.operation);
    }
}

TEST(FrameworkCommands, QueriesAnswerPhysicalPixelsAndMonitors)
{
    Pages t;
    // x = 2100 puts "dancer" on the second monitor, while "mini" stays at 0,0 on the first. The
    // queries below need both positions.
    ASSERT_TRUE(t.call_from("dancer", "plugin:window|set_position", physical_position(2100, 50)));
    ASSERT_TRUE(t.call_from("dancer", "plugin:window|set_size",
        { { "value", { { "type", "Physical" }, { "width", 400 }, { "height", 300 } } } }));
    struct Case {
        char const* what;
        char const* window;
        char const* command;
        char const* answer;
    };
    // Answers are compared as dumped text, so the order of keys counts as well as the values. A
    // scale must keep its decimal point (2.0), and a monitor without a name answers null and does
    // not drop the key.
    Case const cases[] = {
        { "outer position", "dancer", "plugin:window|outer_position", R"({"x":2100,"y":50})" },
        { "inner position of a frameless window", "dancer", "plugin:window|inner_position", R"({"x":2100,"y":50})" },
        { "outer size", "dancer", "plugin:window|outer_size", R"({"width":400,"height":300})" },
        { "scale factor of the second monitor", "dancer", "plugin:window|scale_factor", "2.0" },
        { "current monitor without a name", "dancer", "plugin:window|current_monitor",
            R"({"name":null,"position":{"x":1920,"y":0},"size":{"width":2560,"height":1440},"scaleFactor":2.0})" },
        { "mini's monitor is the first", "mini", "plugin:window|current_monitor",
            R"({"name":"DP-1","position":{"x":0,"y":0},"size":{"width":1920,"height":1080},"scaleFactor":1.0})" },
        { "all monitors", "mini", "plugin:window|available_monitors",
            R"([{"name":"DP-1","position":{"x":0,"y":0},"size":{"width":1920,"height":1080},"scaleFactor":1.0},)"
            R"({"name":null,"position":{"x":1920,"y":0},"size":{"width":2560,"height":1440},"scaleFactor":2.0}])" },
        { "the version", "mini", "plugin:app|version", R"("0.40.0")" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dump(t.call_from(c.window, c.command)), c.answer);
    }

    // At -5000,-5000 with a size of 400 x 300 the window ends at -4600,-4700 and touches neither
    // monitor. The current monitor is then null, while the scale falls back to 1.0.
    ASSERT_TRUE(t.call_from("dancer", "plugin:window|set_position", physical_position(-5000, -5000)));
    EXPECT_EQ(dump(t.call("plugin:window|current_monitor")), "null");
    EXPECT_EQ(dump(t.call("plugin:window|scale_factor")), "1.0");
}

TEST(FrameworkCommands, MalformedSizesAndPositionsAreRefusedWithTheirKey)
{
    struct Case {
        char const* what;
        char const* command;
        char const* args;
        char const* inner;
    };
    // A fault inside the object is reported under the argument's own key, `value`, and the inner
    // text names the field where one is missing. The list [1,2] is not read as x and y.
    Case const cases[] = {
        { "no type", "plugin:window|set_size", R"({"value":{"width":1,"height":1}})", "missing field `type`" },
        { "unknown unit", "plugin:window|set_size", R"({"value":{"type":"Pixel","width":1,"height":1}})",
            "unknown variant `Pixel`, expected `Logical` or `Physical`" },
        { "negative width", "plugin:window|set_size", R"({"value":{"type":"Physical","width":-1,"height":1}})",
            "invalid value: integer `-1`, expected a size of at least 0" },
        { "no y", "plugin:window|set_position", R"({"value":{"type":"Logical","x":1}})", "missing field `y`" },
        { "x as text", "plugin:window|set_position", R"({"value":{"type":"Logical","x":"1","y":1}})",
            "invalid type: string \"1\", expected f64" },
        { "value as a list", "plugin:window|set_position", R"({"value":[1,2]})",
            "invalid type: sequence, expected struct Position" },
        { "flag as text", "plugin:window|set_fullscreen", R"({"value":"true"})",
            "invalid type: string \"true\", expected a boolean" },
    };
    Pages t;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rejection(t.call(c.command, json::parse(c.args))),
            std::string("invalid args `value` for command `") + c.command + "`: " + c.inner);
    }
    // None of the refused calls may reach the platform. The empty list covers the whole loop,
    // since the cases share one Pages.
    EXPECT_EQ(t.platform().windows().operations(), std::vector<std::string> {});
}

TEST(FrameworkCommands, WindowFailuresAnswerThePlatformsText)
{
    Pages t;
    // The platform's own text must arrive unchanged, without a command name or prefix added.
    t.platform().windows().make_fail("minimize");
    EXPECT_EQ(rejection(t.call("plugin:window|minimize")), "minimize failed");
    // The transport still names "mini" as the caller after the window is gone. The command must
    // answer with an error and not fall back to another window.
    t.platform().windows().remove("mini");
    EXPECT_EQ(rejection(t.call_from("mini", "plugin:window|outer_size")), "window not found");
}

TEST(FrameworkCommands, EmitReachesEveryWindowAndEmitToOnlyItsTarget)
{
    Pages t;
    ASSERT_TRUE(t.call_from("mini", "plugin:event|emit", { { "event", "mini-bereit" }, { "payload", nullptr } }));
    ASSERT_TRUE(t.call_from("dancer", "plugin:event|emit_to",
        { { "target", "mini" }, { "event", "mini-aktion" }, { "payload", { { "text", "tanzt" } } } }));
    // Leaves out the payload key, whereas the first emit sends an explicit null. Both must reach
    // the receivers as null.
    ASSERT_TRUE(t.call_from("mini", "plugin:event|emit", { { "event", "mini-frage" } }));
    // Sending to a window that does not exist is no error: the call resolves with null and the
    // event is still handed to the platform.
    auto nobody_there = t.call_from("dancer", "plugin:event|emit_to",
        { { "target", "nirgends" }, { "event", "mini-aktion" }, { "payload", 1 } });
    ASSERT_TRUE(nobody_there) << nobody_there.error();
    EXPECT_TRUE(nobody_there->is_null());

    auto sent = t.platform().events().sent();
    // Two emits and two emit_to calls give four entries in the order of the calls, so the indexes
    // below follow the code above.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].event, "mini-bereit");
    EXPECT_EQ(sent[0].target, platform::EventTarget::all());
    EXPECT_TRUE(sent[0].payload.is_null());
    EXPECT_EQ(sent[1].event, "mini-aktion");
    EXPECT_EQ(sent[1].target, platform::EventTarget::window("mini"));
    EXPECT_EQ(sent[1].payload.dump(), R"({"text":"tanzt"})");
    EXPECT_TRUE(sent[2].payload.is_null()) << "a missing payload is null";
    EXPECT_EQ(sent[3].target, platform::EventTarget::window("nirgends"));

    // The target has no default. Without it the call is refused and does not turn into an emit to
    // every window.
    EXPECT_EQ(rejection(t.call("plugin:event|emit_to", { { "event", "x" } })),
        "invalid args `target` for command `plugin:event|emit_to`: command plugin:event|emit_to missing required "
        "key target");
}

TEST(FrameworkCommands, OpenAndSaveDialogsAnswerNullAPathOrAList)
{
    Pages t;
    auto& dialogs = t.platform().dialogs();
    // The prepared answers are used up in order, one per dialog, with separate queues for open and
    // save. Changing the order of the calls below therefore changes which answer each one gets.
    dialogs.answer_open({ "/home/a/bild.png" });
    dialogs.answer_open({ "/home/a/1.png", "/home/a/2.png" });
    dialogs.answer_open({ "/home/a/1.png" });
    dialogs.answer_open({});
    dialogs.answer_save("/home/a/figur.quonda");
    dialogs.answer_save(std::nullopt);

    // json::array keeps the outer level a list. In the library's brace syntax, a list of pairs
    // that begin with a text becomes an object, which is what the single filter inside is meant to
    // be.
    json filters = json::array({ { { "name", "Bilder" }, { "extensions", { "png", "jpg" } } } });
    // The options carry a "label" naming "mini"; the dialog must nevertheless belong to the
    // caller, which is checked on opened[0] below.
    EXPECT_EQ(dump(t.call("plugin:dialog|open",
                  { { "options", { { "title", "Bild wählen" }, { "filters", filters }, { "label", "mini" } } } })),
        R"("/home/a/bild.png")");
    EXPECT_EQ(dump(t.call("plugin:dialog|open", { { "options", { { "multiple", true } } } })),
        R"(["/home/a/1.png","/home/a/2.png"])");
    // The shape follows the "multiple" option and not the number of files: one chosen file still
    // answers a list here, while the same count without the option answers a plain text.
    EXPECT_EQ(dump(t.call("plugin:dialog|open", { { "options", { { "multiple", true } } } })),
        R"(["/home/a/1.png"])");
    // An empty choice means that the user cancelled, and it answers null.
    EXPECT_EQ(dump(t.call("plugin:dialog|open", { { "options", { { "directory", true } } } })), "null");
    EXPECT_EQ(dump(t.call("plugin:dialog|save",
                  { { "options", { { "defaultPath", "/home/a/figur.quonda" }, { "filters", filters } } } })),
        R"("/home/a/figur.quonda")");
    EXPECT_EQ(dump(t.call("plugin:dialog|save", { { "options", json::object() } })), "null");

    auto opened = dialogs.opened();
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0].window, "dancer");
    // Options that were not sent take their defaults: no path, a choice of files and not
    // directories, and a single choice.
    EXPECT_EQ(opened[0].dialog, (platform::OpenDialog { .title = "Bild wählen", .default_path = std::nullopt,
        .directory = false, .multiple = false, .filters = { { "Bilder", { "png", "jpg" } } } }));
    EXPECT_TRUE(opened[3].dialog.directory);
    auto saved = dialogs.saved();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].dialog.default_path, "/home/a/figur.quonda");
    EXPECT_EQ(saved[0].dialog.filters.size(), 1u);

    // The filter has a name but no extensions. The error is reported under `options`, the
    // command's argument, although the gap lies two levels deeper.
    EXPECT_EQ(rejection(t.call("plugin:dialog|open",
                  { { "options", { { "filters", json::array({ { { "name", "Bilder" } } }) } } } })),
        "invalid args `options` for command `plugin:dialog|open`: missing field `extensions`");
    // Makes the dialogs fail from here on, so it must come after the calls that expect answers.
    dialogs.make_fail("no display");
    EXPECT_EQ(rejection(t.call("plugin:dialog|save", { { "options", json::object() } })), "no display");
}

TEST(FrameworkCommands, AMessageBoxAnswersThePressedButtonsLabel)
{
    struct Case {
        char const* what;
        json args;
        std::optional<MessageAnswer> answer; // none: the user closes the box
        char const* label;
    };
    // The answer is the label of the pressed button, not a yes or no. Whether the box has a cancel
    // button depends on cancelLabel: closing the box answers "Nein" when that label was given, and
    // the OK label "Gut" when it was not.
    Case const cases[] = {
        { "OK is \"Ok\" by default", { { "message", "Hallo" } }, MessageAnswer::Ok, "Ok" },
        { "a relabelled OK", { { "message", "Löschen?" }, { "okLabel", "Ja" }, { "cancelLabel", "Nein" } },
            MessageAnswer::Ok, "Ja" },
        { "the cancel button", { { "message", "Löschen?" }, { "cancelLabel", "Abbrechen" } }, MessageAnswer::Cancel,
            "Abbrechen" },
        { "closing counts as cancel", { { "message", "Löschen?" }, { "okLabel", "Ja" }, { "cancelLabel", "Nein" } },
            std::nullopt, "Nein" },
        { "closing a box without cancel counts as OK", { { "message", "Fertig" }, { "okLabel", "Gut" } },
            std::nullopt, "Gut" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Pages for each case, so that no prepared answer is left over for the next one.
        Pages t;
        // With no answer prepared, the headless dialog behaves as if the user had closed the box.
        if (c.answer)
            t.platform().dialogs().answer_message(*c.answer);
        EXPECT_EQ(dump(t.call("plugin:dialog|message", c.args)), std::string("\"") + c.label + "\"");
    }

    Pages t;
    ASSERT_TRUE(t.call("plugin:dialog|message",
        { { "message", "Achtung" }, { "title", "Quonda" }, { "kind", "warning" }, { "cancelLabel", "Nein" } }));
    auto messages = t.platform().dialogs().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].window, "dancer");
    // Only the OK label was left out of the call, and it arrives filled in as "Ok", so the
    // platform does not have to choose a default of its own.
    EXPECT_EQ(messages[0].dialog, (platform::MessageDialog { .message = "Achtung", .title = "Quonda",
        .kind = platform::MessageKind::Warning, .ok_label = "Ok", .cancel_label = "Nein" }));
    // The message's fields are arguments of their own, so the error names `kind` itself and not
    // `options` as in the file dialogs.
    EXPECT_EQ(rejection(t.call("plugin:dialog|message", { { "message", "x" }, { "kind", "question" } })),
        "invalid args `kind` for command `plugin:dialog|message`: unknown variant `question`, expected one of "
        "`info`, `warning`, `error`");
}

TEST(FrameworkCommands, ExitAndRestartAskTheLifecycle)
{
    Pages t;
    ASSERT_TRUE(t.call("plugin:process|exit", { { "code", 3 } }));
    ASSERT_TRUE(t.call("plugin:process|exit", { { "code", 0 } }));
    ASSERT_TRUE(t.call("plugin:process|restart"));
    // The headless lifecycle records the requests and lets the test go on. The codes must arrive
    // in order, and 0 counts as a code like any other.
    EXPECT_EQ(t.platform().lifecycle().exits(), (std::vector<int> { 3, 0 }));
    EXPECT_EQ(t.platform().lifecycle().restarts(), 1);

    // 2147483648 is 2^31, one above the largest i32. It must be refused and not wrap round to a
    // negative exit code.
    EXPECT_EQ(rejection(t.call("plugin:process|exit", { { "code", 2147483648LL } })),
        "invalid args `code` for command `plugin:process|exit`: invalid value: integer `2147483648`, expected i32");
    EXPECT_EQ(rejection(t.call("plugin:process|exit")),
        "invalid args `code` for command `plugin:process|exit`: command plugin:process|exit missing required key "
        "code");
    // Still the two exits from above: neither of the refused calls reached the lifecycle.
    EXPECT_EQ(t.platform().lifecycle().exits().size(), 2u);
}

TEST(FrameworkCommands, TheUpdaterSaysItHasNoServerWithoutAnAddressAndChecksItsChannel)
{
    Pages t;
    // Without a server it cannot know whether this is the newest version: the check says so, not "none".
    EXPECT_EQ(rejection(t.call("plugin:updater|check")), "Für diese Fassung ist kein Update-Server eingerichtet.");
    // These calls go through the checks in order: first the key must be present, then its text
    // must be a channel, and last the update number must be known.
    EXPECT_EQ(rejection(t.call("plugin:updater|download_and_install", { { "rid", 1u } })),
        "invalid args `onEvent` for command `plugin:updater|download_and_install`: command "
        "plugin:updater|download_and_install missing required key onEvent");
    EXPECT_EQ(rejection(t.call("plugin:updater|download_and_install", { { "rid", 1u }, { "onEvent", "kanal" } })),
        "invalid args `onEvent` for command `plugin:updater|download_and_install`: invalid channel");
    // "__CHANNEL__:3" is accepted as a channel, so the call gets as far as looking up number 7. No
    // check has found an update, and the number is therefore unknown.
    EXPECT_EQ(rejection(t.call("plugin:updater|download_and_install", { { "rid", 7u }, { "onEvent", "__CHANNEL__:3" } })),
        "Dieses Update ist nicht bekannt; bitte erneut suchen.");
}
