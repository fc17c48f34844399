// Serial command thread, elastic worker pool and the threads the application owns.
#include "runtime.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <exception>
#include <system_error>

namespace quonda_ai_lib {

// Runs posted tasks on one serial thread, on pooled workers or on threads of their own. The
// queues, the counters and `stopping_` are shared under `mutex_`. Each thread is counted in
// `running_` before it starts and uncounted in `thread_ended`, which is what `shutdown` waits for
// before it joins.
Runtime::Runtime()
{
    // `serial_loop` needs this lock before it can take a task, so `serial_` is assigned by the
    // time a task calls `on_serial_thread`.
    std::lock_guard lock(mutex_);
    ++running_;
    serial_ = std::thread([this] { serial_loop(); });
}

Runtime::~Runtime()
{
    shutdown();
}

void Runtime::post_serial(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        serial_queue_.push_back(std::move(task));
    }
    serial_wake_.notify_one();
}

void Runtime::spawn(Task task)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    worker_queue_.push_back(std::move(task));
    // Compares with the queue length, not with zero, because a notified worker still counts as
    // idle until it wakes. With one idle worker and one task already waiting, the new task makes
    // two, so another worker starts.
    if (idle_workers_ >= worker_queue_.size()) {
        worker_wake_.notify_one();
        return;
    }
    ++running_;
    workers_.emplace_back([this] { worker_loop(); });
}

bool Runtime::spawn_thread(Task task)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return false;
    try {
        ++running_;
        workers_.emplace_back([this, task = std::move(task)]() mutable {
            run_guarded(task);
            thread_ended();
        });
    } catch (std::system_error const&) {
        // No thread started, so nothing else would take this count back and `shutdown` would wait
        // for it.
        --running_;
        return false;
    }
    return true;
}

void Runtime::adopt(std::jthread thread)
{
    // Taken before the move, since `thread` no longer holds its stop state afterwards.
    auto stop = thread.get_stop_source();
    // `Task` is a `std::function` and needs a copyable callable; a `std::jthread` can only be
    // moved, so it is shared.
    auto owned = std::make_shared<std::jthread>(std::move(thread));
    {
        std::lock_guard lock(mutex_);
        if (!stopping_)
            adopted_.push_back(stop);
    }
    // NB: a thread of our own waits for it, so that `shutdown` counts it like every other thread.
    if (!spawn_thread([owned] { owned->join(); })) {
        stop.request_stop();
        // No thread could take over the wait, so the caller blocks here until the adopted thread
        // ends.
        owned->join();
    }
}

bool Runtime::on_serial_thread() const
{
    return std::this_thread::get_id() == serial_.get_id();
}

bool Runtime::shutdown(std::chrono::milliseconds limit)
{
    std::vector<std::stop_source> adopted;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        adopted.swap(adopted_);
    }
    // Stop callbacks run inside `request_stop`, so it is called without the lock; a callback that
    // posts work would otherwise deadlock.
    stop_.request_stop();
    for (auto& source : adopted)
        source.request_stop();
    serial_wake_.notify_all();
    worker_wake_.notify_all();

    // NB: a thread cannot join itself; a task of ours that asks for the end is left out of the wait.
    auto const self = std::this_thread::get_id();
    {
        std::unique_lock lock(mutex_);
        std::size_t const own = on_serial_thread()
                || std::ranges::any_of(workers_, [&](std::thread const& t) { return t.get_id() == self; })
            ? 1
            : 0;
        // On a timeout the threads stay in `workers_`, so a later call can wait for them again.
        if (!ended_.wait_for(lock, limit, [&] { return running_ <= own; }))
            return false;
    }

    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // After a completed shutdown `serial_` is no longer joinable and `workers_` is empty, so a
    // second call, such as the destructor's, finds nothing to join.
    if (serial_.joinable() && serial_.get_id() != self)
        serial_.join();
    for (auto& worker : workers) {
        if (worker.get_id() == self)
            worker.detach();
        else if (worker.joinable())
            worker.join();
    }
    return true;
}

void Runtime::run_guarded(Task& task)
{
    try {
        task();
    } catch (std::exception const& error) {
        std::fprintf(stderr, "Quonda.ai: a task threw: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Quonda.ai: a task threw\n");
    }
}

void Runtime::thread_ended()
{
    std::lock_guard lock(mutex_);
    --running_;
    ended_.notify_all();
}

void Runtime::serial_loop()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            serial_wake_.wait(lock, [this] { return stopping_ || !serial_queue_.empty(); });
            // Checks the queue, not `stopping_`, so tasks queued before the stop still run.
            if (serial_queue_.empty())
                break;
            task = std::move(serial_queue_.front());
            serial_queue_.pop_front();
        }
        run_guarded(task);
    }
    thread_ended();
}

void Runtime::worker_loop()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            ++idle_workers_;
            worker_wake_.wait(lock, [this] { return stopping_ || !worker_queue_.empty(); });
            --idle_workers_;
            if (worker_queue_.empty())
                break;
            task = std::move(worker_queue_.front());
            worker_queue_.pop_front();
        }
        // Runs without the lock, so a task may itself call `spawn` or `post_serial`.
        run_guarded(task);
    }
    thread_ended();
}

} // namespace quonda_ai_lib
