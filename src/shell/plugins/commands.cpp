// The framework operations' rows. Window operations take the calling window from the transport; dialogs wait
// for the user and so run on the worker pool.
#include "commands.hpp"

#include "shell/plugins/app.hpp"
#include "shell/plugins/dialog.hpp"
#include "shell/plugins/event.hpp"
#include "shell/plugins/process.hpp"
#include "shell/plugins/updater.hpp"
#include "shell/plugins/window.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib {

// Builds the list that binds each framework operation's name to its handler. A row gives the name,
// the mode, the handler and then one source for each handler parameter, in the handler's own
// order: `json_arg` names a key of the page's call, `window()` stands for the calling window,
// `app()` for the application and `managed` for a shared object. For example,
// `dialog_open(options, caller, app)` is matched by the sources "options", `window()` and `app()`.
// Building the list runs none of the handlers.
std::vector<Command> framework_commands()
{
    using namespace plugins;
    using S = std::string;
    using OptS = std::optional<std::string>;
    // Operation names and argument keys are plain text shared with the pages, so a changed
    // spelling here still compiles but no longer matches what they send. The order of sources
    // needs the same care: `dialog_message` takes title, OK label and cancel label as optional
    // strings, so exchanging "okLabel" and "cancelLabel" would compile and swap the buttons'
    // texts. A row without `window()` does not depend on the caller, as with the monitor list, and
    // `app_get_version` has no parameters and so no sources. Both updater rows name the same
    // managed type, which lets the install work on what the check left there.
    return {
        command("plugin:event|emit", Mode::Sync, event_emit, json_arg<S>("event"),
            json_arg<std::optional<json>>("payload"), app()),
        command("plugin:event|emit_to", Mode::Sync, event_emit_to, json_arg<S>("target"), json_arg<S>("event"),
            json_arg<std::optional<json>>("payload"), app()),

        command("plugin:window|show", Mode::Sync, window_show, window(), app()),
        command("plugin:window|hide", Mode::Sync, window_hide, window(), app()),
        command("plugin:window|minimize", Mode::Sync, window_minimize, window(), app()),
        command("plugin:window|unminimize", Mode::Sync, window_unminimize, window(), app()),
        command("plugin:window|set_focus", Mode::Sync, window_set_focus, window(), app()),
        command("plugin:window|is_fullscreen", Mode::Sync, window_is_fullscreen, window(), app()),
        command("plugin:window|set_fullscreen", Mode::Sync, window_set_fullscreen, json_arg<bool>("value"),
            window(), app()),
        command("plugin:window|set_resizable", Mode::Sync, window_set_resizable, json_arg<bool>("value"),
            window(), app()),
        command("plugin:window|set_size", Mode::Sync, window_set_size, json_arg<platform::WindowSize>("value"),
            window(), app()),
        command("plugin:window|set_position", Mode::Sync, window_set_position,
            json_arg<platform::WindowPosition>("value"), window(), app()),
        command("plugin:window|set_always_on_top", Mode::Sync, window_set_always_on_top, json_arg<bool>("value"),
            window(), app()),
        command("plugin:window|set_visible_on_all_workspaces", Mode::Sync, window_set_visible_on_all_workspaces,
            json_arg<bool>("value"), window(), app()),
        command("plugin:window|set_ignore_cursor_events", Mode::Sync, window_set_ignore_cursor_events,
            json_arg<bool>("value"), window(), app()),
        command("plugin:window|outer_position", Mode::Sync, window_outer_position, window(), app()),
        command("plugin:window|inner_position", Mode::Sync, window_inner_position, window(), app()),
        command("plugin:window|outer_size", Mode::Sync, window_outer_size, window(), app()),
        command("plugin:window|scale_factor", Mode::Sync, window_scale_factor, window(), app()),
        command("plugin:window|current_monitor", Mode::Sync, window_current_monitor, window(), app()),
        command("plugin:window|available_monitors", Mode::Sync, window_available_monitors, app()),

        command("plugin:webview|set_webview_zoom", Mode::Sync, webview_set_zoom, json_arg<double>("value"),
            window(), app()),

        command("plugin:app|version", Mode::Sync, app_get_version),

        command("plugin:dialog|open", Mode::Async, dialog_open, json_arg<platform::OpenDialog>("options"),
            window(), app()),
        command("plugin:dialog|save", Mode::Async, dialog_save, json_arg<platform::SaveDialog>("options"),
            window(), app()),
        command("plugin:dialog|message", Mode::Async, dialog_message, json_arg<S>("message"),
            json_arg<OptS>("title"), json_arg<std::optional<platform::MessageKind>>("kind"),
            json_arg<OptS>("okLabel"), json_arg<OptS>("cancelLabel"), window(), app()),

        command("plugin:process|exit", Mode::Sync, process_exit, json_arg<std::int64_t>("code"), app()),
        command("plugin:process|restart", Mode::Sync, process_restart, app()),

        command("plugin:updater|check", Mode::Async, updater_check, managed<update::Angebote>()),
        command("plugin:updater|download_and_install", Mode::Async, updater_download_and_install,
            json_arg<std::uint64_t>("rid"), json_arg<S>("onEvent"), window(), managed<update::Angebote>(), app()),
    };
}

} // namespace quonda_ai_lib
