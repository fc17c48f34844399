// A window with its web view: the bridge's entry, the navigation fence, events to the page and the window's
// own events.
#include "webview_window.hpp"

#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/workarounds.hpp"

#include <algorithm>
#include <cmath>

namespace quonda_ai_lib::platform::gtk {

namespace {

// Builds a GTK window around a WebKit view and decides what its page may do. `bauen` connects the
// callbacks and only then starts the load; from there WebKit and GTK drive the static `on_…`
// functions, which get the window object as their data pointer. `bereit_` links loading and
// sending: a load's start clears it, the commit of an own page sets it and flushes `wartend_`, and
// `deliver` queues or evaluates accordingly. The click setters share `eingabe_` and `flaechen_`,
// which `form_anwenden` turns into window shapes. Teardown starts either in `on_destroy` or in the
// destructor, and a null `window_` tells the second that the first has run.
constexpr char const* handler_name = "quonda";

// Installed at document start in own pages: events that come before the page's bridge connects wait in
// `pending`; the bridge replaces `event` and delivers them first.
constexpr char const* seiten_skript
    = "window.__QUONDA__ = window.__QUONDA__ || {pending: [], event(m) { this.pending.push(m); }};";

// The page can change between sending and running (a navigation just started), so the call itself checks
// that it still runs in an own page; a foreign one never gets the object or the event.
std::string ereignis_aufruf(std::string const& ursprung, std::string const& message)
{
    std::string anfang;
    for (char const c : ursprung + "/") {
        if (c == '\\' || c == '"')
            anfang += '\\';
        anfang += c;
    }
    // `message` goes in unquoted as a JavaScript expression, so it must be complete JSON text. The
    // fallback object is created here too, so the call works even where the document start script
    // has not set one up.
    return "if (location.href.startsWith(\"" + anfang
        + "\")) (window.__QUONDA__ = window.__QUONDA__ || {pending: [], event(m) { this.pending.push(m); }}).event("
        + message + ");";
}

// Decides which refused addresses may be handed to the browser. Any other scheme, such as file or
// mailto, is refused without being passed on.
bool ist_https(std::string_view uri)
{
    return uri.starts_with("https://");
}

} // namespace

// NB: WebKit's reply and the page's JavaScript context belong to the main thread; the command thread may drop
// the last copy, so the references are handed back to the main thread to be released there.
struct Antwortweg::Griff {
    // Takes a reference of its own on both objects, because WebKit's belong to the signal emission
    // while an answer may come long after `on_request` has returned.
    Griff(WebKitScriptMessageReply* r, JSCContext* c)
        : reply(webkit_script_message_reply_ref(r))
        , context(JSC_CONTEXT(g_object_ref(c)))
    {
    }
    ~Griff()
    {
        // The lambda copies the two pointers instead of capturing `this`: when it is posted, it
        // runs after this object has been destroyed.
        auto freigeben = [reply = reply, context = context] {
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        };
        if (main_thread::is_current())
            freigeben();
        else
            main_thread::post(freigeben);
    }
    Griff(Griff const&) = delete;
    Griff& operator=(Griff const&) = delete;

