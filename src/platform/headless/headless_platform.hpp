// The headless platform: virtual windows, monitors, cursor and tray, events kept in a list and handed to
// listeners, scripted dialogs, and an opener, trash and lifecycle that record what they are asked.
#pragma once

#include "platform/headless/headless_dialogs.hpp"
#include "platform/headless/headless_keychain.hpp"
#include "platform/headless/headless_lifecycle.hpp"
#include "platform/headless/headless_opener.hpp"
#include "platform/headless/headless_screen.hpp"
#include "platform/headless/headless_shortcuts.hpp"
#include "platform/headless/headless_trash.hpp"
#include "platform/headless/headless_tray.hpp"
#include "platform/platform.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quonda_ai_lib::platform::headless {

struct SentEvent {
    std::string event;
    ordered_json payload;
    EventTarget target;
};

struct SentChannelMessage {
    std::string label;
    std::uint64_t channel;
    ordered_json payload;
};

class HeadlessEvents final : public Events {
public:
    using Listener = std::function<void(SentEvent const&)>;
    using ChannelListener = std::function<void(SentChannelMessage const&)>;

    Result<void> emit(std::string_view event, ordered_json const& payload, EventTarget const& target) override;
    Result<void> send_channel(std::string_view label, std::uint64_t channel, ordered_json const& payload) override;

    void add_listener(Listener listener);
    void add_channel_listener(ChannelListener listener);
    std::vector<SentChannelMessage> channel_messages() const;
    std::vector<SentEvent> sent() const;
    std::vector<SentEvent> sent(std::string_view event) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<SentEvent> sent_;
    std::vector<Listener> listeners_;
    std::vector<SentChannelMessage> channel_sent_;
    std::vector<ChannelListener> channel_listeners_;
};

struct HeadlessWindow {
    bool visible = false;
    std::optional<bool> ignore_cursor_events;
    // The page's click regions: none until set, and an empty optional inside for "the whole window".
    std::optional<std::optional<std::vector<Flaeche>>> klick_flaechen;
    bool focused = false;
    bool always_on_top = false;
    bool focusable = true;
    bool on_all_workspaces = false;
    bool minimized = false;
    bool fullscreen = false;
    bool resizable = true;
    // A window without a frame: the outer and the inner rectangle are the same.
    PhysicalPosition position;
    PhysicalSize size { 800, 600 };
    double zoom = 1.0;
    // A window with an outside page: its address, title and parent, and the scripts run in it, in order.
    std::optional<std::string> url;
    std::string title;
    std::optional<std::string> parent;
    std::vector<std::string> scripts;
};

class HeadlessWindows final : public Windows {
public:
    bool exists(std::string_view label) override;
    Result<void> show(std::string_view label) override;
    Result<void> hide(std::string_view label) override;
    Result<void> set_ignore_cursor_events(std::string_view label, bool ignore) override;
    // Recorded as "klick_flaechen LABEL none" or "klick_flaechen LABEL x,y wxh;x,y wxh".
    Result<void> set_klick_flaechen(std::string_view label, std::optional<std::vector<Flaeche>> const& flaechen)
        override;
    Result<bool> is_visible(std::string_view label) override;
    Result<void> focus(std::string_view label) override;
    Result<void> set_always_on_top(std::string_view label, bool on) override;
    Result<void> set_focusable(std::string_view label, bool on) override;
    Result<void> set_visible_on_all_workspaces(std::string_view label, bool on) override;
    Result<void> build(std::string_view label) override;
    // Logical sizes are taken at scale 1.
    Result<void> build_external(ExternalWindow const& window) override;
    Result<void> evaluate_script(std::string_view label, std::string const& script) override;
    Result<void> minimize(std::string_view label) override;
    Result<void> unminimize(std::string_view label) override;
    Result<bool> is_fullscreen(std::string_view label) override;
    Result<void> set_fullscreen(std::string_view label, bool on) override;
    Result<void> set_resizable(std::string_view label, bool on) override;
    // Logical values are scaled by the scale factor of the window's monitor and rounded.
    Result<void> set_size(std::string_view label, WindowSize const& size) override;
    Result<void> set_position(std::string_view label, WindowPosition const& position) override;
    Result<PhysicalPosition> outer_position(std::string_view label) override;
    Result<PhysicalPosition> inner_position(std::string_view label) override;
    Result<PhysicalSize> outer_size(std::string_view label) override;
    // The scale factor of the window's monitor; 1.0 when it lies on none.
    Result<double> scale_factor(std::string_view label) override;
    Result<std::optional<Monitor>> current_monitor(std::string_view label) override;
    Result<std::vector<Monitor>> available_monitors() override;
    Result<void> set_zoom(std::string_view label, double factor) override;

