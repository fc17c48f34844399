// The request table.
#include "request_table.hpp"

namespace quonda_ai_lib::http_plugin {

// Keeps transfers in a map by rid, together with the window that owns them, shared between threads
// under `mutex_`. `add` files one, `find` lends it out, `forget` and `stop_all` take it out and
// stop it. The lock covers just the map: stopping and freeing happen outside it, since freeing a
// transfer joins its thread.
std::uint64_t RequestTable::add(std::string window, Request request)
{
    auto transfer = std::make_shared<Transfer>(std::move(request), settings_);
    std::lock_guard lock(mutex_);
    auto rid = next_rid_++;
    entries_.emplace(rid, Entry { std::move(window), std::move(transfer) });
    return rid;
}

std::shared_ptr<Transfer> RequestTable::find(std::string_view window, std::uint64_t rid) const
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(rid);
    if (it == entries_.end() || it->second.window != window)
        return nullptr;
    return it->second.transfer;
}

std::shared_ptr<Transfer> RequestTable::forget(std::string_view window, std::uint64_t rid)
{
    std::shared_ptr<Transfer> transfer;
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(rid);
        if (it == entries_.end() || it->second.window != window)
            return nullptr;
        transfer = std::move(it->second.transfer);
        entries_.erase(it);
    }
    transfer->stop();
    return transfer;
}

void RequestTable::stop_all()
{
    std::map<std::uint64_t, Entry> entries;
    {
        std::lock_guard lock(mutex_);
        // Emptying the map first lets other calls go on while the transfers stop; `entries`
        // releases them when it leaves scope.
        entries.swap(entries_);
    }
    for (auto& [_, entry] : entries)
        entry.transfer->stop();
}

std::size_t RequestTable::size() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace quonda_ai_lib::http_plugin