    WebKitScriptMessageReply* reply;
    JSCContext* context;
};

Antwortweg::Antwortweg(WebKitScriptMessageReply* reply, JSCContext* context)
    : griff_(std::make_shared<Griff>(reply, context))
{
}

void Antwortweg::senden(std::string const& text) const
{
    // The string value has to be made in the context the request came from, which is why the
    // handle keeps that context alive beside the reply.
    GObjectPtr<JSCValue> wert(jsc_value_new_string(griff_->context, text.c_str()));
    webkit_script_message_reply_return_value(griff_->reply, wert.get());
}

void Antwortweg::ablehnen(std::string const& text) const
{
    webkit_script_message_reply_return_error_message(griff_->reply, text.c_str());
}

// Only stores its arguments; everything that can fail is in `bauen`. Context and hooks are kept as
// references, so both must outlive the window.
WebviewWindow::WebviewWindow(WebContext& context, Hooks& hooks, start::WindowConfig const& config)
    : context_(context)
    , hooks_(hooks)
    , label_(config.label)
{
}

Result<std::unique_ptr<WebviewWindow>> WebviewWindow::bauen(WebContext& context, Hooks& hooks,
    start::WindowConfig const& config, std::optional<std::string> const& fremde_seite, WebKitWebView* verwandt)
{
    // The object lives on the heap from the start, so the raw pointer given to the signals below
    // stays valid when the `unique_ptr` is returned to the caller.
    std::unique_ptr<WebviewWindow> self(new WebviewWindow(context, hooks, config));
    // Set before anything loads, since `erlaubt` and `eigene_seite` read it to choose between the
    // outside origin and the application's own.
    if (fremde_seite)
        self->fremder_ursprung_ = ursprung_von(*fremde_seite);
    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    self->window_ = window;
    std::string const titel(config.title);
    gtk_window_set_title(window, titel.c_str());
    gtk_window_set_default_size(window, static_cast<gint>(config.width), static_cast<gint>(config.height));
    gtk_window_set_resizable(window, config.resizable ? TRUE : FALSE);
    // GTK sizes a window that cannot be resized by its size request and not by its default size,
    // so without this a fixed 400 by 300 window would shrink to what its content asks for.
    if (!config.resizable)
        gtk_widget_set_size_request(GTK_WIDGET(window), static_cast<gint>(config.width),
            static_cast<gint>(config.height));
    gtk_window_set_decorated(window, config.decorations ? TRUE : FALSE);
    self->oben_halten(config.alwaysOnTop);
    if (config.visibleOnAllWorkspaces)
        self->anheften(true);
    gtk_window_set_accept_focus(window, config.focusable ? TRUE : FALSE);
    gtk_window_set_focus_on_map(window, config.focus ? TRUE : FALSE);
    if (config.transparent) {
        // The visual must be chosen before the window is realized. A screen may have none with an
        // alpha channel; then the call gives null and the default visual stays.
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(window))))
            gtk_widget_set_visual(GTK_WIDGET(window), rgba);
        gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
        g_signal_connect(window, "draw", G_CALLBACK(&WebviewWindow::on_draw), self.get());
    }

    self->inhalte_.reset(webkit_user_content_manager_new());
    auto* inhalte = self->inhalte_.get();
    if (!fremde_seite) {
        // The signal detail after the colons must equal `handler_name`, or requests would not
        // reach `on_request`. The handler is connected before the name is registered, so no
        // message can arrive without a receiver.
        g_signal_connect(inhalte, "script-message-with-reply-received::quonda",
            G_CALLBACK(&WebviewWindow::on_request), self.get());
        if (!webkit_user_content_manager_register_script_message_handler_with_reply(inhalte, handler_name, nullptr))
            return fail("the page's message handler cannot be registered");
        // Limits the script to pages below the own origin. The array ends in a null pointer
        // because WebKit reads it up to there.
        std::string const erlaubt = ursprung_von(context.seite("")) + "/*";
        char const* erlaubte[] = { erlaubt.c_str(), nullptr };
        WebKitUserScript* skript = webkit_user_script_new(seiten_skript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, erlaubte, nullptr);
        webkit_user_content_manager_add_script(inhalte, skript);
        webkit_user_script_unref(skript);
    }

    // NB: a related view shares its web process (and the context with it): one process for all own pages.
    auto* view = verwandt != nullptr
        ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", verwandt, "user-content-manager", inhalte,
              nullptr))
        : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.context(), "user-content-manager",
              inhalte, nullptr));
    // Both branches pass the content manager and the context or related view at construction,
    // since WebKit does not let these properties be set later. With the manager given explicitly,
    // messages arrive at this window's own handler even when the process is shared.
    self->view_ = view;
    auto* settings = webkit_web_view_get_settings(view);
    if (context.options().debug) {
        webkit_settings_set_enable_developer_extras(settings, TRUE);
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    }
    if (!fremde_seite) {
        // The chat listens through the page's own microphone capture and Web Audio.
        webkit_settings_set_enable_media_stream(settings, TRUE);
        webkit_settings_set_enable_webaudio(settings, TRUE);
    }
    // Connected for outside pages as well, so that their requests are denied by this code and not
    // left to a default.
    g_signal_connect(view, "permission-request", G_CALLBACK(&WebviewWindow::on_permission_request), self.get());
    if (config.transparent) {
        GdkRGBA const durchsichtig { 0, 0, 0, 0 };
        webkit_web_view_set_background_color(view, &durchsichtig);
    }
    g_signal_connect(view, "decide-policy", G_CALLBACK(&WebviewWindow::on_decide_policy), self.get());
    g_signal_connect(view, "load-changed", G_CALLBACK(&WebviewWindow::on_load_changed), self.get());
    // The callback may hold the bare pointer because the window owns `ablage_` and drops it first
    // in both teardown paths.
    if (config.dragDropEnabled) {
        auto* fenster = self.get();
        self->ablage_ = std::make_unique<DateiAblage>(view, [fenster](ordered_json payload) {
            fenster->hooks_.fenster_ereignis(fenster->label_, "webview://drag-drop", std::move(payload));
        });
    }

    // The container takes over the view's floating reference. `view_` is therefore a borrowed
    // pointer that is good only as long as the GTK window exists.
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    g_signal_connect(window, "focus-in-event", G_CALLBACK(&WebviewWindow::on_focus), self.get());
    g_signal_connect(window, "focus-out-event", G_CALLBACK(&WebviewWindow::on_focus), self.get());
    g_signal_connect(window, "configure-event", G_CALLBACK(&WebviewWindow::on_configure), self.get());
    g_signal_connect(window, "window-state-event", G_CALLBACK(&WebviewWindow::on_state), self.get());
    g_signal_connect(window, "destroy", G_CALLBACK(&WebviewWindow::on_destroy), self.get());
    // The screen outlives the window, so this handler must be disconnected by hand; left
    // connected, it would call into a deleted object at the next compositor change.
    self->screen_ = gtk_widget_get_screen(GTK_WIDGET(window));
    g_signal_connect(self->screen_, "composited-changed", G_CALLBACK(&WebviewWindow::on_composited), self.get());

    std::string const seite = fremde_seite ? *fremde_seite : context.seite(config.url);
    // Comes after all the connections above, so that the first navigation already passes
    // `on_decide_policy` and its commit is seen by `on_load_changed`.
    webkit_web_view_load_uri(view, seite.c_str());
    if (config.visible) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
        self->zeigen_nach_laden_ = true;
        self->fokus_beim_zeigen_ = config.focus;
        // A page that takes longer than this is shown while it loads.
        self->zeigen_spaetestens_ = g_timeout_add_seconds(3, [](gpointer data) -> gboolean {
            auto* fenster = static_cast<WebviewWindow*>(data);
            // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten first; otherwise
            // `erstmals_zeigen` would remove the source itself while it is still running.
            fenster->zeigen_spaetestens_ = 0;
            fenster->erstmals_zeigen();
            return G_SOURCE_REMOVE;
        }, self.get());
    }
    return self;
}

