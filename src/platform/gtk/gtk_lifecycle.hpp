// The application's end on GTK: `exit` and `restart` ask the main loop to stop; `GtkPlatform::run` then
// answers how it ended, and start-up acts on it (the exit hook, then a new instance for a restart).
#pragma once

#include "platform/lifecycle.hpp"

#include <atomic>

namespace quonda_ai_lib::platform::gtk {

struct Ende {
    int code = 0;
    bool neustart = false;
};

class GtkLifecycle final : public Lifecycle {
public:
    void exit(int code) override;
    void restart() override;

    // On the main thread, once the loop has stopped.
    Ende ende() const { return { code_.load(), neustart_.load() }; }
    // Whether an end has been asked for (the loop must not start, or stops).
    bool angefordert() const { return angefordert_.load(); }

private:
    std::atomic<bool> angefordert_ { false };
    std::atomic<int> code_ { 0 };
    std::atomic<bool> neustart_ { false };
};

} // namespace quonda_ai_lib::platform::gtk
