// Headless shortcuts and selection: registrations kept in a set, presses and releases made by the test, a
// shortcut another client holds, and a selection the test sets.
#pragma once

#include "platform/shortcuts.hpp"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quonda_ai_lib::platform::headless {

class HeadlessShortcuts final : public Shortcuts {
public:
    void set_handler(ShortcutHandler handler) override;
    bool is_registered(std::string_view shortcut) override;
    Result<void> register_shortcut(std::string_view shortcut) override;
    Result<void> unregister(std::string_view shortcut) override;

    // A key press or release as the desktop would report it: the handler hears of it only while the shortcut
    // is registered. Runs the handler on the calling thread.
    void press(std::string_view shortcut);
    void release(std::string_view shortcut);
    // From now on registering the shortcut fails with `why`, as if another client held it.
    void hold_elsewhere(std::string shortcut, std::string why);
    // Every successful change in order: "register CmdOrCtrl+Shift+E", "unregister CmdOrCtrl+Shift+E".
    std::vector<std::string> operations() const;

private:
    void report(std::string_view shortcut, ShortcutState state);

    mutable std::mutex mutex_;
    ShortcutHandler handler_;
    std::set<std::string, std::less<>> registered_;
    std::map<std::string, std::string, std::less<>> held_elsewhere_;
    std::vector<std::string> operations_;
};

class HeadlessSelection final : public Selection {
public:
    Result<SelectedText> read() override;

    void set(SelectedText content);
    void make_unavailable(std::string why);
    // How often the selection was read.
    int reads() const;

private:
    mutable std::mutex mutex_;
    Result<SelectedText> content_ = SelectedText {};
    int reads_ = 0;
};

} // namespace quonda_ai_lib::platform::headless