// Reached from the end of a load or from the timeout, whichever is first. The flag is cleared on
// the way, so later loads, such as a reload, do not bring back a window that has been hidden
// since.
void WebviewWindow::erstmals_zeigen()
{
    if (zeigen_spaetestens_ != 0) {
        g_source_remove(zeigen_spaetestens_);
        zeigen_spaetestens_ = 0;
    }
    // The window may have been destroyed while the timeout was still pending, as `on_destroy`
    // leaves the timer running.
    if (!zeigen_nach_laden_ || window_ == nullptr)
        return;
    zeigen_nach_laden_ = false;
    gtk_widget_show(GTK_WIDGET(window_));
    if (fokus_beim_zeigen_)
        gtk_window_present(window_);
}

// When `on_destroy` has run, the handlers are gone already and only the timer is left to remove.
// Otherwise the handlers are disconnected before the widget is destroyed, so deleting the object
// does not come back through `on_destroy` and `Hooks::zerstoert` is not called.
WebviewWindow::~WebviewWindow()
{
    if (zeigen_spaetestens_ != 0)
        g_source_remove(zeigen_spaetestens_);
    if (window_ == nullptr)
        return;
    ablage_.reset();
    if (screen_ != nullptr)
        g_signal_handlers_disconnect_by_data(screen_, this);
    g_signal_handlers_disconnect_by_data(inhalte_.get(), this);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
}

