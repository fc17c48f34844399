// The transport-independent half of the bridge: a call from any transport is queued on the serial command
// thread, answered "Command {} not found" when no row has its name and "Command {} not allowed by ACL" when
// its window may not call it (acl.hpp), and handed to the dispatcher otherwise.
#pragma once

#include "shell/bridge/dispatcher.hpp"

namespace quonda_ai_lib {

class Bridge {
public:
    Bridge(App& app, Dispatcher const& dispatcher)
        : app_(app)
        , dispatcher_(dispatcher)
    {
    }

    // Returns at once; `call.resolve` runs later on the command thread or a worker.
    void submit(Call call);

private:
    App& app_;
    Dispatcher const& dispatcher_;
};

// The message a transport sends back for call `id`: {"id", "ok"} with the answer, or {"id", "err"} with the error.
ordered_json antwort_nachricht(std::uint64_t id, Answer answer);

} // namespace quonda_ai_lib
