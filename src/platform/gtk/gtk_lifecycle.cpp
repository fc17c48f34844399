// Stopping the main loop on request.
#include "gtk_lifecycle.hpp"

#include "platform/gtk/compat.hpp"
#include "platform/gtk/main_thread.hpp"

#include <glib-unix.h>

#include <csignal>

namespace quonda_ai_lib::platform::gtk {

namespace {

void loop_beenden()
{
    // NB: posted even from the main thread, so that the caller's answer is handed over first.
    main_thread::post([] {
        if (gtk_main_level() > 0)
            gtk_main_quit();
    });
}

} // namespace

void GtkLifecycle::exit(int code)
{
    code_ = code;
    angefordert_ = true;
    loop_beenden();
}

void GtkLifecycle::restart()
{
    neustart_ = true;
    angefordert_ = true;
    loop_beenden();
}

GtkLifecycle::~GtkLifecycle()
{
    for (auto quelle : signalquellen_)
        g_source_remove(quelle);
}

void GtkLifecycle::signale_verbinden()
{
    if (!signalquellen_.empty())
        return;
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        signalquellen_.push_back(g_unix_signal_add(signal, [](gpointer self) -> gboolean {
            static_cast<GtkLifecycle*>(self)->exit(0);
            return G_SOURCE_CONTINUE;
        }, this));
    }
}

} // namespace quonda_ai_lib::platform::gtk
