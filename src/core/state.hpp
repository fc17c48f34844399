// The managed-state registry: one instance per type, registered at start-up and handed to command bodies.
//
// Registering a type twice or asking for one that was never registered is a programming error and aborts;
// `try_manage` is for the one optional registration that may fail quietly.
#pragma once

#include "result.hpp"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <unordered_map>

namespace quonda_ai_lib {

class StateRegistry {
public:
    template<class T, class... Args>
    T& manage(Args&&... args)
    {
        T* added = try_manage<T>(std::forward<Args>(args)...);
        MUST(added != nullptr);
        return *added;
    }

    // Returns null when the type is registered already.
    template<class T, class... Args>
    T* try_manage(Args&&... args)
    {
        std::unique_lock lock(mutex_);
        auto [it, inserted] = entries_.try_emplace(std::type_index(typeid(T)));
        if (!inserted)
            return nullptr;
        auto instance = std::make_shared<T>(std::forward<Args>(args)...);
        it->second = instance;
        return instance.get();
    }

    template<class T>
    T& get() const
    {
        T* found = try_get<T>();
        MUST(found != nullptr);
        return *found;
    }

    template<class T>
    T* try_get() const
    {
        std::shared_lock lock(mutex_);
        auto it = entries_.find(std::type_index(typeid(T)));
        if (it == entries_.end() || !it->second)
            return nullptr;
        return static_cast<T*>(it->second.get());
    }

private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

} // namespace quonda_ai_lib
