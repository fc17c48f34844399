// One window of the application: a GTK window holding one web view of the shared web context.
//
// Invariants:
//   1. Only the application's own pages reach the bridge: a request is answered by the dispatcher only while
//      the web view shows a page of the own origin (`WebContext::eigene_seite`); any other page's request is
//      refused, and only own pages get the event object `window.__QUONDA__` and the events.
//   2. The web view never leaves the own origin: every navigation elsewhere (links, scripts, frames, new
//      windows) is refused; an https link the user follows opens in the default browser instead.
//   3. Events keep their order. Until an own page has committed they wait in the window (at most
//      `wartende_grenze`, the oldest dropped first); a page that is not the own drops them.
//   4. Only an own page may capture, and only the microphone: every other permission request (camera, screen,
//      any request of a page that is not the own) is denied.
//   5. Everything here runs on the main thread.
//
//   what happens                         function              effect
//   page posts a request                 on_request            Hooks::anfrage, or refused
//   page navigates                       on_decide_policy      allowed, refused, or handed to the browser
//   page asks for a device or right      on_permission_request microphone allowed for own pages, rest denied
//   own page commits                     on_load_changed       waiting events delivered
//   native side sends                    deliver               evaluated in the page, or kept waiting
//   focus, move, resize                  on_focus, on_configure  "window://focus|moved|resized" to the window
//   window destroyed                     on_destroy            Hooks::zerstoert
#pragma once

#include "core/json.hpp"
#include "platform/gtk/compat.hpp"
#include "platform/gtk/drag_drop.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/windows.hpp"
#include "shell/start/konfiguration.hpp"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::platform::gtk {

// Where a page's request is answered: the reply of WebKit's script message handler. Copies share it; the
// first answer counts.
class Antwortweg {
public:
    Antwortweg(WebKitScriptMessageReply* reply, JSCContext* context);
    // On the main thread: resolves the page's promise with the reply text.
    void senden(std::string const& text) const;
    // On the main thread: rejects the page's promise with `text`.
    void ablehnen(std::string const& text) const;

private:
    struct Griff;
    std::shared_ptr<Griff> griff_;
};

class WebviewWindow {
public:
    static constexpr std::size_t wartende_grenze = 1000;

    class Hooks {
    public:
        virtual ~Hooks() = default;
        virtual void anfrage(WebviewWindow& fenster, std::string text, Antwortweg antwort) = 0;
        // An event about this window, to its own page.
        virtual void fenster_ereignis(std::string const& label, std::string_view event, ordered_json payload) = 0;
        // An https link the user followed.
        virtual void link_oeffnen(std::string uri) = 0;
        // The window is gone; the object may be deleted once this returns.
        virtual void zerstoert(std::string const& label) = 0;
    };

    // Builds the window hidden, starts loading its page and shows it when the configuration says so. With
    // `fremde_seite` the window shows that outside address instead: no bridge, no events, and navigation
    // only on that address's origin. With `verwandt` the page runs in that web view's web process.
    static Result<std::unique_ptr<WebviewWindow>> bauen(WebContext& context, Hooks& hooks,
        start::WindowConfig const& config, std::optional<std::string> const& fremde_seite = std::nullopt,
        WebKitWebView* verwandt = nullptr);
    ~WebviewWindow();
    WebviewWindow(WebviewWindow const&) = delete;
    WebviewWindow& operator=(WebviewWindow const&) = delete;

    std::string const& label() const { return label_; }
    GtkWindow* window() const { return window_; }
    WebKitWebView* view() const { return view_; }
    int scale() const;

    bool eigene_seite() const;
    // Whether the window shows an outside page.
    bool fremd() const { return fremder_ursprung_.has_value(); }
    // Sends a message (the JSON text of an event or channel message) to the page's `window.__QUONDA__`.
    void deliver(std::string message);
    // Runs a script in the page as it is, without waiting for it.
    void skript_ausfuehren(std::string const& script);

    bool fullscreen() const { return fullscreen_; }
    bool resizable() const;

    // Lets clicks pass through the whole window (on), or makes all of it take clicks again (off), through
    // the window's input shape. Replaces the click regions.
    void klicks_durchlassen(bool an);
    // The window takes clicks only inside the union of `flaechen` (logical pixels of the window), or
    // everywhere with none; replaces `klicks_durchlassen`. While the screen has no compositor the regions are
    // also the window's visible shape, so that its transparent parts are not an opaque block.
    void klick_flaechen(std::optional<std::vector<Flaeche>> flaechen);

    // Keeps the window above others, and on every workspace. The wish is sent again once the window manager
    // has mapped the window, and whenever it drops it (workarounds.hpp, `keep_above_nach_map`).
    void oben_halten(bool an);
    void anheften(bool an);

private:
    WebviewWindow(WebContext& context, Hooks& hooks, start::WindowConfig const& config);

    static gboolean on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
        gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
        gpointer self);
    static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static void on_composited(GdkScreen*, gpointer self);

    bool erlaubt(std::string_view uri) const;
    void evaluate(std::string const& message);

    WebContext& context_;
    Hooks& hooks_;
    std::string label_;
    // The origin of an outside page; none for the application's own.
    std::optional<std::string> fremder_ursprung_;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GObjectPtr<WebKitUserContentManager> inhalte_;
    std::unique_ptr<DateiAblage> ablage_;

    bool bereit_ = false;
    // A window that opens visible is shown once its page has loaded, centred, so that no empty frame
    // stands on the screen before the page has drawn and placed it.
    bool zeigen_nach_laden_ = false;
    bool fokus_beim_zeigen_ = false;
    guint zeigen_spaetestens_ = 0;
    void erstmals_zeigen();
    std::deque<std::string> wartend_;
    bool fullscreen_ = false;
    bool oben_ = false;
    bool angeheftet_ = false;
    // Which parts take clicks: all, none, or the page's regions; the last call of the two setters decides.
    enum class Eingabe { Ganz, Nichts, Flaechen };
    Eingabe eingabe_ = Eingabe::Ganz;
    std::vector<Flaeche> flaechen_;
    // The window's screen, followed for the compositor coming and going.
    GdkScreen* screen_ = nullptr;
    // Applies the input shape (and, without a compositor, the visible shape) of `eingabe_`.
    void form_anwenden();
    std::optional<PhysicalPosition> position_;
    std::optional<PhysicalSize> groesse_;
};

} // namespace quonda_ai_lib::platform::gtk
