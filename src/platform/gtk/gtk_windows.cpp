// Window operations on the main thread, and the windows' requests into the bridge.
#include "gtk_windows.hpp"

#include "core/app.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/x11_monitors.hpp"
#include "shell/bridge/bridge.hpp"
#include "shell/oeffnen.hpp"

#include <algorithm>
#include <cmath>

#include <gdk/gdkx.h>

namespace quonda_ai_lib::platform::gtk {

namespace {

// Runs window operations by label and passes the pages' requests on to the bridge. Public
// operations hop to the main thread, where am_fenster looks the window up and runs the work on it;
// fenster_ is used there without a lock, while labels_ mirrors its keys under a mutex so that
// exists can answer without the hop. verbinden must come before windows are built. Requests travel
// from anfrage to the bridge, and the answers are posted back to the main thread. zerstoert takes
// a window out of both tables and, after the last one, calls the callback given to verbinden.
constexpr char const* kein_fenster = "window not found";

// Holds a window's rectangle after scaling; 64-bit fields leave room for the products of
// coordinates and lengths formed from it.
struct Rechteck {
    std::int64_t x, y, breite, hoehe;
};

// The length two intervals share on one axis. A window at 1800 that is 400 wide shares min(2200,
// 1920) - 1800 = 120 with a monitor spanning 0 to 1920, and 280 with the next one, spanning 1920
// to 3840.
std::int64_t ueberlappung(std::int64_t a, std::int64_t a_laenge, std::int64_t b, std::int64_t b_laenge)
{
    // Intervals that do not touch give a negative difference. Cutting it to 0 matters because two
    // negative axes would otherwise multiply to a positive area.
    return std::max<std::int64_t>(0, std::min(a + a_laenge, b + b_laenge) - std::max(a, b));
}

// The window's GDK window once it is realised; null before.
GdkWindow* realisiert(GtkWindow* window)
{
    return gtk_widget_get_realized(GTK_WIDGET(window)) ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
}

// The frame's rectangle in logical pixels: from the X server once the window is realised, else from GTK.
GdkRectangle rahmen(GtkWindow* window)
{
    GdkRectangle r {};
    if (GdkWindow* gdk = realisiert(window)) {
        // These extents include the window manager's decorations, which the GTK values used before
        // realisation leave out.
        gdk_window_get_frame_extents(gdk, &r);
        return r;
    }
    gtk_window_get_position(window, &r.x, &r.y);
    gtk_window_get_size(window, &r.width, &r.height);
    return r;
}

// A value the page gave in either unit, as whole logical pixels.
gint logisch(double wert, Units units, int scale)
{
    double const logisch = units == Units::Physical ? wert / scale : wert;
    // Rounding comes after the division: 301 physical pixels at scale 2 are 150.5 and become 151.
    // The clamp keeps huge values within gint, where the cast would otherwise be undefined.
    return static_cast<gint>(std::clamp(std::round(logisch), -1e9, 1e9));
}

} // namespace

GtkWindows::GtkWindows() = default;
GtkWindows::~GtkWindows() = default;

// Stores plain pointers without taking ownership, so the context, app, bridge and events must
// outlive their use here. Until this has run, bauen stops at its context check, and window events
// and links are dropped.
void GtkWindows::verbinden(WebContext& context, App& app, Bridge& bridge, Events& events, std::function<void()> alle_zu)
{
    context_ = &context;
    app_ = &app;
    bridge_ = &bridge;
    events_ = &events;
    alle_zu_ = std::move(alle_zu);
}

// Builds a window from its configuration; runs on the main thread, since it changes fenster_
// directly. The label is checked before anything is built, so a duplicate leaves the existing
// window untouched.
Result<void> GtkWindows::bauen(start::WindowConfig const& config)
{
    MUST(context_ != nullptr);
    if (fenster_.contains(config.label))
        return fail("a window with the label " + std::string(config.label) + " exists already");
    // The application's own pages share one web process; an outside page (the Studio's) keeps its own.
    WebKitWebView* verwandt = nullptr;
    // The first window showing one of the application's own pages lends its view as the related
    // one. If there is none, the pointer stays null and the new window starts without a relative.
    for (auto const& [name, offen] : fenster_) {
        if (!offen->fremd()) {
            verwandt = offen->view();
            break;
        }
    }
    auto fenster = TRY(WebviewWindow::bauen(*context_, *this, config, std::nullopt, verwandt));
    {
        // The lock covers the label set alone, because exists reads it from other threads.
        std::lock_guard lock(labels_mutex_);
        labels_.emplace(config.label);
    }
    fenster_.emplace(std::string(config.label), std::move(fenster));
    return {};
}

// The pointer is borrowed: it holds until zerstoert removes the entry, so use it within the same
// main-thread work and do not keep it.
WebviewWindow* GtkWindows::finden(std::string_view label) const
{
    auto it = fenster_.find(label);
    return it == fenster_.end() ? nullptr : it->second.get();
}

// Without a label the message goes to every window; with a label that matches none, nothing
// happens and nobody is told.
void GtkWindows::zustellen(std::optional<std::string> const& label, std::string const& message)
{
    for (auto& [name, fenster] : fenster_) {
        if (!label || *label == name)
            fenster->deliver(message);
    }
}

// Lookup and work run in the same main-thread call, so the window cannot be removed by other
// main-thread work between the two. An unknown label fails before `work` is touched.
template<class T, class Work>
Result<T> GtkWindows::am_fenster(std::string_view label, Work work)
{
    // The label is copied because the string view belongs to the caller, while the lambda runs on
    // the main thread.
    return main_thread::call<T>([this, label = std::string(label), work = std::move(work)]() -> Result<T> {
        auto* fenster = finden(label);
        if (fenster == nullptr)
            return fail(kein_fenster);
        return work(*fenster);
    });
}

// Reads the mirrored label set instead of fenster_, so any thread may ask without waiting for the
// main thread. Hidden windows count as existing.
bool GtkWindows::exists(std::string_view label)
{
    std::lock_guard lock(labels_mutex_);
    return labels_.contains(label);
}

Result<void> GtkWindows::show(std::string_view label)
{
    return am_fenster<void>(label, [](WebviewWindow& f) -> Result<void> {
        gtk_widget_show(GTK_WIDGET(f.window()));
        return {};
    });
}

// Hiding keeps the window in both tables, so it can be shown again, and hiding the last one does
// not set off the all-closed callback.
Result<void> GtkWindows::hide(std::string_view label)
{
    return am_fenster<void>(label, [](WebviewWindow& f) -> Result<void> {
        gtk_widget_hide(GTK_WIDGET(f.window()));
        return {};
    });
}

Result<void> GtkWindows::set_ignore_cursor_events(std::string_view label, bool ignore)
{
    return am_fenster<void>(label, [ignore](WebviewWindow& f) -> Result<void> {
        f.klicks_durchlassen(ignore);
        return {};
    });
}

Result<void> GtkWindows::set_klick_flaechen(
    std::string_view label, std::optional<std::vector<Flaeche>> const& flaechen)
{
    return am_fenster<void>(label, [flaechen](WebviewWindow& f) -> Result<void> {
        f.klick_flaechen(flaechen);
        return {};
    });
}

Result<bool> GtkWindows::is_visible(std::string_view label)
{
    return am_fenster<bool>(label, [](WebviewWindow& f) -> Result<bool> {
        // This is GTK's own show flag: a window that is minimised or covered by others still
        // counts as visible.
        return gtk_widget_get_visible(GTK_WIDGET(f.window())) == TRUE;
    });
}

Result<void> GtkWindows::focus(std::string_view label)
{
    return am_fenster<void>(label, [](WebviewWindow& f) -> Result<void> {
        // Null until the window is realised; then, or on a display other than X11, the plain
        // present below is used.
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(f.window()));
        // NB: with the X server's time the window manager does not take the request for a stale one.
        if (gdk != nullptr && GDK_IS_X11_WINDOW(gdk))
            gtk_window_present_with_time(f.window(), gdk_x11_get_server_time(gdk));
        else
            gtk_window_present(f.window());
        return {};
    });
}

