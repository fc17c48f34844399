// quonda_host's test control (only with --test-control): actions that script the headless desktop as a user
// or the native side would, posted as POST /test/<action> with a JSON body.
//
//   action    body                                  effect
//   cursor    {x, y}                                the virtual cursor moves there (physical pixels)
//   screen    {width, height, rgb} | {fail}          the virtual screen's picture (RGB rows in Base64), or
//                                                   captures that fail with that message
//   tray      {id}                                  a click on the tray menu's item
//   emit      {event, payload, target?}             the native side sends the event (to `target` only)
//   monitors  {monitors: [{name, position: {x, y},  the desktop's screens from now on (physical pixels)
//              size: {width, height}, scaleFactor}]}
//   window    {label?}                              answers the virtual window's state ("dancer" unless a
//                                                   label is given): {x, y, width, height, visible, focused,
//                                                   alwaysOnTop, allWorkspaces, ignoreCursor (null until set),
//                                                   fullscreen, minimized, resizable, zoom, operations: the
//                                                   changes applied to it, in order, as "position dancer 968,68";
//                                                   restarts, exits, trash, and opener: what the opener was asked,
//                                                   in order, as "url …", "path …" or "reveal …"}
//   dialog    {kind: "open", paths: [..]}           the answer of the next dialog of that kind; an empty
//             {kind: "save", path: text or null}    list or null is a cancel, a message box answers "ok",
//             {kind: "message", answer: "ok" |      "cancel" or "closed"
//              "cancel" | "closed"}
//   ollama    {port, archiv_url?,                   the native Ollama side talks to 127.0.0.1:{port} from
//              pruefsummen_url?, nur_https?}        now on and downloads its release from the given addresses
//   sync      {port}                                the phone sync server's port (0: the system picks one)
//   updater   {adresse, schluessel, ziel,           where the updater looks for a release, the key it checks
//              download_seite?, nur_https?}         it with, and where it installs it
//   another-machine {}                              the data folder as another machine finds it: the keychain
//                                                   emptied and every database closed
//   studio    {port?, uv_repository?,                the Studio backend's port, where its installer fetches
//              verbindung_limit_ms?,                uv, its waiting limits and the generation pipeline's
//              lauf_verbindung_limit_ms?,           poll pause, from now on; keys left out keep their
//              neustart_runden?, neustart_pause_ms?, values
//              probe_limit_ms?, abfrage_pause_ms?}
//
// With test control the native Ollama side starts sealed off: a closed port, no installation found on the
// machine and a release address that refuses at once, so no case ever downloads from outside.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "platform/headless/headless_platform.hpp"

#include <span>
#include <string>
#include <string_view>

namespace quonda_ai_lib::host {

// The outcome of an action: done, an unknown action, or arguments that do not fit (with why).
struct TestAnswer {
    int status = 200;
    std::string text = "null";
};

// What an action works on: the application and its headless desktop.
struct TestTarget {
    App& app;
    platform::headless::HeadlessPlatform& platform;
};

// One row of the table: the action's name in the path, and its body, which takes the parsed JSON body. A body
// may throw nlohmann's exceptions for a missing key or a wrong type; `TestControl::run` answers them.
struct TestAction {
    std::string_view name;
    TestAnswer (*run)(TestTarget target, json const& args);
};

// Every action, by name.
std::span<TestAction const> test_actions();

class TestControl {
public:
    TestControl(App& app, platform::headless::HeadlessPlatform& platform);

    // Finds the action's row and runs it: 404 for an unknown action, 400 for a body that is not a JSON object
    // or arguments that do not fit.
    TestAnswer run(std::string_view action, std::string_view body);

private:
    App& app_;
    platform::headless::HeadlessPlatform& platform_;
};

} // namespace quonda_ai_lib::host