int WebviewWindow::scale() const
{
    return gtk_widget_get_scale_factor(GTK_WIDGET(window_));
}

bool WebviewWindow::resizable() const
{
    return gtk_window_get_resizable(window_) == TRUE;
}

// Looks at the address the view has now, not the one it was opened with, so each caller gets the
// answer for the moment it asks. Before the first load the address is null and the answer is no; a
// window opened for an outside page answers no in every case.
bool WebviewWindow::eigene_seite() const
{
    char const* uri = webkit_web_view_get_uri(view_);
    return !fremder_ursprung_ && uri != nullptr && context_.eigene_seite(uri);
}

bool WebviewWindow::erlaubt(std::string_view uri) const
{
    // NB: about:blank and about:srcdoc frames take the origin of the page that made them.
    if (uri == "about:blank" || uri == "about:srcdoc")
        return true;
    // Origins are compared whole, so a subdomain or another port of the outside address counts as
    // elsewhere.
    return fremder_ursprung_ ? ursprung_von(uri) == *fremder_ursprung_ : context_.eigene_seite(uri);
}

void WebviewWindow::evaluate(std::string const& message)
{
    // Without an origin the guard in the call could not tell an own page from a foreign one, so
    // nothing is sent.
    if (context_.ursprung().empty())
        return;
    std::string const aufruf = ereignis_aufruf(context_.ursprung(), message);
    webkit_web_view_evaluate_javascript(view_, aufruf.c_str(), static_cast<gssize>(aufruf.size()), nullptr, nullptr,
        nullptr, nullptr, nullptr);
}

// Has neither the origin check of `evaluate` nor the queue of `deliver`: the script runs in
// whatever page is current, so the caller has to pick the moment.
void WebviewWindow::skript_ausfuehren(std::string const& script)
{
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
        nullptr, nullptr, nullptr);
}

void WebviewWindow::deliver(std::string message)
{
    if (fremder_ursprung_)
        return;
    if (bereit_) {
        evaluate(message);
        return;
    }
    // At the limit one message leaves for each that comes: with 1000 waiting, the next one pushes
    // out the first, and the rest keep their order.
    if (wartend_.size() == wartende_grenze)
        wartend_.pop_front();
    wartend_.push_back(std::move(message));
}

void WebviewWindow::klicks_durchlassen(bool an)
{
    eingabe_ = an ? Eingabe::Nichts : Eingabe::Ganz;
    flaechen_.clear();
    form_anwenden();
}

// No value and an empty list differ: no value makes the whole window clickable, while an empty
// list leaves no clickable spot and, without a compositor, nothing visible either.
void WebviewWindow::klick_flaechen(std::optional<std::vector<Flaeche>> flaechen)
{
    eingabe_ = flaechen ? Eingabe::Flaechen : Eingabe::Ganz;
    flaechen_ = flaechen ? std::move(*flaechen) : std::vector<Flaeche> {};
    form_anwenden();
}