Result<void> GtkWindows::set_always_on_top(std::string_view label, bool on)
{
    return am_fenster<void>(label, [on](WebviewWindow& f) -> Result<void> {
        f.oben_halten(on);
        return {};
    });
}

Result<void> GtkWindows::set_focusable(std::string_view label, bool on)
{
    return am_fenster<void>(label, [on](WebviewWindow& f) -> Result<void> {
        // A hint to the window manager about keyboard focus; it does not hide the window or stop
        // clicks on it.
        gtk_window_set_accept_focus(f.window(), on ? TRUE : FALSE);
        return {};
    });
}

Result<void> GtkWindows::set_visible_on_all_workspaces(std::string_view label, bool on)
{
    return am_fenster<void>(label, [on](WebviewWindow& f) -> Result<void> {
        f.anheften(on);
        return {};
    });
}

// Creates a window on demand from its built-in description. It calls bauen directly, as the work
// is already on the main thread, and so shares its duplicate check.
Result<void> GtkWindows::build(std::string_view label)
{
    return main_thread::call<void>([this, label = std::string(label)]() -> Result<void> {
        auto config = start::fenster(label);
        if (!config)
            return fail("no window is described for the label " + label);
        // Whatever the description says, the window starts hidden, so the caller decides when to
        // show it.
        config->visible = false;
        return bauen(*config);
    });
}

