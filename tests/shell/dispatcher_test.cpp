// The command dispatcher: name lookup, argument extraction and its texts, answers, sync and async modes.
#include "support/test_app.hpp"

#include "shell/overlay/hit_box.hpp"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <stdexcept>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Returns the error text of a refused call. A call that resolved gives a bracketed text with its
// JSON instead, so comparing it with an expected error fails and the failure message shows the
// value.
std::string rejection(Answer const& answer)
{
    return answer ? "(resolved with " + answer->dump() + ")" : answer.error();
}

} // namespace

TEST(Dispatcher, TableHasTheHundredAndElevenCommandsWithTheirModes)
{
    // name and mode of every command, as the page and the owning modules expect them
    static constexpr char const* async_names[] = {
        "sql_execute", "sql_laden", "sql_select", "tresor_ausschalten", "tresor_einschalten",
        "tresor_wiederherstellen", "bild_freistellen_ki", "freisteller_einrichten", "pull_image_model",
        "pull_model_component", "studio_abbrechen", "studio_auftrag", "studio_download_model", "studio_fenster",
        "studio_gguf_knoten", "studio_sofort_stoppen", "ollama_pull", "speak_text", "transcribe_audio",
        "whisper_download_model", "recover_last_video", "studio_generate_audio", "studio_generate_cover",
        "studio_generate_video", "studio_generate_video_i2v", "studio_generate_video_ltx", "capture_screen",
        "ordner_inseln", "web_suche",
    };
    auto table = command_table();
    std::set<std::string_view> names;
    std::set<std::string_view> async_in_table;
    for (auto const& row : table) {
        // insert() returns false in its second member when the name is already in the set, so a
        // doubled row is reported by name and not just as a wrong total.
        EXPECT_TRUE(names.insert(row.name).second) << "doubled: " << row.name;
        // Lengths run from 7 to 25 with a gap at 24. The unknown-name test relies on that gap for
        // its 24-letter name, so a new command of 24 letters breaks both tests. These bounds hold
        // for this table; a framework name such as plugin:window|outer_position has 28 characters.
        EXPECT_GE(row.name.size(), 7u) << row.name;
        EXPECT_LE(row.name.size(), 25u) << row.name;
        EXPECT_NE(row.name.size(), 24u) << row.name;
        if (row.mode == Mode::Async)
            async_in_table.insert(row.name);
    }
    EXPECT_EQ(table.size(), 111u);
    // Comparing whole sets catches a swap, where one command turns synchronous and another
    // asynchronous, which the count of 29 alone would miss.
    EXPECT_EQ(async_in_table, std::set<std::string_view>(std::begin(async_names), std::end(async_names)));
    EXPECT_EQ(async_in_table.size(), 29u);
    // The synchronous rest is 111 - 29 = 82. A new command changes the total and one of the two
    // shares, and an asynchronous one must also be entered in async_names.
    EXPECT_EQ(table.size() - async_in_table.size(), 82u);
}

TEST(Dispatcher, UnknownNamesAreAnsweredNotFound)
{
    struct Case {
        char const* what;
        std::string name;
    };
    // The upper-case name has the same length as set_hit_box, so comparing lengths cannot be
    // enough to refuse it. The trailing blank must not be trimmed either.
    Case const cases[] = {
        { "known name in upper case", "SET_HIT_BOX" },
        { "known name with a trailing blank", "set_hit_box " },
        { "a length no command has", "abcdefghijklmnopqrstuvwx" },
        { "empty name", "" },
    };
    TestApp t;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The name comes back exactly as it was sent: the one with a trailing blank gives two
        // blanks before "not found", and so does the empty name. The argument x1 plays no part in
        // the answer.
        EXPECT_EQ(rejection(t.call(c.name, { { "x1", 1 } })), "Command " + c.name + " not found");
    }
}

