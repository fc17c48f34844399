// The page's open HTTP requests by request id (`rid`). A request belongs to the window that made it: another
// window neither sees nor cancels it.
#pragma once

#include "shell/http/transfer.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace quonda_ai_lib::http_plugin {

class RequestTable {
public:
    explicit RequestTable(TransferSettings settings = {})
        : settings_(settings)
    {
    }

    // Files a prepared request under a new id; ids are never reused.
    std::uint64_t add(std::string window, Request request);

    // The window's request with that id; null when it has none.
    std::shared_ptr<Transfer> find(std::string_view window, std::uint64_t rid) const;

    // Removes the window's request with that id and returns it, stopped; null when it has none. The transfer
    // is freed when the last caller still waiting on it lets go.
    std::shared_ptr<Transfer> forget(std::string_view window, std::uint64_t rid);

    std::size_t size() const;

    // At the end of the application: every request is removed and stopped, so that callers waiting on one
    // are answered and the transfer threads end (each joins as its last holder lets go).
    void stop_all();

private:
    struct Entry {
        std::string window;
        std::shared_ptr<Transfer> transfer;
    };

    TransferSettings const settings_;
    mutable std::mutex mutex_;
    std::uint64_t next_rid_ = 1;
    std::map<std::uint64_t, Entry> entries_;
};

} // namespace quonda_ai_lib::http_plugin