void WebviewWindow::form_anwenden()
{
    if (window_ == nullptr)
        return;
    auto* widget = GTK_WIDGET(window_);
    // A null region removes the shape, so the whole window takes clicks; an empty region lets
    // every click through. That is why one is created for every mode except `Ganz`, even if no
    // rectangle gets added.
    cairo_region_t* region = nullptr;
    if (eingabe_ != Eingabe::Ganz)
        region = cairo_region_create();
    if (eingabe_ == Eingabe::Flaechen) {
        // Whole pixels that cover each rectangle, kept well inside int's range.
        auto ganz = [](double wert) { return static_cast<int>(std::clamp(wert, -1e6, 1e6)); };
        for (auto const& f : flaechen_) {
            // Both edges are rounded outwards and the width is taken from them. With x 10.6 and w
            // 5.5 the edges are 10 and 17, so 7 pixels; rounding the width alone would give 6 and
            // end at 16, short of the real edge at 16.1.
            int const x1 = ganz(std::floor(f.x));
            int const y1 = ganz(std::floor(f.y));
            int const x2 = ganz(std::ceil(f.x + f.w));
            int const y2 = ganz(std::ceil(f.y + f.h));
            // Drops rectangles with nothing inside, such as x 10 with w 0, where both edges are
            // 10, and those with a negative extent.
            if (x2 <= x1 || y2 <= y1)
                continue;
            cairo_rectangle_int_t const r { x1, y1, x2 - x1, y2 - y1 };
            cairo_region_union_rectangle(region, &r);
        }
    }
    gtk_widget_input_shape_combine_region(widget, region);
    // NB: without a compositor the window's transparent pixels are drawn opaque; cut to the regions, the
    // overlay shows only what takes clicks. Letting everything through keeps the window whole: the mini
    // window uses that and must stay visible.
    bool const umriss = eingabe_ == Eingabe::Flaechen && screen_ != nullptr && !gdk_screen_is_composited(screen_);
    gtk_widget_shape_combine_region(widget, umriss ? region : nullptr);
    // GTK keeps a copy of the region for both shapes, so this one is still ours to release.
    if (region != nullptr)
        cairo_region_destroy(region);
}

void WebviewWindow::on_composited(GdkScreen*, gpointer data)
{
    // The stored mode and regions are applied again, because whether the visible shape is cut
    // depends on the compositor that has just come or gone.
    static_cast<WebviewWindow*>(data)->form_anwenden();
}

gboolean WebviewWindow::on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
    gpointer data)
{
    auto* self = static_cast<WebviewWindow*>(data);
    // Built before the checks so that a refusal is answered too and the page's promise does not
    // stay open. Every path returns TRUE, which tells WebKit that the reply is taken care of, now
    // or later.
    Antwortweg antwort(reply, jsc_value_get_context(message));
    if (!self->eigene_seite()) {
        antwort.ablehnen("this page has no access to the application");
        return TRUE;
    }
    if (!jsc_value_is_string(message)) {
        antwort.ablehnen("a request is the JSON text of {id, cmd, args}");
        return TRUE;
    }
    GText text(jsc_value_to_string(message));
    self->hooks_.anfrage(*self, text ? text.get() : "", std::move(antwort));
    return TRUE;
}

gboolean WebviewWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
    gpointer data)
{
    auto* self = static_cast<WebviewWindow*>(data);
    // Leaves responses to WebKit's default handling. This must come before the cast below, which
    // fits only the two navigation types.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    std::string const uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // New window requests fail this test even for an own address, so no second view is ever opened
    // from here.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && self->erlaubt(uri)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    // A new window request counts as followed, like a clicked link. A script that sets the page's
    // location to an outside https address is neither: it is refused and the browser stays closed.
    bool const gefolgt = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
        || webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    if (gefolgt && ist_https(uri))
        self->hooks_.link_oeffnen(uri);
    return TRUE;
}

gboolean WebviewWindow::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data)
{
    auto* self = static_cast<WebviewWindow*>(data);
    bool erlaubt = false;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* medien = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        // A request can ask for several devices at once and can only be answered as a whole, so
        // microphone plus camera is denied altogether.
        erlaubt = self->eigene_seite() && webkit_user_media_permission_is_for_audio_device(medien)
            && !webkit_user_media_permission_is_for_video_device(medien)
            && !webkit_user_media_permission_is_for_display_device(medien);
    }
    if (erlaubt)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

void WebviewWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<WebviewWindow*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        // From here until the commit the old page may still be showing; messages sent in between
        // wait for the new page instead of being lost with the old one.
        self->bereit_ = false;
        return;
    }
    if (event == WEBKIT_LOAD_FINISHED) {
        // WebKit also reports a finished load after a failed one, so the window appears then too.
        self->erstmals_zeigen();
        return;
    }
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    // At the commit the view's address is that of the new page, which makes this the earliest
    // point where the check is about the page that will get the events.
    self->bereit_ = self->eigene_seite();
    if (!self->bereit_) {
        self->wartend_.clear();
        return;
    }
    // Runs oldest first. The page's own bridge may not have connected yet; the events then collect
    // in `pending` on the page's side.
    while (!self->wartend_.empty()) {
        self->evaluate(self->wartend_.front());
        self->wartend_.pop_front();
    }
}

