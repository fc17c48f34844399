// Workarounds for the desktop libraries, each in a namespace of its own with its trigger and when it can go.
#pragma once

#include "platform/gtk/compat.hpp"

#include <cstdlib>
#include <string_view>
#include <utility>

namespace quonda_ai_lib::platform::gtk {

// Trigger: the overlay needs a global cursor position, input shapes and keep-above windows, which GTK's
// Wayland backend cannot give. On a Wayland session the application runs through XWayland.
// Remove when the overlay has a Wayland path (layer shell, pointer constraints).
namespace x11_backend {

inline void erzwingen()
{
    ::setenv("GDK_BACKEND", "x11", 1);
}

} // namespace x11_backend

// Trigger: with WEBKIT_DISABLE_DMABUF_RENDERER set (users set it to get round some graphics drivers) WebKitGTK
// 2.50 has no way left to hand frames over from the web process and draws without accelerated compositing. In
// that mode the transparent parts of a page keep what was drawn there before, and the overlay shows closed
// panels, trails of the walking figure and a glow that builds up into a disc on a composited desktop. The
// same renderer with its frames handed over in shared memory (no DMA-BUF buffers) clears every frame, so the
// wish is kept that way. Remove when WebKit's drawing without compositing clears what it draws again.
namespace dmabuf_aus {

inline void ueber_shared_memory()
{
    char const* aus = std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    if (aus == nullptr || std::string_view(aus) == "0")
        return;
    ::unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    ::setenv("WEBKIT_DMABUF_RENDERER_FORCE_SHM", "1", 1);
}

} // namespace dmabuf_aus

// Trigger: between a window's map request and the window manager's answer GDK takes the window for unmapped
// and only notes a changed keep-above or sticky state for itself, so a wish made then never reaches the window
// manager; and a window manager may apply the state of the map request after that answer, undoing a wish it
// had already carried out. Once the window is mapped, and whenever a mapped window's "above" state differs from
// the wish, both wishes go to the window manager again. Remove when the windows move to a toolkit that sends
// the state of a window on its way to the screen, and the overlay's desktop tests keep the window above under
// every window manager they run without this.
namespace keep_above_nach_map {

// Sends the wishes `oben` (keep above) and `angeheftet` (on every workspace) to the window manager again when
// `event` shows the window just mapped, or mapped with another "above" state than `oben`.
inline void nachreichen(GtkWidget* window, GdkEventWindowState const* event, bool oben, bool angeheftet)
{
    bool const sichtbar = (event->new_window_state & GDK_WINDOW_STATE_WITHDRAWN) == 0;
    bool const gezeigt = sichtbar && (event->changed_mask & GDK_WINDOW_STATE_WITHDRAWN) != 0;
    bool const oben_anders = sichtbar && ((event->new_window_state & GDK_WINDOW_STATE_ABOVE) != 0) != oben;
    if (!gezeigt && !oben_anders)
        return;
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (gdk == nullptr)
        return;
    gdk_window_set_keep_above(gdk, oben ? TRUE : FALSE);
    if (angeheftet)
        gdk_window_stick(gdk);
    else
        gdk_window_unstick(gdk);
}

} // namespace keep_above_nach_map

// Trigger: GTK 3's `gtk_check_menu_item_set_active` activates the item, so a mark set by the program
// reaches the "activate" handler as if the user had clicked. The handler is blocked while the program sets
// the mark. Remove when the tray moves to a toolkit whose setter does not activate.
namespace check_item_set {

inline void setzen(GtkCheckMenuItem* item, gulong handler, bool on)
{
    g_signal_handler_block(item, handler);
    gtk_check_menu_item_set_active(item, on ? TRUE : FALSE);
    g_signal_handler_unblock(item, handler);
}

} // namespace check_item_set

// Trigger: GTK 3 sends "drag-leave" to the drop target right before "drag-drop", so a leave cannot be
// reported when it arrives. It is reported from an idle callback unless a drop came first. Remove with GTK 3.
namespace drag_leave_before_drop {

// Runs `melden` from the main loop once the current drag signal is over; answers the source's id, which
// the drop removes.
template<class Melden>
guint spaeter(Melden melden)
{
    auto* owned = new Melden(std::move(melden));
    return g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Melden*>(data))();
            return G_SOURCE_REMOVE;
        },
        owned, [](gpointer data) { delete static_cast<Melden*>(data); });
}

} // namespace drag_leave_before_drop

} // namespace quonda_ai_lib::platform::gtk
