// The runtime: one serial thread on which synchronous commands run in arrival order, and an elastic worker
// pool for asynchronous commands and blocking work, so that any number of long tasks can run at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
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

    // Whether the caller is the serial command thread.
    bool on_serial_thread() const;

    // Stops accepting work, lets queued tasks finish and joins every thread.
    void shutdown();

private:
    void serial_loop();
    void worker_loop();

    std::mutex mutex_;
    std::condition_variable serial_wake_;
    std::condition_variable worker_wake_;
    std::deque<Task> serial_queue_;
    std::deque<Task> worker_queue_;
    std::size_t idle_workers_ = 0;
    bool stopping_ = false;
    std::thread serial_;
    std::vector<std::thread> workers_;
};

} // namespace quonda_ai_lib
