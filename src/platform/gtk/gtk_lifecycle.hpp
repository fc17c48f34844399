// The application's end on GTK: `exit` and `restart` ask the main loop to stop; `GtkPlatform::run` then
// answers how it ended, and start-up acts on it (the exit hook, then a new instance for a restart). The
// termination signals ask for the same end.
#pragma once

#include "platform/lifecycle.hpp"

#include <atomic>
#include <vector>

namespace quonda_ai_lib::platform::gtk {

struct Ende {
    int code = 0;
    bool neustart = false;
};

class GtkLifecycle final : public Lifecycle {
public:
    GtkLifecycle() = default;
    ~GtkLifecycle() override;
    GtkLifecycle(GtkLifecycle const&) = delete;
    GtkLifecycle& operator=(GtkLifecycle const&) = delete;

    void exit(int code) override;
    void restart() override;

    // SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C) end the application like the tray's "quit":
    // with code 0, through the main loop, so that the exit hook runs. On the main thread, once.
    void signale_verbinden();

    // On the main thread, once the loop has stopped.
    Ende ende() const { return { code_.load(), neustart_.load() }; }
    // Whether an end has been asked for (the loop must not start, or stops).
    bool angefordert() const { return angefordert_.load(); }

private:
    std::atomic<bool> angefordert_ { false };
    std::atomic<int> code_ { 0 };
    std::atomic<bool> neustart_ { false };
    std::vector<unsigned> signalquellen_;
};

} // namespace quonda_ai_lib::platform::gtk
