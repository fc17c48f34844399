// The application shell's rows of the command table.
#include "commands.hpp"

#include "shell/overlay/hit_box.hpp"

#include <string>

namespace quonda_ai_lib {

std::vector<Command> shell_commands()
{
    using S = std::string;
    return {
        command("clear_hit_box", Mode::Sync, clear_hit_box, managed<HitBox>()),
        not_built("copy_file", Mode::Sync, json_arg<S>("src"), json_arg<S>("dest")),
        command("cursor_pos", Mode::Sync, cursor_pos, app()),
        not_built("discard_file", Mode::Sync, json_arg<S>("path")),
        not_built("open_app_folder", Mode::Sync, app()),
        not_built("open_url", Mode::Sync, json_arg<S>("url")),
        not_built("protokoll_schreiben", Mode::Sync, json_arg<S>("zeile"), app()),
        not_built("quonda_datenorte", Mode::Sync, app()),
        not_built("quonda_entfernen", Mode::Sync, json_arg<std::vector<S>>("pfade"), app()),
        not_built("reveal_in_finder", Mode::Sync, json_arg<S>("path")),
        command("set_hit_box", Mode::Sync, set_hit_box, managed<HitBox>(), json_arg<double>("x1"),
            json_arg<double>("y1"), json_arg<double>("x2"), json_arg<double>("y2")),
        not_built("system_info", Mode::Sync),
        not_built("system_ram_gb", Mode::Sync),
        not_built("vordergrund_menue", Mode::Sync, json_arg<bool>("an"), app()),
        not_built("vordergrund_setzen", Mode::Sync, json_arg<bool>("an"), app()),
        not_built("write_text_file", Mode::Sync, json_arg<S>("path"), json_arg<S>("content")),
    };
}

} // namespace quonda_ai_lib
