// The application shell's rows of the command table.
#include "commands.hpp"

#include "shell/dateien.hpp"
#include "shell/datenorte.hpp"
#include "shell/oeffnen.hpp"
#include "shell/overlay/hit_box.hpp"
#include "shell/overlay/klick_flaechen.hpp"
#include "shell/protokoll.hpp"
#include "shell/system_info.hpp"
#include "shell/tray/vordergrund.hpp"

#include <string>

namespace quonda_ai_lib {

// Builds the shell's rows, each tying a command name to a body and to the sources of its
// parameters. Nothing runs here: the dispatcher later finds a row by name, and the row takes its
// arguments from the call and passes them to the body. As every row is Sync, a body occupies the
// dispatching thread until it returns. Names must stay unique across the dispatcher's whole table.
std::vector<Command> shell_commands()
{
    using S = std::string;
    // The parameters after the body must follow its signature in order, as discard_file shows with
    // path, then App. Names and keys are kept as views, so they need storage that outlives the
    // table, as literals have.
    return {
        command("clear_hit_box", Mode::Sync, clear_hit_box, managed<HitBox>()),
        command("copy_file", Mode::Sync, copy_file, json_arg<S>("src"), json_arg<S>("dest")),
        command("cursor_pos", Mode::Sync, cursor_pos, app()),
        command("discard_file", Mode::Sync, discard_file, json_arg<S>("path"), app()),
        command("fenster_klickflaechen", Mode::Sync, fenster_klickflaechen,
            json_arg<std::optional<std::vector<platform::Flaeche>>>("flaechen"), window(), app()),
        command("open_app_folder", Mode::Sync, open_app_folder, app()),
        command("open_url", Mode::Sync, open_url, json_arg<S>("url"), app()),
        command("protokoll_schreiben", Mode::Sync, protokoll_schreiben, json_arg<S>("zeile"), app()),
        command("quonda_datenorte", Mode::Sync, quonda_datenorte, app()),
        command("quonda_entfernen", Mode::Sync, quonda_entfernen, json_arg<std::vector<S>>("pfade"), app()),
        command("reveal_in_finder", Mode::Sync, reveal_in_finder, json_arg<S>("path"), app()),
        command("set_hit_box", Mode::Sync, set_hit_box, managed<HitBox>(), json_arg<double>("x1"),
            json_arg<double>("y1"), json_arg<double>("x2"), json_arg<double>("y2")),
        command("system_info", Mode::Sync, system_info),
        command("system_ram_gb", Mode::Sync, system_ram_gb),
        command("vordergrund_menue", Mode::Sync, vordergrund_menue, json_arg<bool>("an"), app()),
        command("vordergrund_setzen", Mode::Sync, vordergrund_setzen, json_arg<bool>("an"), app()),
        command("write_text_file", Mode::Sync, write_text_file, json_arg<S>("path"), json_arg<S>("content")),
    };
}

} // namespace quonda_ai_lib
