// The headless platform: virtual windows and cursor, events kept in a list and handed to listeners, and an
// opener, trash and lifecycle that record what they are asked.
#pragma once

#include "platform/headless/headless_keychain.hpp"
#include "platform/headless/headless_lifecycle.hpp"
#include "platform/headless/headless_opener.hpp"
#include "platform/headless/headless_trash.hpp"
#include "platform/platform.hpp"

#include <functional>
#include <map>
#include <mutex>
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
};

class HeadlessWindows final : public Windows {
public:
    bool exists(std::string_view label) override;
    Result<void> show(std::string_view label) override;
    Result<void> hide(std::string_view label) override;
    Result<void> set_ignore_cursor_events(std::string_view label, bool ignore) override;

    void create(std::string label, bool visible = true);
    std::optional<HeadlessWindow> window(std::string_view label) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, HeadlessWindow, std::less<>> windows_;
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

private:
    HeadlessEvents events_;
    HeadlessWindows windows_;
    HeadlessCursor cursor_;
    HeadlessOpener opener_;
    HeadlessTrash trash_;
    HeadlessLifecycle lifecycle_;
    HeadlessKeychain keychain_;
};

} // namespace quonda_ai_lib::platform::headless
