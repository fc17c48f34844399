// The command-table rows of the desktop companion, the selection shortcut and the phone sync.
#include "commands.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

std::vector<Command> desktop_commands()
{
    using S = std::string;
    return {
        not_built("mini_beistand", Mode::Sync, json_arg<bool>("an"), app()),
        not_built("mini_fangen", Mode::Sync, app()),
        not_built("mini_fest", Mode::Sync, json_arg<bool>("an"), app()),
        not_built("mini_gross", Mode::Sync, app()),
        not_built("mini_loslassen", Mode::Sync, app()),
        not_built("mini_platz", Mode::Sync, json_arg<std::optional<double>>("breite"), json_arg<std::optional<double>>("hoehe"), app()),
        not_built("mini_setzen", Mode::Sync, json_arg<std::optional<bool>>("an"), json_arg<std::optional<S>>("figur"), json_arg<std::optional<double>>("abstand"), json_arg<std::optional<double>>("groesse"), json_arg<std::optional<double>>("fangen"), json_arg<std::optional<double>>("flink"), json_arg<std::optional<bool>>("heimplatz"), app()),
        not_built("mini_werte", Mode::Sync, app()),
        not_built("mini_ziehen", Mode::Sync, app()),
        not_built("strahl_an", Mode::Sync, json_arg<bool>("an"), app()),
        not_built("sync_antwort", Mode::Sync, json_arg<std::uint64_t>("id"), json_arg<S>("body")),
        not_built("sync_ip", Mode::Sync),
        not_built("sync_kabel_ip", Mode::Sync),
        not_built("sync_start", Mode::Sync, json_arg<S>("tokenNeu"), json_arg<bool>("nurKabel"), app()),
        not_built("sync_stop", Mode::Sync),
    };
}

} // namespace quonda_ai_lib
