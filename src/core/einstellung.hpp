// A process-wide settings value: read as a copy, replaced as a whole (tests point it at their fakes), behind
// a mutex. One value per type, made on first use.
#pragma once

#include <mutex>
#include <utility>

namespace quonda_ai_lib {

template <typename T>
class Einstellung {
public:
    T lesen() const
    {
        std::lock_guard lock(mutex_);
        return wert_;
    }

    void setzen(T wert)
    {
        std::lock_guard lock(mutex_);
        wert_ = std::move(wert);
    }

private:
    mutable std::mutex mutex_;
    T wert_ {};
};

template <typename T>
Einstellung<T>& einstellung()
{
    static Einstellung<T> wert;
    return wert;
}

} // namespace quonda_ai_lib
