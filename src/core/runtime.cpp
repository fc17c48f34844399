// Serial command thread and elastic worker pool.
#include "runtime.hpp"

namespace quonda_ai_lib {

Runtime::Runtime()
    : serial_([this] { serial_loop(); })
{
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
    if (idle_workers_ >= worker_queue_.size()) {
        worker_wake_.notify_one();
        return;
    }
    workers_.emplace_back([this] { worker_loop(); });
}

bool Runtime::on_serial_thread() const
{
    return std::this_thread::get_id() == serial_.get_id();
}

void Runtime::shutdown()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !serial_.joinable())
            return;
        stopping_ = true;
    }
    serial_wake_.notify_all();
    worker_wake_.notify_all();
    if (serial_.joinable() && !on_serial_thread())
        serial_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else if (worker.joinable())
            worker.join();
    }
}

void Runtime::serial_loop()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            serial_wake_.wait(lock, [this] { return stopping_ || !serial_queue_.empty(); });
            if (serial_queue_.empty())
                return;
            task = std::move(serial_queue_.front());
            serial_queue_.pop_front();
        }
        task();
    }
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
                return;
            task = std::move(worker_queue_.front());
            worker_queue_.pop_front();
        }
        task();
    }
}

} // namespace quonda_ai_lib
