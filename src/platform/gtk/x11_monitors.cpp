// Monitors from XRandR on GDK's own connection.
#include "x11_monitors.hpp"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace quonda_ai_lib::platform::gtk {

namespace {

// GTK 3 on X11 has one scale for the whole display (GDK_SCALE).
double display_scale(GdkDisplay* display)
{
    // Monitor 0 stands for all of them, since the scale is display-wide; without a monitor the
    // scale falls back to 1.0.
    GdkMonitor* monitor = gdk_display_get_monitor(display, 0);
    return monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1.0;
}

// GDK reports geometry in scaled units, so position and size are multiplied by the monitor's scale
// to get physical pixels: at scale 2, a 1280x720 monitor at x = 1280 becomes 2560x1440 at x =
// 2560.
std::vector<Monitor> von_gdk(GdkDisplay* display)
{
    std::vector<Monitor> liste;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle rahmen;
        gdk_monitor_get_geometry(monitor, &rahmen);
        int const scale = gdk_monitor_get_scale_factor(monitor);
        // The model may be null, and a std::string must not be built from a null pointer, hence
        // the check below.
        char const* modell = gdk_monitor_get_model(monitor);
        liste.push_back(Monitor {
            .name = modell != nullptr ? std::optional<std::string>(modell) : std::nullopt,
            .position = { rahmen.x * scale, rahmen.y * scale },
            .size = { static_cast<std::uint32_t>(rahmen.width * scale),
                static_cast<std::uint32_t>(rahmen.height * scale) },
            .scale_factor = double(scale),
        });
    }
    return liste;
}

} // namespace

std::vector<Monitor> monitore(GdkDisplay* display)
{
    // This test has to come first: the X connection can only be taken from a GdkDisplay that is an
    // X11 one.
    if (!GDK_IS_X11_DISPLAY(display))
        return von_gdk(display);
    Display* x = gdk_x11_display_get_xdisplay(display);
    int ereignis = 0;
    int fehler = 0;
    if (!XRRQueryExtension(x, &ereignis, &fehler))
        return von_gdk(display);
    int anzahl = 0;
    // True asks for active monitors only. The array belongs to the caller, so the fallback and the
    // normal way out both free it.
    XRRMonitorInfo* info = XRRGetMonitors(x, DefaultRootWindow(x), True, &anzahl);
    if (info == nullptr || anzahl <= 0) {
        if (info != nullptr)
            XRRFreeMonitors(info);
        return von_gdk(display);
    }
    double const scale = display_scale(display);
    std::vector<Monitor> liste;
    for (int i = 0; i < anzahl; ++i) {
        auto const& m = info[i];
        std::optional<std::string> name;
        if (m.name != 0) {
            // XRandR names a monitor by an atom; the text Xlib allocates for it is copied into
            // `name` before it is freed.
            if (char* text = XGetAtomName(x, m.name)) {
                name = text;
                XFree(text);
            }
        }
        liste.push_back(Monitor {
            .name = std::move(name),
            .position = { m.x, m.y },
            .size = { static_cast<std::uint32_t>(m.width), static_cast<std::uint32_t>(m.height) },
            .scale_factor = scale,
        });
    }
    XRRFreeMonitors(info);
    return liste;
}

} // namespace quonda_ai_lib::platform::gtk