TEST(Dispatcher, FirstFailingArgumentInDeclaredOrderAnswersAndTheBodyIsNotCalled)
{
    struct Case {
        char const* what;
        json args;
        std::string text;
    };
    // The declared order is x1, y1, x2, y2. With x1 as text and the other three missing, x1 is
    // reported because extraction stops at the first failure. A list has no keys, so it too fails
    // at x1, as a missing key.
    Case const cases[] = {
        { "missing y2", { { "x1", 1 }, { "y1", 2 }, { "x2", 3 } },
            "invalid args `y2` for command `set_hit_box`: command set_hit_box missing required key y2" },
        { "x1 as text", { { "x1", "1" }, { "y1", 2 }, { "x2", 3 }, { "y2", 4 } },
            "invalid args `x1` for command `set_hit_box`: invalid type: string \"1\", expected f64" },
        { "x1 as text wins over missing y2", { { "x1", "1" } },
            "invalid args `x1` for command `set_hit_box`: invalid type: string \"1\", expected f64" },
        { "arguments not an object", json::array({ 1, 2, 3, 4 }),
            "invalid args `x1` for command `set_hit_box`: command set_hit_box missing required key x1" },
    };
    TestApp t;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rejection(t.call("set_hit_box", c.args)), c.text);
        // The box must still be empty after each refusal. The cases share one TestApp, so a body
        // that ran by mistake would leave a value for this check to find.
        EXPECT_FALSE(t.app().managed<HitBox>().lesen().has_value());
    }
    // A bytes payload has no keys to look up and gets its own text, distinct from the missing key
    // reported for a JSON list.
    EXPECT_EQ(rejection(t.call_bytes("set_hit_box", Bytes { 1, 2, 3 })),
        "invalid args `x1` for command `set_hit_box`: command set_hit_box expected a value for key x1 but the IPC "
        "call used a bytes payload");
}

TEST(Dispatcher, ArgumentsAreCoercedStrictly)
{
    // Sends the extracted C++ value back as JSON, so the answer shows what type it was converted
    // to: 3 read as a double comes back as 3.0.
    auto echo = [](auto value) -> Result<json> { return json(value); };
    // One command per argument type, all reading the key "v", so the refusals below differ only in
    // the command name and the inner text.
    TestApp t({
        command("f64", Mode::Sync, echo, json_arg<double>("v")),
        command("i64", Mode::Sync, echo, json_arg<std::int64_t>("v")),
        command("u64", Mode::Sync, echo, json_arg<std::uint64_t>("v")),
        command("bool", Mode::Sync, echo, json_arg<bool>("v")),
        command("text", Mode::Sync, echo, json_arg<std::string>("v")),
        command("texts", Mode::Sync, echo, json_arg<std::vector<std::string>>("v")),
        command("optional", Mode::Sync, [](std::optional<std::string> v) -> Result<json> {
            return v ? json(*v) : json("absent");
        }, json_arg<std::optional<std::string>>("v")),
        command("any", Mode::Sync, echo, json_arg<json>("v")),
    });
    struct Case {
        char const* what;
        char const* command;
        char const* args;
        char const* answer; // resolved value, or the inner text of the rejection
    };
    // The integer cases sit on the limits: 9223372036854775808 is 2^63, one above the largest i64,
    // and 18446744073709551615 is 2^64 - 1, the largest u64. A missing key and null both count as
    // absent for an optional, while a plain text refuses null.
    Case const cases[] = {
        { "f64 takes an integer", "f64", R"({"v":3})", "3.0" },
        { "f64 takes a fraction", "f64", R"({"v":42.5})", "42.5" },
        { "f64 refuses a text", "f64", R"({"v":"3"})", "invalid type: string \"3\", expected f64" },
        { "i64 takes a negative", "i64", R"({"v":-3})", "-3" },
        { "i64 refuses a fraction", "i64", R"({"v":1.5})", "invalid type: floating point `1.5`, expected i64" },
        { "i64 refuses what does not fit", "i64", R"({"v":9223372036854775808})",
            "invalid value: integer `9223372036854775808`, expected i64" },
        { "u64 takes the largest", "u64", R"({"v":18446744073709551615})", "18446744073709551615" },
        { "u64 refuses a negative", "u64", R"({"v":-3})", "invalid value: integer `-3`, expected u64" },
        { "bool refuses a number", "bool", R"({"v":1})", "invalid type: integer `1`, expected a boolean" },
        { "bool refuses a text", "bool", R"({"v":"true"})", "invalid type: string \"true\", expected a boolean" },
        { "text refuses a number", "text", R"({"v":5})", "invalid type: integer `5`, expected a string" },
        { "text refuses null", "text", R"({"v":null})", "invalid type: null, expected a string" },
        { "list of the wrong elements", "texts", R"({"v":["a",2]})", "invalid type: integer `2`, expected a string" },
        { "optional missing is absent", "optional", R"({})", "\"absent\"" },
        { "optional null is absent", "optional", R"({"v":null})", "\"absent\"" },
        { "optional present", "optional", R"({"v":"x"})", "\"x\"" },
        { "extra keys are ignored", "text", R"({"v":"a","w":1})", "\"a\"" },
        { "any JSON passes as it is", "any", R"({"v":{"b":1,"a":[null]}})", R"({"a":[null],"b":1})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = t.call(c.command, json::parse(c.args));
        // The expected text serves both outcomes. If a case meant to be refused resolves, its
        // dumped value is compared with the refusal text and the case fails.
        if (answer)
            EXPECT_EQ(answer->dump(), c.answer);
        else
            EXPECT_EQ(answer.error(), std::string("invalid args `v` for command `") + c.command + "`: " + c.answer);
    }
    // A value built in C++ from a signed int is stored signed; it is still a valid u64 when not negative.
    auto built = t.call("u64", { { "v", 5 } });
    ASSERT_TRUE(built.has_value()) << built.error();
    EXPECT_EQ(built->dump(), "5");
}

TEST(Dispatcher, AnswersNullForNothingAndPassesErrorTextsOn)
{
    TestApp t;
    // Integers and a fraction are both accepted as coordinates, and the unknown key "extra" does
    // not disturb the call.
    auto set = t.call("set_hit_box", { { "x1", 100 }, { "y1", 100.5 }, { "x2", 200 }, { "y2", 200 }, { "extra", "x" } });
    ASSERT_TRUE(set.has_value()) << set.error();
    EXPECT_TRUE(set->is_null());
    auto box = t.app().managed<HitBox>().lesen();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->y1, 100.5);

    // The error texts of the bodies must arrive word for word, without the "Interner Fehler"
    // prefix that exceptions get, and in the same way from both modes.
    TestApp own({
        not_built("spaeter", Mode::Sync, json_arg<std::string>("a")),
        command("scheitern", Mode::Sync, []() -> Result<void> { return fail("Studio konnte nicht starten: kaputt"); }),
        command("scheitern_async", Mode::Async, []() -> Result<int> { return fail("TRESOR_SCHLUESSEL_FEHLT: x"); }),
    });
    EXPECT_EQ(rejection(own.call("spaeter", { { "a", "x" } })), "Noch nicht gebaut: spaeter");
    EXPECT_EQ(rejection(own.call("scheitern")), "Studio konnte nicht starten: kaputt");
    EXPECT_EQ(rejection(own.call("scheitern_async")), "TRESOR_SCHLUESSEL_FEHLT: x");
}

