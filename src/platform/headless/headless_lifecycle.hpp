// A headless lifecycle: records the requests to end or restart the application and keeps running.
#pragma once

#include "platform/lifecycle.hpp"

#include <mutex>
#include <vector>

namespace quonda_ai_lib::platform::headless {

class HeadlessLifecycle final : public Lifecycle {
public:
    void exit(int code) override
    {
        std::lock_guard lock(mutex_);
        exits_.push_back(code);
    }

    void restart() override
    {
        std::lock_guard lock(mutex_);
        ++restarts_;
    }

    std::vector<int> exits() const
    {
        std::lock_guard lock(mutex_);
        return exits_;
    }

    int restarts() const
    {
        std::lock_guard lock(mutex_);
        return restarts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> exits_;
    int restarts_ = 0;
};

} // namespace quonda_ai_lib::platform::headless
