// The GTK main thread: everything that touches GTK, WebKit or GDK's X connection runs there. Other threads
// hand their work over; on the main thread itself the work runs inline, so that a query made there never
// waits for itself.
//
// Invariants:
//   1. `bind` runs on the thread that runs the main loop before anything is handed over.
//   2. Work is run in the order it was handed over; work handed over before a `close` never runs.
//   3. A waiting caller is answered exactly once: by the work, or with `ende_text` once `close` has run (the
//      loop has ended and runs nothing more). Nothing waits forever at exit.
//   4. The main thread never waits for another thread.
//
//   caller             function   effect
//   any thread         post       queued; dropped after `close`
//   main thread        call       runs inline
//   other thread       call       queued, the caller waits for the result
//   other thread       await      started on the main thread, the caller waits until it completes
//   main thread        await      refused: the main thread must not wait
//   the loop's end     close      every waiting caller gets `ende_text`
#pragma once

#include "core/result.hpp"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace quonda_ai_lib::platform::gtk::main_thread {

inline constexpr char const* ende_text = "the application is ending";

// Makes the calling thread the main thread and opens the hand-over (again, after a `close`).
void bind();
bool is_current();

// Queues `work` for the main thread and returns at once. The work is destroyed on the main thread too, run
// or not (unless the loop never iterates again).
void post(std::function<void()> work);

// Answers every waiting caller with `ende_text` and refuses what comes later, until the next `bind`.
void close();

namespace detail {

// One waiting caller's slot; `cancel` is what `close` calls.
class Waiting {
public:
    virtual ~Waiting() = default;
    virtual void cancel() = 0;
};

// Registers a waiting caller for `close`; false once closed.
bool enlist(std::shared_ptr<Waiting> const& waiting);
void discharge(Waiting const* waiting);

template<class T>
class Slot final : public Waiting {
public:
    void complete(Result<T> value)
    {
        {
            std::lock_guard lock(mutex_);
            if (value_)
                return;
            value_.emplace(std::move(value));
        }
        ready_.notify_all();
    }

    void cancel() override { complete(fail(ende_text)); }

    Result<T> wait()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return value_.has_value(); });
        return std::move(*value_);
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<Result<T>> value_;
};

} // namespace detail

// Completes an `await`; may be called once, on the main thread, at any later time.
template<class T>
using Done = std::function<void(Result<T>)>;

// Starts `start` on the main thread and waits (on another thread) until it calls its `Done`.
template<class T>
Result<T> await(std::function<void(Done<T>)> start)
{
    if (is_current())
        return fail("the main thread must not wait for itself");
    auto slot = std::make_shared<detail::Slot<T>>();
    if (!detail::enlist(slot))
        return fail(ende_text);
    post([slot, start = std::move(start)] {
        start([slot](Result<T> value) { slot->complete(std::move(value)); });
    });
    auto value = slot->wait();
    detail::discharge(slot.get());
    return value;
}

// Runs `work` on the main thread and answers its result; inline when already there.
template<class T>
Result<T> call(std::function<Result<T>()> work)
{
    if (is_current())
        return work();
    return await<T>([work = std::move(work)](Done<T> done) { done(work()); });
}

} // namespace quonda_ai_lib::platform::gtk::main_thread
