// The headless platform: virtual windows, cursor and tray, events kept in a list and handed to listeners, and
// an opener, trash and lifecycle that record what they are asked.
#pragma once

#include "platform/headless/headless_keychain.hpp"
#include "platform/headless/headless_lifecycle.hpp"
#include "platform/headless/headless_opener.hpp"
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

class HeadlessEvents final : public Events {
public:
    using Listener = std::function<void(SentEvent const&)>;

    Result<void> emit(std::string_view event, ordered_json const& payload, EventTarget const& target) override;

    void add_listener(Listener listener);
    std::vector<SentEvent> sent() const;
    std::vector<SentEvent> sent(std::string_view event) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<SentEvent> sent_;
    std::vector<Listener> listeners_;
};

struct HeadlessWindow {
    bool visible = false;
    std::optional<bool> ignore_cursor_events;
    bool focused = false;
    bool always_on_top = false;
    bool on_all_workspaces = false;
};

class HeadlessWindows final : public Windows {
public:
    bool exists(std::string_view label) override;
    Result<void> show(std::string_view label) override;
    Result<void> hide(std::string_view label) override;
    Result<void> set_ignore_cursor_events(std::string_view label, bool ignore) override;
    Result<bool> is_visible(std::string_view label) override;
    Result<void> focus(std::string_view label) override;
    Result<void> set_always_on_top(std::string_view label, bool on) override;
    Result<void> set_visible_on_all_workspaces(std::string_view label, bool on) override;
    Result<void> build(std::string_view label) override;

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

    mutable std::mutex mutex_;
    std::map<std::string, HeadlessWindow, std::less<>> windows_;
    std::vector<std::string> operations_;
    std::set<std::string, std::less<>> failing_;
};

class HeadlessCursor final : public Cursor {
public:
    Result<CursorPosition> position() override;
    void move_to(double x, double y);
    void make_unavailable(std::string why);

private:
    std::mutex mutex_;
    Result<CursorPosition> position_ = CursorPosition {};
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

private:
    HeadlessEvents events_;
    HeadlessWindows windows_;
    HeadlessCursor cursor_;
    HeadlessOpener opener_;
    HeadlessTrash trash_;
    HeadlessLifecycle lifecycle_;
    HeadlessKeychain keychain_;
    HeadlessTray tray_;
};

} // namespace quonda_ai_lib::platform::headless
