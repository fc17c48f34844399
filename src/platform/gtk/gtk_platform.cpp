// Initialising GTK, building the web context and the configured window, and running the main loop.
#include "gtk_platform.hpp"

#include "core/app.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/workarounds.hpp"
#include "platform/webview_data.hpp"
#include "shell/assets/asset_scope.hpp"
#include "shell/assets/asset_table.hpp"
#include "shell/protokoll.hpp"
#include "shell/start/konfiguration.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <mutex>

#include <X11/Xlib.h>

namespace quonda_ai_lib::platform::gtk {

namespace {

// The windows' WM_CLASS (name and class) is the application's identifier, which the desktop entry names as
// its StartupWMClass and its file name: docks and task switchers find the entry, and its icon, by it.
void namen_setzen()
{
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        auto const konfiguration = start::konfiguration();
        std::string const id(konfiguration.identifier);
        std::string const name(konfiguration.productName);
        g_set_prgname(id.c_str());
        g_set_application_name(name.c_str());
    });
}

// NB: after GTK's initialisation, which sets the class from the program name with a capital first letter.
void klasse_setzen()
{
    gdk_set_program_class(std::string(start::konfiguration().identifier).c_str());
}

// The larger application icon drawn with the figures, for task switchers that show more than 32 pixels;
// none when the build has no drawn pictures.
GdkPixbuf* grosses_symbol()
{
    auto const png = assets::get("/assets/brand/symbol-128.png");
    if (!png)
        return nullptr;
    GObjectPtr<GInputStream> strom(g_memory_input_stream_new_from_data(png->data(),
        static_cast<gssize>(png->size()), nullptr));
    return gdk_pixbuf_new_from_stream(strom.get(), nullptr, nullptr);
}

// The renderer that draws the pages, as a line for the log. The application leaves WebKit its own choice, the
// DMA-BUF renderer, with or without a graphics card. Measured without one: its frames handed over in shared
// memory cost no less at rest; drawing without hardware acceleration costs less, but the transparent window
// then keeps old frames under new ones and the figure no longer opens the interface. A user's
// WEBKIT_DISABLE_DMABUF_RENDERER is taken over shared memory (workarounds.hpp).
std::string renderer_zeile()
{
    std::error_code fehler;
    bool grafikkarte = false;
    for (auto const& eintrag : std::filesystem::directory_iterator("/dev/dri", fehler)) {
        if (eintrag.path().filename().string().starts_with("renderD"))
            grafikkarte = true;
    }
    char const* shm = std::getenv("WEBKIT_DMABUF_RENDERER_FORCE_SHM");
    bool const ueber_shm = shm != nullptr && std::string_view(shm) != "0";
    return std::string("Renderer: WebKits DMA-BUF-Renderer") + (ueber_shm ? " über Shared Memory" : "")
        + (grafikkarte ? ", Grafikkarte gefunden" : ", keine Grafikkarte (Software-Zeichnung)");
}

} // namespace

GtkPlatform::GtkPlatform() = default;
GtkPlatform::~GtkPlatform() = default;

Result<void> GtkPlatform::init()
{
    x11_backend::erzwingen();
    dmabuf_aus::ueber_shared_memory();
    namen_setzen();
    // NB: before any other Xlib call: the cursor opens connections of its own on other threads.
    XInitThreads();
    if (!gtk_init_check(nullptr, nullptr)) {
        char const* display = std::getenv("DISPLAY");
        return fail(std::string("cannot open display: ") + (display != nullptr ? display : ""));
    }
    klasse_setzen();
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
    (void)protokoll_anhaengen(app.paths(), renderer_zeile());
    tray_.bildordner(cache / "tray");

    // Every window's icon: the compiled-in 32 pixel one, and the larger drawn one where the build has it.
    auto const& pixel = start::fenstersymbol();
    GObjectPtr<GdkPixbuf> symbol(gdk_pixbuf_new_from_data(pixel.data(), GDK_COLORSPACE_RGB, TRUE, 8,
        start::fenstersymbol_seite, start::fenstersymbol_seite, start::fenstersymbol_seite * 4, nullptr, nullptr));
    GObjectPtr<GdkPixbuf> gross(grosses_symbol());
    GList* symbole = g_list_append(nullptr, symbol.get());
    if (gross)
        symbole = g_list_append(symbole, gross.get());
    gtk_window_set_default_icon_list(symbole);
    g_list_free(symbole);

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