// Opens a window for an outside address. Duplicate label and missing parent are checked first, so
// those failures leave no half-made window behind. Unlike build, it shows and raises the window
// itself.
Result<void> GtkWindows::build_external(ExternalWindow const& window)
{
    return main_thread::call<void>([this, window]() -> Result<void> {
        MUST(context_ != nullptr);
        if (fenster_.contains(window.label))
            return fail("a window with the label " + window.label + " exists already");
        WebviewWindow* eltern = nullptr;
        if (window.parent) {
            eltern = finden(*window.parent);
            if (eltern == nullptr)
                return fail(kein_fenster);
        }
        // The new window has no scale of its own yet, so a physical size is converted with the
        // parent's: 1000 pixels at scale 2 become 500. Without a parent the scale is 1 and the
        // number passes unchanged.
        int const scale = eltern != nullptr ? eltern->scale() : 1;
        start::WindowConfig const config {
            .label = window.label,
            .url = window.url,
            .title = window.title,
            .width = window.size.units == Units::Physical ? window.size.width / scale : window.size.width,
            .height = window.size.units == Units::Physical ? window.size.height / scale : window.size.height,
            .visible = false,
            .dragDropEnabled = false,
        };
        // Passing the address marks this as an outside page, and no related view is given, so it
        // does not join the application's own pages.
        auto fenster = TRY(WebviewWindow::bauen(*context_, *this, config, window.url));
        // Set before the window is shown, so the window manager knows its parent from the start
        // and can keep it above it.
        if (eltern != nullptr)
            gtk_window_set_transient_for(fenster->window(), eltern->window());
        gtk_widget_show(GTK_WIDGET(fenster->window()));
        gtk_window_present(fenster->window());
        {
            std::lock_guard lock(labels_mutex_);
            labels_.emplace(window.label);
        }
        fenster_.emplace(window.label, std::move(fenster));
        return {};
    });
}

// Success means that the window was found and given the script; what the script evaluates to is
// not returned.
Result<void> GtkWindows::evaluate_script(std::string_view label, std::string const& script)
{
    return am_fenster<void>(label, [script](WebviewWindow& f) -> Result<void> {
        f.skript_ausfuehren(script);
        return {};
    });
}

Result<void> GtkWindows::minimize(std::string_view label)
{
    return am_fenster<void>(label, [](WebviewWindow& f) -> Result<void> {
        // A request to the window manager, which may act on it later or not at all; the result
        // does not tell.
        gtk_window_iconify(f.window());
        return {};
    });
}

Result<void> GtkWindows::unminimize(std::string_view label)
{
    return am_fenster<void>(label, [](WebviewWindow& f) -> Result<void> {
        gtk_window_deiconify(f.window());
        return {};
    });
}

Result<bool> GtkWindows::is_fullscreen(std::string_view label)
{
    return am_fenster<bool>(label, [](WebviewWindow& f) -> Result<bool> { return f.fullscreen(); });
}

Result<void> GtkWindows::set_fullscreen(std::string_view label, bool on)
{
    return am_fenster<void>(label, [on](WebviewWindow& f) -> Result<void> {
        // As with minimising, the window manager carries this out, so is_fullscreen may not agree
        // at once after this returns.
        if (on)
            gtk_window_fullscreen(f.window());
        else
            gtk_window_unfullscreen(f.window());
        return {};
    });
}

