// The test-control actions on the headless platform.
#include "test_control.hpp"

#include "core/base64.hpp"
#include "desktop/sync/einstellungen.hpp"
#include "engines/ollama/einstellungen.hpp"
#include "generation/pipeline.hpp"
#include "shell/update/einstellungen.hpp"
#include "studio/einstellungen.hpp"
#include "studio/studio_lauf.hpp"
#include "vault/tresor/tresor.hpp"

#include <algorithm>

namespace quonda_ai_lib::host {

namespace {

// Lets a test drive the application and its headless desktop through named actions with JSON
// arguments. TestControl::run parses the body, finds the action in the table of test_actions and
// calls its function with the application and the platform. The functions answer with a default
// TestAnswer when there is nothing to report, with a 400 from bad when a value makes no sense, and
// let JSON exceptions rise to run. Those that change settings read their arguments first and store
// the result last, so a failed call leaves the old settings in place.
TestAnswer bad(std::string why)
{
    return { 400, std::move(why) };
}

// The name may be missing or null; the other keys are required, and at throws without them.
// Positions are signed because a monitor can lie left of or above the origin, for example x =
// -1920.
platform::Monitor monitor_from(json const& value)
{
    platform::Monitor monitor;
    if (value.contains("name") && !value["name"].is_null())
        monitor.name = value["name"].get<std::string>();
    monitor.position = { value.at("position").at("x").get<std::int32_t>(), value.at("position").at("y").get<std::int32_t>() };
    monitor.size = { value.at("size").at("width").get<std::uint32_t>(), value.at("size").at("height").get<std::uint32_t>() };
    monitor.scale_factor = value.at("scaleFactor").get<double>();
    return monitor;
}

// Port 9 (discard) is closed on test machines; an http release address fails the https-only check before
// any connection is made.
OllamaEinstellungen abgeschottet()
{
    OllamaEinstellungen e;
    e.port = 9;
    e.archiv_url = "http://127.0.0.1:9/ollama-linux.tar.zst";
    e.pruefsummen_url = "http://127.0.0.1:9/sha256sum.txt";
    e.nur_https = true;
    e.feste_orte = {};
    e.suchpfad = "";
    return e;
}

// The page's click regions: "unset" before the first call, null for the whole window, else [{x, y, w, h}].
json klick_flaechen_json(platform::headless::HeadlessWindow const& window)
{
    // Two nested optionals: the outer one is empty until the first call, the inner one is empty
    // when the whole window takes clicks. An empty list is a third case and gives [], not null.
    if (!window.klick_flaechen)
        return "unset";
    if (!*window.klick_flaechen)
        return nullptr;
    json liste = json::array();
    for (auto const& f : **window.klick_flaechen)
        liste.push_back({ { "x", f.x }, { "y", f.y }, { "w", f.w }, { "h", f.h } });
    return liste;
}

// One function per action: it reads its arguments from the body and works on the application or the
// headless desktop. A missing key or a wrong type throws, and `TestControl::run` answers it.

TestAnswer cursor(TestTarget target, json const& args)
{
    target.platform.cursor().move_to(args.at("x").get<double>(), args.at("y").get<double>());
    return {};
}

// The virtual screen's picture: raw RGB rows in Base64, or a capture that fails with a message.
TestAnswer screen(TestTarget target, json const& args)
{
    // A "fail" key wins over picture keys in the same body, which are then not read.
    if (args.contains("fail")) {
        target.platform.screen().make_fail({ platform::ScreenError::Art::Fehlgeschlagen, args.at("fail").get<std::string>() });
        return {};
    }
    auto const width = args.at("width").get<std::uint32_t>();
    auto const height = args.at("height").get<std::uint32_t>();
    auto rgb = base64_decode(args.at("rgb").get<std::string>());
    if (!rgb)
        return bad("rgb: " + rgb.error());
    // Three bytes per pixel without row padding: a 2 by 2 picture needs exactly 12. The cast makes
    // the product std::size_t; in 32 bits, 65536 * 65536 would wrap to 0. Checking before set
    // means a picture that does not match its size never reaches the screen.
    if (rgb->size() != std::size_t(width) * height * 3)
        return bad("rgb holds " + std::to_string(rgb->size()) + " bytes, not width * height * 3");
    target.platform.screen().set({ .width = width, .height = height, .rgb = std::move(*rgb) });
    return {};
}

TestAnswer tray(TestTarget target, json const& args)
{
    target.platform.tray().click(args.at("id").get<std::string>());
    return {};
}

TestAnswer emit(TestTarget target, json const& args)
{
    auto const event = args.at("event").get<std::string>();
    // Only a report without a target takes this path. With a target, "studio-lauf" is sent like
    // other events, to that one window and without becoming the job's last report.
    if (event == "studio-lauf" && (!args.contains("target") || args["target"].is_null())) {
        // A job report stands in for the backend's: it is the job's last report as well, which a page that asks
        // for the running job gets again.
        auto const& p = args.at("payload");
        // prompt_id and stufe are required. The other fields fall back to 0 or false when missing,
        // but a value of the wrong type still throws.
        studio::lauf_melden(target.app, { .prompt_id = p.at("prompt_id").get<std::string>(), .stufe = p.at("stufe").get<std::string>(),
            .schritt = p.value("schritt", std::uint64_t { 0 }), .von = p.value("von", std::uint64_t { 0 }),
            .sek_pro_schritt = p.value("sek_pro_schritt", 0.0), .fertig = p.value("fertig", false) });
        return {};
    }
    // A missing payload is sent as null. The keys of an object arrive in sorted order, because
    // args was parsed into a plain json, which does not keep the order of the body.
    ordered_json const payload = args.contains("payload") ? ordered_json(args["payload"]) : ordered_json(nullptr);
    // A target of null means the same as none: the event goes through emit instead of emit_to.
    auto const sent = args.contains("target") && !args["target"].is_null()
        ? target.app.emit_to(args["target"].get<std::string>(), event, payload)
        : target.app.emit(event, payload);
    if (!sent)
        return bad(sent.error());
    return {};
}

TestAnswer monitors(TestTarget target, json const& args)
{
    // The list is built completely before it replaces the old one, so a bad entry throws and
    // leaves the monitors as they were.
    std::vector<platform::Monitor> monitors;
    for (auto const& value : args.at("monitors"))
        monitors.push_back(monitor_from(value));
    target.platform.windows().set_monitors(std::move(monitors));
    return {};
}

// Reports the state of one window, "dancer" unless a label is given, together with what the
// application asked of the desktop. Only the operations are filtered by label; restarts, exits,
// trash, opener calls and the tray state are those of the whole platform.
TestAnswer window(TestTarget target, json const& args)
{
    auto& platform = target.platform;
    auto const label = args.value("label", std::string("dancer"));
    auto const window = platform.windows().window(label);
    if (!window)
        return bad("no window " + label);
    json state = {
        { "x", window->position.x },
        { "y", window->position.y },
        { "width", window->size.width },
        { "height", window->size.height },
        { "visible", window->visible },
        { "focused", window->focused },
        { "alwaysOnTop", window->always_on_top },
        { "allWorkspaces", window->on_all_workspaces },
        { "ignoreCursor", window->ignore_cursor_events ? json(*window->ignore_cursor_events) : json(nullptr) },
        { "klickFlaechen", klick_flaechen_json(*window) },
        { "fullscreen", window->fullscreen },
        { "minimized", window->minimized },
        { "resizable", window->resizable },
        { "zoom", window->zoom },
    };
    json operations = json::array();
    // An operation is a word, a space, the label and perhaps more. The leading space in the mark
    // anchors the label to its start.
    std::string const mark = " " + label;
    for (auto const& operation : platform.windows().operations()) {
        auto const space = operation.find(' ');
        // The label must also end where the mark ends. For "dancer", the entry "show dancer" has
        // its space at 4 and its size is 4 + 7, so it counts; "show dancer 1" has a space at index
        // 11 and counts too; "show dancer2" has a "2" there and is left out. The size test comes
        // first so that the index is never past the text.
        if (space != std::string::npos && operation.compare(space, mark.size(), mark) == 0
            && (operation.size() == space + mark.size() || operation[space + mark.size()] == ' '))
            operations.push_back(operation);
    }
    state["operations"] = std::move(operations);
    // What the application asked of the desktop: restarts, exits and items for the trash.
    json trash = json::array();
    for (auto const& path : platform.trash().requests())
        trash.push_back(path.string());
    state["restarts"] = platform.lifecycle().restarts();
    state["exits"] = platform.lifecycle().exits();
    state["trash"] = std::move(trash);
    // The opener's requests in order, as "url …", "path …" or "reveal …".
    json opener = json::array();
    for (auto const& call : platform.opener().calls()) {
        using Kind = platform::headless::OpenerCall::Kind;
        auto const art = call.kind == Kind::Url ? "url " : call.kind == Kind::Path ? "path " : "reveal ";
        opener.push_back(art + call.target);
    }
    state["opener"] = std::move(opener);
    // The tray's answer is optional; null in the report keeps "no answer" apart from an unchecked
    // item.
    auto const vorne = platform.tray().checked("vorne");
    state["trayVorne"] = vorne ? json(*vorne) : json(nullptr);
    return { 200, state.dump() };
}

TestAnswer ollama(TestTarget, json const& args)
{
    // Starts from the settings in force, so keys left out keep their values. On the first call
    // these are the closed ones from the TestControl constructor: a body with only a port changes
    // the port and leaves the addresses as they are. The port itself is required.
    auto e = ollama_einstellungen();
    e.port = args.at("port").get<std::uint16_t>();
    if (args.contains("archiv_url"))
        e.archiv_url = args["archiv_url"].get<std::string>();
    if (args.contains("pruefsummen_url"))
        e.pruefsummen_url = args["pruefsummen_url"].get<std::string>();
    if (args.contains("nur_https"))
        e.nur_https = args["nur_https"].get<bool>();
    ollama_einstellungen_setzen(std::move(e));
    return {};
}

// The phone sync server's port; 0 lets the system pick a free one.
TestAnswer sync_port(TestTarget, json const& args)
{
    // Reads the current settings, changes the port alone and stores the whole set again.
    auto e = sync::einstellungen();
    e.port = args.at("port").get<std::uint16_t>();
    sync::einstellungen_setzen(std::move(e));
    return {};
}

TestAnswer updater(TestTarget, json const& args)
{
    // Unlike ollama and studio, this starts from default settings and not from those in force. A
    // left-out download_seite or nur_https therefore goes back to empty or true, whatever an
    // earlier call had set.
    update::UpdateEinstellungen e;
    e.adresse = args.at("adresse").get<std::string>();
    e.oeffentlicher_schluessel = args.at("schluessel").get<std::string>();
    e.download_seite = args.value("download_seite", std::string());
    e.nur_https = args.value("nur_https", true);
    e.ziel = args.at("ziel").get<std::string>();
    update::update_einstellungen_setzen(std::move(e));
    return {};
}

// The data folder as another machine finds it: no keychain items and no database open.
TestAnswer another_machine(TestTarget target, json const&)
{
    target.platform.keychain().clear();
    // The application state may hold no Tresor yet; then there is no pool to close and clearing
    // the keychain is enough.
    if (auto* tresor = target.app.state().try_get<tresor::Tresor>()) {
        for (auto const& pool : tresor->alle_zurueckziehen())
            pool.schliessen();
    }
    return {};
}

TestAnswer studio(TestTarget, json const& args)
{
    auto studio = studio::studio_einstellungen();
    // Sets a duration from a count of milliseconds, so 250 becomes 250 ms, and leaves the target
    // untouched when the key is missing.
    auto const ms = [&](char const* key, std::chrono::milliseconds& ziel) {
        if (args.contains(key))
            ziel = std::chrono::milliseconds(args.at(key).get<std::int64_t>());
    };
    if (args.contains("port"))
        studio.port = args.at("port").get<std::uint16_t>();
    if (args.contains("uv_repository"))
        studio.uv_repository = args.at("uv_repository").get<std::string>();
    if (args.contains("neustart_runden"))
        studio.neustart_runden = args.at("neustart_runden").get<int>();
    ms("verbindung_limit_ms", studio.verbindung_limit);
    ms("lauf_verbindung_limit_ms", studio.lauf_verbindung_limit);
    ms("neustart_pause_ms", studio.neustart_pause);
    ms("probe_limit_ms", studio.probe_limit);
    // The polling pause belongs to the generation settings, not to the studio's, so this action
    // changes two sets of settings.
    auto generierung = generation::generierungs_einstellungen();
    ms("abfrage_pause_ms", generierung.abfrage_pause);
    // Both sets are stored only after the last argument has been read; a wrong type in any of them
    // throws earlier and changes neither.
    studio::studio_einstellungen_setzen(std::move(studio));
    generation::generierungs_einstellungen_setzen(generierung);
    return {};
}

// Prepares the answer that the headless dialogs give in place of a user. The kind decides which
// other key is read: paths for open, path for save, answer for message.
TestAnswer dialog(TestTarget target, json const& args)
{
    auto& dialogs = target.platform.dialogs();
    auto const kind = args.at("kind").get<std::string>();
    if (kind == "open") {
        std::vector<std::filesystem::path> paths;
        for (auto const& path : args.at("paths"))
            paths.emplace_back(path.get<std::string>());
        // The paths are collected first, so an entry that is not a string throws before the
        // dialogs are touched.
        dialogs.answer_open(std::move(paths));
        return {};
    }
    if (kind == "save") {
        auto const& path = args.at("path");
        // A null path becomes nullopt, a save dialog left without a choice. The key itself must be
        // there; leaving it out is an error, not a cancel.
        dialogs.answer_save(path.is_null() ? std::nullopt : std::optional<std::filesystem::path>(path.get<std::string>()));
        return {};
    }
    if (kind == "message") {
        auto const answer = args.at("answer").get<std::string>();
        if (answer == "ok")
            dialogs.answer_message(platform::MessageAnswer::Ok);
        else if (answer == "cancel")
            dialogs.answer_message(platform::MessageAnswer::Cancel);
        else if (answer == "closed")
            dialogs.answer_message(platform::MessageAnswer::Closed);
        else
            return bad("a message box answers ok, cancel or closed");
        return {};
    }
    return bad("the dialog kinds are open, save and message");
}

} // namespace

std::span<TestAction const> test_actions()
{
    // The returned span points at this table, so it must be static. A new action needs its
    // function and a row here; run finds rows by comparing names one by one, so their order does
    // not matter to it.
    static constexpr TestAction aktionen[] = {
        { "another-machine", another_machine },
        { "cursor", cursor },
        { "dialog", dialog },
        { "emit", emit },
        { "monitors", monitors },
        { "ollama", ollama },
        { "screen", screen },
        { "studio", studio },
        { "sync", sync_port },
        { "tray", tray },
        { "updater", updater },
        { "window", window },
    };
    return aktionen;
}

TestControl::TestControl(App& app, platform::headless::HeadlessPlatform& platform)
    : app_(app)
    , platform_(platform)
{
    // Runs before any action can, so a test that never calls the ollama action still works with
    // the closed settings. They are stored outside this object and stay in force after it is gone.
    ollama_einstellungen_setzen(abgeschottet());
}

TestAnswer TestControl::run(std::string_view action, std::string_view body)
{
    // An empty body counts as {}, so an action without arguments can be posted with no body.
    // Parsing does not throw; malformed text, an array or a bare number is answered with 400
    // below.
    json const args = json::parse(body.empty() ? std::string_view("{}") : body, nullptr, false);
    if (args.is_discarded() || !args.is_object())
        return bad("the body is not a JSON object");

    auto const aktionen = test_actions();
    // The name must match exactly. The body was checked first, so an unknown action with a
    // malformed body answers 400, not 404.
    auto const row = std::ranges::find(aktionen, action, &TestAction::name);
    if (row == aktionen.end())
        return { 404, "unknown test action: " + std::string(action) };
    // NB: nlohmann throws on a missing key or a wrong type; this is the one place its throws are caught.
    try {
        // The pair in braces becomes the TestTarget. What an action did before it threw is not
        // undone, which is why the actions read their arguments before they change anything.
        return row->run({ app_, platform_ }, args);
    } catch (json::exception const& error) {
        // The library's text names the missing key or wrong type, and the action's name in front
        // tells the test which call was at fault.
        return bad(std::string("arguments of ") + std::string(action) + ": " + error.what());
    }
}

} // namespace quonda_ai_lib::host
