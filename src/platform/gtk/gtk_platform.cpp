// Initialising GTK, building the web context and the configured window, and running the main loop.
#include "gtk_platform.hpp"

#include "core/app.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/workarounds.hpp"
#include "platform/webview_data.hpp"
#include "shell/assets/asset_scope.hpp"

#include <cstdlib>

#include <X11/Xlib.h>

namespace quonda_ai_lib::platform::gtk {

GtkPlatform::GtkPlatform() = default;
GtkPlatform::~GtkPlatform() = default;

Result<void> GtkPlatform::init()
{
    x11_backend::erzwingen();
    // NB: before any other Xlib call: the cursor opens connections of its own on other threads.
    XInitThreads();
    if (!gtk_init_check(nullptr, nullptr)) {
        char const* display = std::getenv("DISPLAY");
        return fail(std::string("cannot open display: ") + (display != nullptr ? display : ""));
    }
    main_thread::bind();
    lifecycle_.signale_verbinden();
    return {};
}

Result<void> GtkPlatform::build(App& app, Bridge& bridge, start::Kontext const& kontext, BauOptionen optionen)
{
    auto const daten = TRY(webview_data_dir(app.paths()));
    auto const cache = TRY(app.paths().cache_dir());
    WebContextOptions web {
        .data_dir = daten,
        .cache_dir = cache / "webkitgtk",
        .seiten_basis = optionen.entwicklung ? std::string(kontext.konfiguration.devUrl)
                                              : std::string(eigener_ursprung) + "/",
        .scope = &app.managed<assets::AssetScope>(),
        .seiten = std::move(optionen.seiten),
        .sandbox = optionen.sandbox,
        .debug = optionen.debug,
    };
    context_ = TRY(WebContext::make(std::move(web)));
    tray_.bildordner(cache / "tray");

    auto const& pixel = start::fenstersymbol();
    GObjectPtr<GdkPixbuf> symbol(gdk_pixbuf_new_from_data(pixel.data(), GDK_COLORSPACE_RGB, TRUE, 8,
        start::fenstersymbol_seite, start::fenstersymbol_seite, start::fenstersymbol_seite * 4, nullptr, nullptr));
    gtk_window_set_default_icon(symbol.get());

    windows_.verbinden(*context_, app, bridge, events_, [this] { lifecycle_.exit(0); });
    return windows_.bauen(kontext.konfiguration.dancer);
}

Ende GtkPlatform::run()
{
    if (!lifecycle_.angefordert())
        gtk_main();
    main_thread::close();
    return lifecycle_.ende();
}

} // namespace quonda_ai_lib::platform::gtk