Result<void> GtkWindows::set_resizable(std::string_view label, bool on)
{
    return am_fenster<void>(label, [on](WebviewWindow& f) -> Result<void> {
        gtk_window_set_resizable(f.window(), on ? TRUE : FALSE);
        // Drops the size request that set_size leaves on a fixed window. Left in place, it would
        // act as a minimum and stop the user from shrinking the window.
        if (on)
            gtk_widget_set_size_request(GTK_WIDGET(f.window()), -1, -1);
        return {};
    });
}

Result<void> GtkWindows::set_size(std::string_view label, WindowSize const& size)
{
    return am_fenster<void>(label, [size](WebviewWindow& f) -> Result<void> {
        // GTK needs sizes of at least 1, so 0 or a negative value becomes 1. At scale 2, 801
        // physical pixels are 400.5 and become 401.
        gint const breite = std::max(1, logisch(size.width, size.units, f.scale()));
        gint const hoehe = std::max(1, logisch(size.height, size.units, f.scale()));
        // NB: a window the user may not resize keeps its size as a request; the program still sets it.
        if (!f.resizable())
            gtk_widget_set_size_request(GTK_WIDGET(f.window()), breite, hoehe);
        gtk_window_resize(f.window(), breite, hoehe);
        return {};
    });
}

Result<void> GtkWindows::set_position(std::string_view label, WindowPosition const& position)
{
    return am_fenster<void>(label, [position](WebviewWindow& f) -> Result<void> {
        // Unlike sizes, positions may be negative, as they are for a point left of or above the
        // origin.
        gtk_window_move(f.window(), logisch(position.x, position.units, f.scale()),
            logisch(position.y, position.units, f.scale()));
        return {};
    });
}

Result<PhysicalPosition> GtkWindows::outer_position(std::string_view label)
{
    return am_fenster<PhysicalPosition>(label, [](WebviewWindow& f) -> Result<PhysicalPosition> {
        auto const r = rahmen(f.window());
        // The frame is measured in logical pixels, so it is multiplied back: x = 100 at scale 2 is
        // answered as 200.
        return PhysicalPosition { r.x * f.scale(), r.y * f.scale() };
    });
}

Result<PhysicalPosition> GtkWindows::inner_position(std::string_view label)
{
    return am_fenster<PhysicalPosition>(label, [](WebviewWindow& f) -> Result<PhysicalPosition> {
        gint x = 0;
        gint y = 0;
        // The origin of the GDK window is the content's corner, inside the decorations. Before
        // realisation there is none, and GTK's window position stands in.
        if (GdkWindow* gdk = realisiert(f.window()))
            gdk_window_get_origin(gdk, &x, &y);
        else
            gtk_window_get_position(f.window(), &x, &y);
        return PhysicalPosition { x * f.scale(), y * f.scale() };
    });
}

Result<PhysicalSize> GtkWindows::outer_size(std::string_view label)
{
    return am_fenster<PhysicalSize>(label, [](WebviewWindow& f) -> Result<PhysicalSize> {
        auto const r = rahmen(f.window());
        // Includes the decorations once the window is realised; before that it is GTK's window
        // size, scaled the same way.
        return PhysicalSize { static_cast<std::uint32_t>(r.width * f.scale()),
            static_cast<std::uint32_t>(r.height * f.scale()) };
    });
}

Result<double> GtkWindows::scale_factor(std::string_view label)
{
    return am_fenster<double>(label, [](WebviewWindow& f) -> Result<double> { return double(f.scale()); });
}

// Picks the monitor that shares the largest area with the window's frame, so a window across two
// monitors belongs to the one showing more of it.
Result<std::optional<Monitor>> GtkWindows::current_monitor(std::string_view label)
{
    return am_fenster<std::optional<Monitor>>(label, [](WebviewWindow& f) -> Result<std::optional<Monitor>> {
        auto const r = rahmen(f.window());
        int const scale = f.scale();
        // Widened to 64 bits before multiplying, so the scaling itself cannot overflow an int.
        Rechteck const fenster { std::int64_t(r.x) * scale, std::int64_t(r.y) * scale, std::int64_t(r.width) * scale,
            std::int64_t(r.height) * scale };
        std::optional<Monitor> bester;
        std::int64_t beste_flaeche = 0;
        for (auto const& m : monitore(gtk_widget_get_display(GTK_WIDGET(f.window())))) {
            auto const flaeche = ueberlappung(fenster.x, fenster.breite, m.position.x, m.size.width)
                * ueberlappung(fenster.y, fenster.hoehe, m.position.y, m.size.height);
            // Strictly greater, starting from 0: on a tie the monitor listed first stays, and a
            // window that lies on no monitor gives an empty optional, not an error.
            if (flaeche > beste_flaeche) {
                bester = m;
                beste_flaeche = flaeche;
            }
        }
        return bester;
    });
}

