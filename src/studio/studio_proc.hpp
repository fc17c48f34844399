// `StudioProc`, managed state: the running Studio backend's child process, if any.
//
// Whoever starts the backend puts its child in here; the application's exit takes it out and kills it.
// The mutex is held only to put a child in or take it out (and kill it), never across a wait.
#pragma once

#include "core/child_process.hpp"

#include <mutex>
#include <optional>

namespace quonda_ai_lib {

struct StudioProc {
    std::mutex mutex;
    std::optional<process::Child> child;
};

} // namespace quonda_ai_lib
