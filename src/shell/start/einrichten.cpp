// The setup step.
#include "einrichten.hpp"

#include "content/tmp_captures.hpp"
#include "desktop/mini/faden.hpp"
#include "shell/overlay/cursor_watch.hpp"
#include "shell/tray/tray.hpp"
#include "vault/profil/profil.hpp"

#include <system_error>

namespace quonda_ai_lib::start {

// Runs the setup steps in a fixed order, ending at the first failure, and hands the two threads it
// starts to the runtime.
Result<void> einrichten(App& app)
{
    (void)profil::aktive_db_url(app);
    wipe_tmp_captures(app);
    TRY(tray_einrichten(app));
    try {
        app.runtime().adopt(spawn_cursor_watch(app));
        app.runtime().adopt(mini::spawn(app));
    } catch (std::system_error const& fehler) {
        // A thread that can't be started is reported by exception, turned into a failed result
        // here.
        return fail(fehler.what());
    }
    return {};
}

} // namespace quonda_ai_lib::start
