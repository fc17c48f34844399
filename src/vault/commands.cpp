// The command-table rows of the vault and the profiles.
#include "commands.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

std::vector<Command> vault_commands()
{
    using S = std::string;
    return {
        not_built("profil_db_url", Mode::Sync, app()),
        not_built("profil_liste", Mode::Sync, app()),
        not_built("profil_loeschen", Mode::Sync, json_arg<S>("id"), app()),
        not_built("profil_neu", Mode::Sync, json_arg<S>("name"), app()),
        not_built("profil_umbenennen", Mode::Sync, json_arg<S>("id"), json_arg<S>("name"), app()),
        not_built("profil_wechseln", Mode::Sync, json_arg<S>("id"), app()),
        not_built("sql_execute", Mode::Async, json_arg<S>("db"), json_arg<S>("query"), json_arg<std::vector<json>>("values")),
        not_built("sql_laden", Mode::Async, json_arg<S>("db"), app()),
        not_built("sql_select", Mode::Async, json_arg<S>("db"), json_arg<S>("query"), json_arg<std::vector<json>>("values")),
        not_built("tresor_ausschalten", Mode::Async, json_arg<S>("db"), app()),
        not_built("tresor_einschalten", Mode::Async, json_arg<S>("db"), json_arg<S>("bestaetigung"), app()),
        not_built("tresor_status", Mode::Sync, json_arg<S>("db"), app()),
        not_built("tresor_vorbereiten", Mode::Sync, json_arg<S>("db"), app()),
        not_built("tresor_wiederherstellen", Mode::Async, json_arg<S>("db"), json_arg<S>("text"), app()),
    };
}

} // namespace quonda_ai_lib
