// The runtime: one serial thread on which synchronous commands run in arrival order, and an elastic worker
// pool for asynchronous commands and blocking work, so that any number of long tasks can run at once. It
// owns every thread the application starts for its life (the pool, adopted threads such as the cursor
// watcher, plain threads for long installs), so that the end of the application can stop and join them all.
//
//   1. A task that throws is logged to standard error; the thread goes on with the next task.
//   2. `shutdown` refuses new work, requests the stop (the stop token, the adopted threads' own tokens),
//      lets queued tasks finish and joins every thread; it gives up after its time limit and says so.
//   3. Long work checks `stop_requested()` at its next step, or registers a `std::stop_callback` on
//      `stop_token()` that cancels what it waits for (a transfer, a socket).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace quonda_ai_lib {

using Task = std::function<void()>;

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(Runtime const&) = delete;
    Runtime& operator=(Runtime const&) = delete;

    // Runs `task` on the serial command thread after everything posted before it.
    void post_serial(Task task);

    // Runs `task` on a worker; a new worker is started whenever none is idle.
    void spawn(Task task);

    // Runs `task` on a thread of its own that `shutdown` joins; false once the runtime is stopping or when
    // no thread can be started.
    bool spawn_thread(Task task);

    // Takes over a running thread (one that ends when its stop token is requested) for `shutdown` to stop
    // and join.
    void adopt(std::jthread thread);

    // Whether the caller is the serial command thread.
    bool on_serial_thread() const;

    // Requested once the application is ending.
    std::stop_token stop_token() const { return stop_.get_token(); }
    bool stop_requested() const { return stop_.stop_requested(); }

    // Stops accepting work, requests the stop, lets queued tasks finish and joins every thread. Answers
    // false when some thread was still running after `limit`; those threads are left running.
    bool shutdown(std::chrono::milliseconds limit = std::chrono::hours(24));

private:
    void serial_loop();
    void worker_loop();
    void run_guarded(Task& task);
    void thread_ended();

    std::mutex mutex_;
    std::condition_variable serial_wake_;
    std::condition_variable worker_wake_;
    std::condition_variable ended_;
    std::deque<Task> serial_queue_;
    std::deque<Task> worker_queue_;
    std::size_t idle_workers_ = 0;
    std::size_t running_ = 0; // pool and own threads that have not ended yet
    bool stopping_ = false;
    std::stop_source stop_;
    std::thread serial_;
    std::vector<std::thread> workers_;
    std::vector<std::stop_source> adopted_;
};

} // namespace quonda_ai_lib
