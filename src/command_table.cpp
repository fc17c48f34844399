// Composes the subsystems' rows into the one table, and registers the managed state.
#include "command_table.hpp"

#include "content/commands.hpp"
#include "desktop/commands.hpp"
#include "desktop/mini/mini.hpp"
#include "engines/commands.hpp"
#include "engines/whisper/whisper_ctx.hpp"
#include "generation/commands.hpp"
#include "shell/assets/asset_scope.hpp"
#include "shell/commands.hpp"
#include "shell/geheimnis.hpp"
#include "shell/http/commands.hpp"
#include "shell/http/request_table.hpp"
#include "shell/overlay/hit_box.hpp"
#include "shell/plugins/commands.hpp"
#include "shell/schema/migrationen.hpp"
#include "shell/update/aktualisierer.hpp"
#include "studio/commands.hpp"
#include "studio/studio_proc.hpp"
#include "vault/commands.hpp"
#include "vault/tresor/tresor.hpp"

namespace quonda_ai_lib {

// Joins the separate command lists of the subsystems into flat tables and fills the application's
// state container at start-up. The smaller table holds the application's own commands; the larger
// one begins with it and appends the secret, framework and HTTP rows, so a row added to a
// subsystem's list turns up in both. Nothing here checks for two rows of the same name.
std::vector<Command> command_table()
{
    std::vector<Command> table;
    for (auto part : { shell_commands(), vault_commands(), studio_commands(), engines_commands(),
             generation_commands(), desktop_commands(), content_commands() }) {
        // The braced list hands out const elements, so `auto part` is a copy of each list; its
        // rows can then be moved on without copying them a second time.
        for (auto& row : part)
            table.push_back(std::move(row));
    }
    return table;
}

std::vector<Command> dispatcher_table()
{
    std::vector<Command> table = command_table();
    for (auto part : { geheimnis_commands(), framework_commands(), http_commands() }) {
        for (auto& row : part)
            table.push_back(std::move(row));
    }
    return table;
}

void manage_state(App& app)
{
    app.state().manage<tresor::Tresor>(schema::migrationen());
    app.state().manage<StudioProc>();
    app.state().manage<HitBox>();
    app.state().manage<mini::Mini>();
    app.state().manage<WhisperCtx>();
    app.state().manage<http_plugin::RequestTable>();
    app.state().manage<update::Angebote>();
    // The pages' file access: the start scope below the data folder, widened later by the folder map.
    app.state().manage<assets::AssetScope>(app.paths().data_dir().value_or(std::filesystem::path {}));
}

} // namespace quonda_ai_lib
