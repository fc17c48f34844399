// Headless dialogs: recorded requests and queued answers.
#include "headless_dialogs.hpp"

namespace quonda_ai_lib::platform::headless {

namespace {

// The next queued answer, or `cancelled` when the queue is empty.
template<class Answer>
Answer next(std::deque<Answer>& queue, Answer cancelled)
{
    if (queue.empty())
        return cancelled;
    // The callers hold `mutex_` around this, so taking the front and removing it is one step for
    // other threads.
    Answer answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

} // namespace

// Does not wait for anybody: it records the request and returns the next queued answer, or an
// empty list when none is queued. `save` and `message` work the same way on queues of their own.
Result<std::vector<std::filesystem::path>> HeadlessDialogs::open(std::string_view window, OpenDialog const& dialog)
{
    std::lock_guard lock(mutex_);
    // A set failure comes first, so the request is not recorded and no queued answer is used up.
    if (failure_)
        return fail(*failure_);
    opened_.push_back({ std::string(window), dialog });
    auto paths = next(open_answers_, {});
    // Without `multiple` only the first path is kept: a, b, c becomes a, and the rest is dropped,
    // not saved for the next call.
    if (!dialog.multiple && paths.size() > 1)
        paths.resize(1);
    return paths;
}

Result<std::optional<std::filesystem::path>> HeadlessDialogs::save(std::string_view window, SaveDialog const& dialog)
{
    std::lock_guard lock(mutex_);
    if (failure_)
        return fail(*failure_);
    saved_.push_back({ std::string(window), dialog });
    // An empty queue and a queued empty path look the same to the caller: no file was chosen.
    return next(save_answers_, {});
}

Result<MessageAnswer> HeadlessDialogs::message(std::string_view window, MessageDialog const& dialog)
{
    std::lock_guard lock(mutex_);
    if (failure_)
        return fail(*failure_);
    messages_.push_back({ std::string(window), dialog });
    // The answer leaves the queue even if it is changed below: a queued Cancel for a box without a
    // cancel label is used up and comes back as Closed.
    auto answer = next(message_answers_, MessageAnswer::Closed);
    // A box with one button has no Cancel to press.
    if (answer == MessageAnswer::Cancel && !dialog.cancel_label)
        return MessageAnswer::Closed;
    return answer;
}

// Answers are given out in the order they were queued, one for each successful `open`.
void HeadlessDialogs::answer_open(std::vector<std::filesystem::path> paths)
{
    std::lock_guard lock(mutex_);
    open_answers_.push_back(std::move(paths));
}

void HeadlessDialogs::answer_save(std::optional<std::filesystem::path> path)
{
    std::lock_guard lock(mutex_);
    save_answers_.push_back(std::move(path));
}

void HeadlessDialogs::answer_message(MessageAnswer answer)
{
    std::lock_guard lock(mutex_);
    message_answers_.push_back(answer);
}

// Stays in force for all three kinds of dialog until it is called again; nullopt lets them answer
// once more.
void HeadlessDialogs::make_fail(std::optional<std::string> why)
{
    std::lock_guard lock(mutex_);
    failure_ = std::move(why);
}

// Returns a copy made under the lock, so dialogs opened later do not change it.
std::vector<DialogRequest<OpenDialog>> HeadlessDialogs::opened() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

std::vector<DialogRequest<SaveDialog>> HeadlessDialogs::saved() const
{
    std::lock_guard lock(mutex_);
    return saved_;
}

std::vector<DialogRequest<MessageDialog>> HeadlessDialogs::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

} // namespace quonda_ai_lib::platform::headless
