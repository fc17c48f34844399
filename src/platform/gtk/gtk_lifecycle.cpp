// Stopping the main loop on request.
#include "gtk_lifecycle.hpp"

#include "platform/gtk/compat.hpp"
#include "platform/gtk/main_thread.hpp"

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

} // namespace quonda_ai_lib::platform::gtk
