// The command-table rows of the vault and the profiles.
#include "commands.hpp"

#include "vault/profil/profil.hpp"
#include "vault/tresor/laden.hpp"
#include "vault/tresor/sql.hpp"
#include "vault/tresor/status.hpp"
#include "vault/tresor/tresor.hpp"
#include "vault/tresor/umschalten.hpp"
#include "vault/tresor/wiederherstellen.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

// Builds the table that ties each command name to its handler, its mode and the sources of its
// arguments. A `json_arg` names the key its value is read from, so renaming a key or a command
// here changes what callers must send. `app()` and `managed` arguments come from the application
// instead of the caller.
std::vector<Command> vault_commands()
{
    using S = std::string;
    // Rows are sorted by command name. Those that take the managed `Tresor` are exactly the
    // `Mode::Async` ones; the profile commands, "tresor_status" and "tresor_vorbereiten" do
    // without it and run as `Mode::Sync`. The "values" of "sql_execute" and "sql_select" stay raw
    // `json`, so one list can mix strings, numbers and null.
    return {
        command("profil_db_url", Mode::Sync, profil::profil_db_url, app()),
        command("profil_liste", Mode::Sync, profil::profil_liste, app()),
        command("profil_loeschen", Mode::Sync, profil::profil_loeschen, json_arg<S>("id"), app()),
        command("profil_neu", Mode::Sync, profil::profil_neu, json_arg<S>("name"), app()),
        command("profil_umbenennen", Mode::Sync, profil::profil_umbenennen, json_arg<S>("id"), json_arg<S>("name"), app()),
        command("profil_wechseln", Mode::Sync, profil::profil_wechseln, json_arg<S>("id"), app()),
        command("sql_execute", Mode::Async, tresor::sql_execute, json_arg<S>("db"), json_arg<S>("query"),
            json_arg<std::vector<json>>("values"), managed<tresor::Tresor>()),
        command("sql_laden", Mode::Async, tresor::sql_laden, json_arg<S>("db"), app(), managed<tresor::Tresor>()),
        command("sql_select", Mode::Async, tresor::sql_select, json_arg<S>("db"), json_arg<S>("query"),
            json_arg<std::vector<json>>("values"), managed<tresor::Tresor>()),
        command("tresor_ausschalten", Mode::Async, tresor::tresor_ausschalten, json_arg<S>("db"), app(),
            managed<tresor::Tresor>()),
        command("tresor_einschalten", Mode::Async, tresor::tresor_einschalten, json_arg<S>("db"),
            json_arg<S>("bestaetigung"), app(), managed<tresor::Tresor>()),
        command("tresor_status", Mode::Sync, tresor::tresor_status, json_arg<S>("db"), app()),
        command("tresor_vorbereiten", Mode::Sync, tresor::tresor_vorbereiten, json_arg<S>("db"), app()),
        command("tresor_wiederherstellen", Mode::Async, tresor::tresor_wiederherstellen, json_arg<S>("db"),
            json_arg<S>("text"), app(), managed<tresor::Tresor>()),
    };
}

} // namespace quonda_ai_lib
