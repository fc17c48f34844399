// The schemes' threads.
#include "scheme_pool.hpp"

namespace quonda_ai_lib::platform::gtk {

// Worker threads share one queue under one mutex: `run` appends a job and wakes one worker, which
// takes the oldest and runs it unlocked. The destructor sets the stop flag, wakes all workers and
// joins them.
SchemePool::SchemePool(std::size_t threads)
{
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] {
            for (;;) {
                std::function<void()> work;
                {
                    std::unique_lock lock(mutex_);
                    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                    // An empty queue after the wait means stopping, so workers leave only once the
                    // queue has drained.
                    if (queue_.empty())
                        return;
                    work = std::move(queue_.front());
                    queue_.pop_front();
                }
                work();
            }
        });
    }
}

SchemePool::~SchemePool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        thread.join();
}

void SchemePool::run(std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

} // namespace quonda_ai_lib::platform::gtk
