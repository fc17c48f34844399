// The GTK 3 and WebKitGTK 4.1 headers in one place, and owning handles for what GLib hands out. X11 headers
// are included only by the files that speak to the X server, since their macros clash with ordinary names.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace quonda_ai_lib::platform::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};

// One reference to a GObject, dropped with the handle.
template<class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};

// A text GLib allocated for us.
using GText = std::unique_ptr<char, GFreeDeleter>;

struct GErrorFree {
    void operator()(GError* error) const
    {
        if (error != nullptr)
            g_error_free(error);
    }
};

using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

inline std::string text_of(GError const* error)
{
    return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

} // namespace quonda_ai_lib::platform::gtk