TEST(Dispatcher, SynchronousCallsAreAnsweredWhileAnAsynchronousOneRuns)
{
    // The latch and the flag are declared before the TestApp and so are destroyed after it. The
    // body of "warten" holds references to both.
    std::latch release(1);
    std::atomic<bool> async_done = false;
    TestApp t({
        command("warten", Mode::Async, [&]() -> Result<std::string> {
            release.wait();
            async_done = true;
            return std::string("fertig");
        }),
        command("sofort", Mode::Sync, []() -> Result<int> { return 7; }),
    });
    // Both calls block on the latch in their bodies, so start() must return without waiting for
    // them; otherwise the test would hang here.
    auto waiting = t.start("warten", json::object());
    auto second_waiting = t.start("warten", json::object());
    auto quick = t.call("sofort");
    ASSERT_TRUE(quick.has_value());
    EXPECT_EQ(*quick, 7);
    // The flag is set after the latch opens, so this check does not depend on timing: no body can
    // have passed the wait yet.
    EXPECT_FALSE(async_done);
    EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout);
    // One count is enough for both tasks: at zero the latch lets through whoever waits and whoever
    // arrives later.
    release.count_down();
    // The time limit turns a lost answer into a failed test; get() alone would block forever.
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(second_waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(*waiting.get(), "fertig");
    EXPECT_EQ(*second_waiting.get(), "fertig");
}

TEST(Dispatcher, ArgumentFailuresOfAsynchronousCommandsAreAnsweredFromTheTask)
{
    TestApp t;
    // sql_select is asynchronous, yet a missing argument is worded just as for a synchronous
    // command.
    EXPECT_EQ(rejection(t.call("sql_select", { { "db", "sqlite:quonda.db" }, { "query", "SELECT 1" } })),
        "invalid args `values` for command `sql_select`: command sql_select missing required key values");
}

TEST(Dispatcher, ABodyThatThrowsAnswersAnInternalErrorAndTheNextCallIsServed)
{
    // The first body throws a std::exception, whose what() text is appended to the answer. The
    // second throws an int, which carries no text, so a fixed wording takes its place.
    TestApp t({
        command("wirft", Mode::Sync, []() -> Result<void> { throw std::runtime_error("kaputt"); }),
        command("wirft_async", Mode::Async, []() -> Result<void> { throw 42; }),
        command("sofort", Mode::Sync, []() -> Result<int> { return 7; }),
    });
    EXPECT_EQ(rejection(t.call("wirft")), "Interner Fehler: kaputt");
    EXPECT_EQ(rejection(t.call("wirft_async")), "Interner Fehler: unbekannte Ausnahme");
    // The same TestApp must still serve a call after both exceptions, so neither may end the
    // dispatcher or its worker.
    auto next = t.call("sofort");
    ASSERT_TRUE(next) << next.error();
    EXPECT_EQ(*next, 7);
}
