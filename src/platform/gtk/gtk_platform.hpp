// The product's platform: GTK windows with WebKitGTK web views, the tray on libayatana-appindicator, the
// cursor, monitors, screen, global shortcuts and the selection from X11, GTK dialogs, GIO's opener and trash,
// and the Secret Service keychain.
//
//   step        function    thread   effect
//   construct   GtkPlatform any      nothing of GTK yet
//   init        init        main     GDK on X11, GTK initialised; this thread becomes the main thread
//   build       build       main     the web context, then the configured window "dancer"
//   run         run         main     the main loop until exit or restart is asked for, or every window is
//                                    gone; waiting callers are then answered (main_thread::close)
#pragma once

#include "platform/gtk/appindicator_tray.hpp"
#include "platform/gtk/gio_opener.hpp"
#include "platform/gtk/gio_trash.hpp"
#include "platform/gtk/gtk_dialogs.hpp"
#include "platform/gtk/gtk_events.hpp"
#include "platform/gtk/gtk_lifecycle.hpp"
#include "platform/gtk/gtk_windows.hpp"
#include "platform/gtk/x11_cursor.hpp"
#include "platform/gtk/x11_screen.hpp"
#include "platform/gtk/x11_selection.hpp"
#include "platform/gtk/x11_shortcuts.hpp"
#include "platform/platform.hpp"
#include "platform/secret/secret_keychain.hpp"
#include "shell/start/kontext.hpp"

#include <memory>

namespace quonda_ai_lib {
class Bridge;
}

namespace quonda_ai_lib::platform::gtk {

struct BauOptionen {
    // WebKit's sandbox for its web processes; off only where it cannot run (CI containers as root).
    bool sandbox = true;
    // Developer tools, console output, and pages from the development server when `entwicklung` is set.
    bool debug = false;
    bool entwicklung = false;
    // The pages' table; the embedded one unless a test gives its own.
    assets::PageLookup seiten;
};

class GtkPlatform final : public Platform {
public:
    GtkPlatform();
    ~GtkPlatform() override;

    // Forces GDK's X11 backend and initialises GTK; fails without a display.
    Result<void> init();
    // The shared web context and the configured windows; the pages' requests go to `bridge`.
    Result<void> build(App& app, Bridge& bridge, start::Kontext const& kontext, BauOptionen optionen);
    // Runs the main loop; answers how the application is to end.
    Ende run();

    GtkEvents& events() override { return events_; }
    GtkWindows& windows() override { return windows_; }
    X11Cursor& cursor() override { return cursor_; }
    GioOpener& opener() override { return opener_; }
    GioTrash& trash() override { return trash_; }
    GtkLifecycle& lifecycle() override { return lifecycle_; }
    secret::SecretServiceKeychain& keychain() override { return keychain_; }
    AppIndicatorTray& tray() override { return tray_; }
    GtkDialogs& dialogs() override { return dialogs_; }
    X11Shortcuts& shortcuts() override { return shortcuts_; }
    X11Selection& selection() override { return selection_; }
    X11Screen& screen() override { return screen_; }

    WebContext* web_context() const { return context_.get(); }

private:
    GtkWindows windows_;
    GtkEvents events_ { windows_ };
    X11Cursor cursor_;
    GioOpener opener_;
    GioTrash trash_;
    GtkLifecycle lifecycle_;
    secret::SecretServiceKeychain keychain_;
    AppIndicatorTray tray_;
    GtkDialogs dialogs_ { windows_ };
    X11Shortcuts shortcuts_;
    X11Selection selection_;
    X11Screen screen_;
    std::unique_ptr<WebContext> context_;
};

} // namespace quonda_ai_lib::platform::gtk
