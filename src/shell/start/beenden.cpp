// Stopping the Studio backend, the runtime's threads and the databases at exit.
#include "beenden.hpp"

#include "shell/http/request_table.hpp"
#include "studio/studio_lauf.hpp"
#include "studio/studio_proc.hpp"
#include "vault/tresor/tresor.hpp"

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

bool beenden(App& app, std::chrono::milliseconds frist)
{
    beim_beenden(app);
    if (auto* anfragen = app.state().try_get<http_plugin::RequestTable>())
        anfragen->stop_all();
    if (!app.runtime().shutdown(frist))
        return false;
    if (auto* tresor = app.state().try_get<tresor::Tresor>()) {
        for (auto const& pool : tresor->alle_zurueckziehen())
            pool.schliessen();
    }
    return true;
}

} // namespace quonda_ai_lib::start
