// Queues calls on the command thread, answers unknown names, and refuses what the window may not call.
#include "bridge.hpp"

#include "shell/bridge/acl.hpp"

#include <memory>

namespace quonda_ai_lib {

void Bridge::submit(Call call)
{
    auto owned = std::make_shared<Call>(std::move(call));
    app_.runtime().post_serial([this, owned] {
        // NB: the name first, then the window: an unknown name reads the same to every window.
        if (dispatcher_.find(owned->name) == nullptr) {
            owned->resolve(fail(format_text("Command {} not found", { owned->name })));
            return;
        }
        if (!acl::allowed(owned->name, owned->window.label)) {
            owned->resolve(fail(acl::refused(owned->name)));
            return;
        }
        (void)dispatcher_.dispatch(app_, *owned);
    });
}

ordered_json antwort_nachricht(std::uint64_t id, Answer answer)
{
    ordered_json reply;
    reply["id"] = id;
    if (answer)
        reply["ok"] = std::move(*answer);
    else
        reply["err"] = std::move(answer).error();
    return reply;
}

} // namespace quonda_ai_lib
