// A few threads that answer the schemes' requests (decompressing pages, reading files), so that a page that
// asks for hundreds of animation frames at once neither blocks the main thread nor starts a thread for each.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quonda_ai_lib::platform::gtk {

class SchemePool {
public:
    explicit SchemePool(std::size_t threads);
    // Lets the queued work finish, then joins the threads.
    ~SchemePool();
    SchemePool(SchemePool const&) = delete;
    SchemePool& operator=(SchemePool const&) = delete;

    void run(std::function<void()> work);

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace quonda_ai_lib::platform::gtk
