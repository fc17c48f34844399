// GIO opener. Paths become file URIs, so no path is ever read as a program's option.
#include "gio_opener.hpp"

#include <gio/gio.h>

#include <string>

namespace quonda_ai_lib::platform::gtk {

namespace {

// Hands URLs and files to the desktop's default application and shows a file in its folder through
// the file manager's D-Bus interface. `reveal` tries that interface first and opens the parent
// folder if the call fails. The limit here bounds how long it waits for the file manager's reply.
constexpr int show_items_timeout_ms = 5000;

Result<void> launch_default_for_uri(char const* uri)
{
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &error))
        return fail(error->message);
    return {};
}

std::string file_uri(std::filesystem::path const& absolute)
{
    g_autoptr(GFile) file = g_file_new_for_path(absolute.c_str());
    g_autofree char* uri = g_file_get_uri(file);
    return uri;
}

Result<void> show_items(std::string const& uri)
{
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus)
        return fail(error->message);
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.c_str());
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(bus, "org.freedesktop.FileManager1",
        "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
        g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, show_items_timeout_ms, nullptr,
        &error);
    if (!reply)
        return fail(error->message);
    return {};
}

} // namespace

Result<void> GioOpener::open_url(std::string_view url)
{
    // The view need not end in a null byte, so it is copied into a string first.
    return launch_default_for_uri(std::string(url).c_str());
}

Result<void> GioOpener::open_path(std::filesystem::path const& absolute)
{
    return launch_default_for_uri(file_uri(absolute).c_str());
}

Result<void> GioOpener::reveal(std::filesystem::path const& absolute)
{
    // A trailing slash leaves no file name: "/home/a/" becomes "/home/a", so the fallback below
    // opens "/home" and not the folder itself.
    std::filesystem::path item = absolute.has_filename() ? absolute : absolute.parent_path();
    if (show_items(file_uri(item)))
        return {};
    return open_path(item.parent_path());
}

} // namespace quonda_ai_lib::platform::gtk
