// The permission table and its check.
//
// The framework commands are the operations the pages call, with the windows that the two permission sets
// ("dancer": the core defaults, the window, webview, dialog, HTTP, process and update permissions; "mini": the
// core defaults) grant each of them.
#include "acl.hpp"

#include "core/text_format.hpp"

#include <algorithm>

namespace quonda_ai_lib::acl {

namespace {

constexpr std::string_view framework_prefix = "plugin:";

constexpr Entry table[] = {
    // core defaults: events, window queries, monitors, the application's version
    { "plugin:event|emit", pages },
    { "plugin:event|emit_to", pages },
    { "plugin:window|is_fullscreen", pages },
    { "plugin:window|outer_position", pages },
    { "plugin:window|inner_position", pages },
    { "plugin:window|outer_size", pages },
    { "plugin:window|scale_factor", pages },
    { "plugin:window|current_monitor", pages },
    { "plugin:window|available_monitors", pages },
    { "plugin:app|version", pages },
    // the main window's own window and webview permissions
    { "plugin:window|hide", dancer },
    { "plugin:window|minimize", dancer },
    { "plugin:window|set_focus", dancer },
    { "plugin:window|set_fullscreen", dancer },
    { "plugin:window|set_resizable", dancer },
    { "plugin:window|set_size", dancer },
    { "plugin:window|set_position", dancer },
    { "plugin:window|set_always_on_top", dancer },
    { "plugin:window|set_visible_on_all_workspaces", dancer },
    { "plugin:window|set_ignore_cursor_events", dancer },
    { "plugin:webview|set_webview_zoom", dancer },
    // dialogs, process control, updates, HTTP
    { "plugin:dialog|open", dancer },
    { "plugin:dialog|save", dancer },
    { "plugin:dialog|message", dancer },
    { "plugin:process|exit", dancer },
    { "plugin:process|restart", dancer },
    { "plugin:updater|check", dancer },
    { "plugin:updater|download_and_install", dancer },
    { "plugin:http|fetch", dancer },
    { "plugin:http|fetch_send", dancer },
    { "plugin:http|fetch_read_body", dancer },
    { "plugin:http|fetch_cancel", dancer },
    { "plugin:http|fetch_cancel_body", dancer },
    // application commands for the main window only: the page's secrets, the overlay's click regions
    { "geheimnis_lesen", dancer },
    { "geheimnis_setzen", dancer },
    { "fenster_klickflaechen", dancer },
};

unsigned window_bit(std::string_view label)
{
    if (label == "dancer")
        return dancer;
    if (label == "mini")
        return mini;
    return nobody;
}

} // namespace

std::span<Entry const> entries()
{
    return table;
}

bool allowed(std::string_view command, std::string_view window)
{
    unsigned bit = window_bit(window);
    if (bit == nobody)
        return false;
    auto entry = std::ranges::find(table, command, &Entry::command);
    if (entry != std::end(table))
        return (entry->windows & bit) != 0;
    return !command.starts_with(framework_prefix);
}

std::string refused(std::string_view command)
{
    return format_text("Command {} not allowed by ACL", { command });
}

} // namespace quonda_ai_lib::acl