Result<std::vector<Monitor>> GtkWindows::available_monitors()
{
    return main_thread::call<std::vector<Monitor>>([]() -> Result<std::vector<Monitor>> {
        // Needs no window, so it asks the default display instead of going through am_fenster.
        GdkDisplay* display = gdk_display_get_default();
        if (display == nullptr)
            return fail("no display");
        return monitore(display);
    });
}

Result<void> GtkWindows::set_zoom(std::string_view label, double factor)
{
    return am_fenster<void>(label, [factor](WebviewWindow& f) -> Result<void> {
        // 1.0 is the page's normal size; only the content is scaled, not the window.
        webkit_web_view_set_zoom_level(f.view(), factor);
        return {};
    });
}

// Takes one request text from a page, checks its shape and submits it to the bridge as a call. The
// answer comes back through `resolve`, with the request's id so that the page can match it.
void GtkWindows::anfrage(WebviewWindow& fenster, std::string text, Antwortweg antwort)
{
    // Parsing without exceptions: malformed text comes back as a discarded value, which the check
    // below turns into a refusal.
    json message = json::parse(text, nullptr, false);
    // The id must be a non-negative JSON integer: 7 passes, while -1, 1.5 and "7" are refused. A
    // refusal carries no id, since there may be none to trust.
    if (message.is_discarded() || !message.is_object() || !message.contains("id") || !message["id"].is_number_unsigned()
        || !message.contains("cmd") || !message["cmd"].is_string()) {
        antwort.ablehnen("a request is the JSON text of {id, cmd, args}");
        return;
    }
    auto const id = message["id"].get<std::uint64_t>();
    // Missing arguments become an empty object; arguments that are present are handed on whatever
    // their JSON type.
    json args = message.contains("args") ? std::move(message["args"]) : json::object();
    bridge_->submit(Call {
        .name = message["cmd"].get<std::string>(),
        .args = std::move(args),
        .window = CallingWindow { fenster.label() },
        .resolve = [antwort = std::move(antwort), id](Answer answer) {
            auto const reply = antwort_nachricht(id, std::move(answer));
            // Posted so that the reply is sent on the main thread, whichever thread resolves the
            // call. The text is made beforehand, with invalid UTF-8 replaced instead of throwing.
            main_thread::post([antwort, text = reply.dump(-1, ' ', false, ordered_json::error_handler_t::replace)] {
                antwort.senden(text);
            });
        },
    });
}

// Sends the event to the window it concerns and to no other. Events that arise before verbinden
// are dropped.
void GtkWindows::fenster_ereignis(std::string const& label, std::string_view event, ordered_json payload)
{
    if (events_ != nullptr)
        (void)events_->emit(event, payload, EventTarget::window(label));
}

void GtkWindows::link_oeffnen(std::string uri)
{
    if (app_ == nullptr)
        return;
    App* app = app_;
    // Opening runs on the application's runtime so that the main loop goes on meanwhile. Its
    // result is discarded: the page does not learn of a failure.
    app->runtime().spawn([app, uri = std::move(uri)] { (void)open_url(uri, *app); });
}

// Removes the label first, in a scope of its own, so the mutex is free again before the window is
// destroyed and the callback runs.
void GtkWindows::zerstoert(std::string const& label)
{
    {
        std::lock_guard lock(labels_mutex_);
        labels_.erase(label);
    }
    if (auto it = fenster_.find(label); it != fenster_.end())
        fenster_.erase(it);
    // Checked after the removal, so it fires when the last window goes. GtkPlatform passes a
    // callback that ends the application with code 0.
    if (fenster_.empty() && alle_zu_)
        alle_zu_();
}

} // namespace quonda_ai_lib::platform::gtk
