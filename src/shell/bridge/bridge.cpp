// Queues calls on the command thread and answers unknown names.
#include "bridge.hpp"

#include <memory>

namespace quonda_ai_lib {

void Bridge::submit(Call call)
{
    auto owned = std::make_shared<Call>(std::move(call));
    app_.runtime().post_serial([this, owned] {
        if (!dispatcher_.dispatch(app_, *owned))
            owned->resolve(fail(format_text("Command {} not found", { owned->name })));
    });
}

} // namespace quonda_ai_lib
