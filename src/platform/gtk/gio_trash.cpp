// GIO trash.
#include "gio_trash.hpp"

#include <gio/gio.h>

namespace quonda_ai_lib::platform::gtk {

// Turns the path into a GFile and asks GIO to trash it, without a cancellable, passing GIO's error
// message on when that fails.
Result<void> GioTrash::move_to_trash(std::filesystem::path const& path)
{
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    g_autoptr(GError) error = nullptr;
    if (!g_file_trash(file, nullptr, &error))
        return fail(error->message);
    return {};
}

} // namespace quonda_ai_lib::platform::gtk
