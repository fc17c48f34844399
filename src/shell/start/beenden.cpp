// Stopping the Studio backend at exit.
#include "beenden.hpp"

#include "studio/studio_lauf.hpp"
#include "studio/studio_proc.hpp"

namespace quonda_ai_lib::start {

void beim_beenden(App& app)
{
    // A watcher adopted from a running job would otherwise keep its socket to the backend open.
    studio::beobachter_beenden();
    auto* proc = app.state().try_get<StudioProc>();
    if (proc == nullptr)
        return;
    std::optional<process::Child> child;
    {
        std::lock_guard lock(proc->mutex);
        child.swap(proc->child);
        if (child)
            (void)child->kill();
    }
    // NB: dropping the child reaps it (it is dead by now), outside the lock.
}

} // namespace quonda_ai_lib::start