gboolean WebviewWindow::on_focus(GtkWidget*, GdkEventFocus* event, gpointer data)
{
    auto* self = static_cast<WebviewWindow*>(data);
    // Serves both focus signals; the event itself says whether focus came or went.
    self->hooks_.fenster_ereignis(self->label_, "window://focus", event->in != 0);
    return FALSE;
}

gboolean WebviewWindow::on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data)
{
    auto* self = static_cast<WebviewWindow*>(data);
    auto const scale = self->scale();
    // The position is that of the frame with its decorations, while the size below is the
    // content's without them. The event's own values stand in as long as there is no GDK window.
    GdkRectangle rahmen { event->x, event->y, event->width, event->height };
    if (GdkWindow* gdk = gtk_widget_get_window(widget))
        gdk_window_get_frame_extents(gdk, &rahmen);
    // GDK counts in logical pixels and the page is told physical ones: at scale 2, a width of 400
    // is reported as 800.
    PhysicalPosition const position { rahmen.x * scale, rahmen.y * scale };
    PhysicalSize const groesse { static_cast<std::uint32_t>(event->width * scale),
        static_cast<std::uint32_t>(event->height * scale) };
    // GTK sends one signal for moves and resizes alike, so each part is compared with what was
    // last reported. Both start empty, so the first signal reports both.
    if (self->position_ != position) {
        self->position_ = position;
        self->hooks_.fenster_ereignis(self->label_, "window://moved",
            ordered_json { { "x", position.x }, { "y", position.y } });
    }
    if (self->groesse_ != groesse) {
        self->groesse_ = groesse;
        self->hooks_.fenster_ereignis(self->label_, "window://resized",
            ordered_json { { "width", groesse.width }, { "height", groesse.height } });
    }
    return FALSE;
}

gboolean WebviewWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    auto* self = static_cast<WebviewWindow*>(data);
    self->fullscreen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    // Passes on what was asked for, not what the window manager reports, so that a state it
    // dropped can be noticed and requested again.
    keep_above_nach_map::nachreichen(GTK_WIDGET(self->window_), event, self->oben_, self->angeheftet_);
    return FALSE;
}

void WebviewWindow::oben_halten(bool an)
{
    // Remembered as well as sent, because `on_state` repeats the wish from this field.
    oben_ = an;
    gtk_window_set_keep_above(window_, an ? TRUE : FALSE);
}

void WebviewWindow::anheften(bool an)
{
    angeheftet_ = an;
    if (an)
        gtk_window_stick(window_);
    else
        gtk_window_unstick(window_);
}

gboolean WebviewWindow::on_draw(GtkWidget*, cairo_t* cr, gpointer)
{
    // The window's own background is cleared to nothing; the web view draws on top.
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    // The source operator replaces pixels. With the default one, painting a fully transparent
    // colour would change nothing and old content would remain.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    // FALSE lets GTK go on to draw the child, the web view.
    return FALSE;
}

void WebviewWindow::on_destroy(GtkWidget*, gpointer data)
{
    auto* self = static_cast<WebviewWindow*>(data);
    self->ablage_.reset();
    // Everything that holds this object's pointer is detached while the pointers are still set;
    // only then are they cleared, which the destructor and `form_anwenden` take as the sign that
    // the window is gone.
    if (self->screen_ != nullptr)
        g_signal_handlers_disconnect_by_data(self->screen_, self);
    self->screen_ = nullptr;
    g_signal_handlers_disconnect_by_data(self->inhalte_.get(), self);
    g_signal_handlers_disconnect_by_data(self->view_, self);
    g_signal_handlers_disconnect_by_data(self->window_, self);
    self->window_ = nullptr;
    self->view_ = nullptr;
    // NB: the last thing: the hooks may delete this object.
    std::string const label = self->label_;
    // The label is a local copy since a reference to the member would dangle as soon as the hook
    // deletes the window.
    self->hooks_.zerstoert(label);
}

} // namespace quonda_ai_lib::platform::gtk
