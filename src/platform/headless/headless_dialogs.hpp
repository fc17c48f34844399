// Headless dialogs: each request is recorded with its window, and answered with the next answer a test (or
// the browser host's test control) has queued for its kind; with none queued the user cancels (a message box
// is closed).
#pragma once

#include "platform/dialogs.hpp"

#include <deque>
#include <mutex>

namespace quonda_ai_lib::platform::headless {

template<class Dialog>
struct DialogRequest {
    std::string window;
    Dialog dialog;
    bool operator==(DialogRequest const&) const = default;
};

class HeadlessDialogs final : public Dialogs {
public:
    Result<std::vector<std::filesystem::path>> open(std::string_view window, OpenDialog const& dialog) override;
    Result<std::optional<std::filesystem::path>> save(std::string_view window, SaveDialog const& dialog) override;
    Result<MessageAnswer> message(std::string_view window, MessageDialog const& dialog) override;

    // The answer of the next dialog of that kind; an empty list or none is a cancel.
    void answer_open(std::vector<std::filesystem::path> paths);
    void answer_save(std::optional<std::filesystem::path> path);
    void answer_message(MessageAnswer answer);
    // From now on every dialog fails with `why`, as when none can be shown; none lets them work again.
    void make_fail(std::optional<std::string> why);

    std::vector<DialogRequest<OpenDialog>> opened() const;
    std::vector<DialogRequest<SaveDialog>> saved() const;
    std::vector<DialogRequest<MessageDialog>> messages() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::vector<std::filesystem::path>> open_answers_;
    std::deque<std::optional<std::filesystem::path>> save_answers_;
    std::deque<MessageAnswer> message_answers_;
    std::optional<std::string> failure_;
    std::vector<DialogRequest<OpenDialog>> opened_;
    std::vector<DialogRequest<SaveDialog>> saved_;
    std::vector<DialogRequest<MessageDialog>> messages_;
};

} // namespace quonda_ai_lib::platform::headless
