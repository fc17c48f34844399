// The application's windows on GTK: each a `WebviewWindow`, addressed by label. Operations may come from any
// thread and run on the main thread (inline when called there); the labels are also kept under a lock of
// their own, so that `exists` never waits for the main thread.
#pragma once

#include "platform/events.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/gtk/webview_window.hpp"
#include "platform/windows.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace quonda_ai_lib {
class App;
class Bridge;
}

namespace quonda_ai_lib::platform::gtk {

class GtkWindows final : public Windows, private WebviewWindow::Hooks {
public:
    GtkWindows();
    ~GtkWindows() override;

    // On the main thread, before the first window: where requests go, where window events go, and what to do
    // when the last window is gone.
    void verbinden(WebContext& context, App& app, Bridge& bridge, Events& events, std::function<void()> alle_zu);

    // On the main thread: builds a window as described (shown when the description says so).
    Result<void> bauen(start::WindowConfig const& config);
    // On the main thread: the window with this label, or null.
    WebviewWindow* finden(std::string_view label) const;
    // On the main thread: sends a message to one window's page, or to every window's when `label` is none.
    void zustellen(std::optional<std::string> const& label, std::string const& message);

    bool exists(std::string_view label) override;
    Result<void> show(std::string_view label) override;
    Result<void> hide(std::string_view label) override;
    Result<void> set_ignore_cursor_events(std::string_view label, bool ignore) override;
    Result<void> set_klick_flaechen(std::string_view label, std::optional<std::vector<Flaeche>> const& flaechen)
        override;
    Result<bool> is_visible(std::string_view label) override;
    Result<void> focus(std::string_view label) override;
    Result<void> set_always_on_top(std::string_view label, bool on) override;
    Result<void> set_focusable(std::string_view label, bool on) override;
    Result<void> set_visible_on_all_workspaces(std::string_view label, bool on) override;
    // Builds a window the application describes ("mini"), hidden.
    Result<void> build(std::string_view label) override;
    Result<void> build_external(ExternalWindow const& window) override;
    Result<void> evaluate_script(std::string_view label, std::string const& script) override;
    Result<void> minimize(std::string_view label) override;
    Result<void> unminimize(std::string_view label) override;
    Result<bool> is_fullscreen(std::string_view label) override;
    Result<void> set_fullscreen(std::string_view label, bool on) override;
    Result<void> set_resizable(std::string_view label, bool on) override;
    Result<void> set_size(std::string_view label, WindowSize const& size) override;
    Result<void> set_position(std::string_view label, WindowPosition const& position) override;
    Result<PhysicalPosition> outer_position(std::string_view label) override;
    Result<PhysicalPosition> inner_position(std::string_view label) override;
    Result<PhysicalSize> outer_size(std::string_view label) override;
    Result<double> scale_factor(std::string_view label) override;
    Result<std::optional<Monitor>> current_monitor(std::string_view label) override;
    Result<std::vector<Monitor>> available_monitors() override;
    Result<void> set_zoom(std::string_view label, double factor) override;

private:
    template<class T, class Work>
    Result<T> am_fenster(std::string_view label, Work work);

    void anfrage(WebviewWindow& fenster, std::string text, Antwortweg antwort) override;
    void fenster_ereignis(std::string const& label, std::string_view event, ordered_json payload) override;
    void link_oeffnen(std::string uri) override;
    void zerstoert(std::string const& label) override;

    WebContext* context_ = nullptr;
    App* app_ = nullptr;
    Bridge* bridge_ = nullptr;
    Events* events_ = nullptr;
    std::function<void()> alle_zu_;

    // Main thread only.
    std::map<std::string, std::unique_ptr<WebviewWindow>, std::less<>> fenster_;
    // Any thread.
    std::mutex labels_mutex_;
    std::set<std::string, std::less<>> labels_;
};

} // namespace quonda_ai_lib::platform::gtk
