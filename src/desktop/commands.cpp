// The command-table rows of the desktop companion, the selection shortcut and the phone sync.
#include "commands.hpp"

#include "desktop/strahl/strahl.hpp"
#include "desktop/mini/befehle.hpp"
#include "desktop/sync/adressen.hpp"
#include "desktop/sync/server.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

// Builds the table that makes functions of `mini`, `strahl` and `sync` callable by name. A row
// holds the name, the mode, the handler and then the sources of its arguments: `app()` for the
// application, `json_arg` for a JSON value under the given key. The two lambdas turn the plain
// values of `sync_ip` and `kabel_ip_finden` into a `Result`. The function keeps no state and
// builds the list anew on each call.
std::vector<Command> desktop_commands()
{
    using S = std::string;
    // The sources stand in the order of the handler's parameters, not of the keys. In
    // `mini_setzen` four neighbours share the type `std::optional<double>`, so swapping two of
    // them still compiles and stores values in the wrong setting.
    return {
        command("mini_beistand", Mode::Sync, mini::mini_beistand, app(), json_arg<bool>("an")),
        command("mini_fangen", Mode::Sync, mini::mini_fangen, app()),
        command("mini_fest", Mode::Sync, mini::mini_fest, app(), json_arg<bool>("an")),
        command("mini_gross", Mode::Sync, mini::mini_gross, app()),
        command("mini_loslassen", Mode::Sync, mini::mini_loslassen, app()),
        command("mini_platz", Mode::Sync, mini::mini_platz, app(), json_arg<std::optional<double>>("breite"), json_arg<std::optional<double>>("hoehe")),
        command("mini_setzen", Mode::Sync, mini::mini_setzen, app(), json_arg<std::optional<bool>>("an"), json_arg<std::optional<S>>("figur"), json_arg<std::optional<double>>("abstand"), json_arg<std::optional<double>>("groesse"), json_arg<std::optional<double>>("fangen"), json_arg<std::optional<double>>("flink"), json_arg<std::optional<bool>>("heimplatz")),
        command("mini_werte", Mode::Sync, mini::mini_werte, app()),
        command("mini_ziehen", Mode::Sync, mini::mini_ziehen, app()),
        command("strahl_an", Mode::Sync, strahl::strahl_an, json_arg<bool>("an"), app()),
        command("sync_antwort", Mode::Sync, sync::sync_antwort, json_arg<std::uint64_t>("id"), json_arg<S>("body"), app()),
        command("sync_ip", Mode::Sync, [] { return Result<S>(sync::sync_ip()); }),
        command("sync_kabel_ip", Mode::Sync, [] { return Result<std::optional<S>>(sync::kabel_ip_finden()); }),
        command("sync_start", Mode::Sync, sync::sync_start, json_arg<S>("tokenNeu"), json_arg<bool>("nurKabel"), app()),
        command("sync_stop", Mode::Sync, sync::sync_stop, app()),
    };
}

} // namespace quonda_ai_lib