    // The desktop's screens from now on; at first one of 1920 by 1080 pixels at scale 1.
    void set_monitors(std::vector<Monitor> monitors);

    void create(std::string label, bool visible = true);
    // The window goes away as if the user had closed it.
    void remove(std::string_view label);
    std::optional<HeadlessWindow> window(std::string_view label) const;
    // Every change that was applied, in order, as "show dancer", "always_on_top dancer true", "build mini"
    // (queries and failed operations are not listed).
    std::vector<std::string> operations() const;
    // From now on the operation of that name ("is_visible", "show", ...) fails for every window.
    void make_fail(std::string operation);

private:
    template<class Change>
    Result<void> change(std::string_view operation, std::string_view label, std::string note, Change const& apply);
    template<class Read>
    auto query(std::string_view operation, std::string_view label, Read const& read)
        -> Result<decltype(read(std::declval<HeadlessWindow const&>()))>;
    // With the lock held.
    std::optional<Monitor> monitor_of(HeadlessWindow const& window) const;
    double scale_of(HeadlessWindow const& window) const;

    mutable std::mutex mutex_;
    std::map<std::string, HeadlessWindow, std::less<>> windows_;
    std::vector<std::string> operations_;
    std::set<std::string, std::less<>> failing_;
    std::vector<Monitor> monitors_ { Monitor {
        .name = "HEADLESS-1", .position = {}, .size = { 1920, 1080 }, .scale_factor = 1.0 } };
};

class HeadlessCursor final : public Cursor {
public:
    Result<CursorPosition> position() override;
    Result<bool> left_button_down() override;
    void move_to(double x, double y);
    void make_unavailable(std::string why);
    void set_left_button(bool down);

private:
    std::mutex mutex_;
    Result<CursorPosition> position_ = CursorPosition {};
    bool left_button_ = false;
};

class HeadlessPlatform final : public Platform {
public:
    HeadlessEvents& events() override { return events_; }
    HeadlessWindows& windows() override { return windows_; }
    HeadlessCursor& cursor() override { return cursor_; }
    HeadlessOpener& opener() override { return opener_; }
    HeadlessTrash& trash() override { return trash_; }
    HeadlessLifecycle& lifecycle() override { return lifecycle_; }
    HeadlessKeychain& keychain() override { return keychain_; }
    HeadlessTray& tray() override { return tray_; }
    HeadlessDialogs& dialogs() override { return dialogs_; }
    HeadlessShortcuts& shortcuts() override { return shortcuts_; }
    HeadlessSelection& selection() override { return selection_; }
    HeadlessScreen& screen() override { return screen_; }

private:
    HeadlessEvents events_;
    HeadlessWindows windows_;
    HeadlessCursor cursor_;
    HeadlessOpener opener_;
    HeadlessTrash trash_;
    HeadlessLifecycle lifecycle_;
    HeadlessKeychain keychain_;
    HeadlessTray tray_;
    HeadlessDialogs dialogs_;
    HeadlessShortcuts shortcuts_;
    HeadlessSelection selection_;
    HeadlessScreen screen_;
};

} // namespace quonda_ai_lib::platform::headless
