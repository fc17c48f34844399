// The command-table rows of the content tools.
#include "commands.hpp"

#include "content/figur/bilder.hpp"
#include "content/figur/paket.hpp"
#include "content/blick/blick.hpp"
#include "content/medien/import.hpp"
#include "content/medien/lesen.hpp"
#include "content/ordner/inseln.hpp"
#include "content/web/suche.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

// Builds the rows that make the content tools callable by name from the page. Each row joins a
// name and a mode to a function and says where its arguments come from: a JSON field, the
// application or the calling window. The functions do the checking and the work themselves;
// `command_table` appends these rows to those of the other subsystems.
std::vector<Command> content_commands()
{
    using S = std::string;
    // The sources must stand in the order of the function's parameters. The quoted JSON keys are
    // what the page sends and may differ from the C++ names, as "includeUi" does from
    // `include_ui`, so renaming a parameter must not change its key. `Mode::Async` keeps slow work
    // off the command thread: `capture_screen` sleeps 450 ms when it has hidden a window. Optional
    // fields are wrapped in `std::optional`. The rows are kept in alphabetical order.
    return {
        command("capture_screen", Mode::Async, blick::capture_screen, json_arg<bool>("includeUi"), app(), window()),
        command("figur_exportieren", Mode::Sync, figur::figur_exportieren, json_arg<S>("id"), json_arg<json>("beschreibung"), json_arg<S>("ziel"), app()),
        command("figur_importieren", Mode::Sync, figur::figur_importieren, json_arg<S>("quelle"), app()),
        command("figur_loeschen", Mode::Sync, figur::figur_loeschen, json_arg<S>("id"), app()),
        command("figur_ordner", Mode::Sync, figur::figur_ordner, json_arg<S>("id"), app()),
        command("figur_ordner_zeigen", Mode::Sync, figur::figur_ordner_zeigen, json_arg<S>("id"), app()),
        command("figur_pose_loeschen", Mode::Sync, figur::figur_pose_loeschen, json_arg<S>("id"), json_arg<S>("pose"), app()),
        command("figur_pose_speichern", Mode::Sync, figur::figur_pose_speichern, json_arg<S>("id"), json_arg<S>("pose"), json_arg<S>("base64Png"), app()),
        command("figur_varianten", Mode::Sync, figur::figur_varianten, json_arg<S>("id"), app()),
        command("figur_vorlage_speichern", Mode::Sync, figur::figur_vorlage_speichern, json_arg<S>("id"), json_arg<S>("base64Png"), app()),
        command("import_image", Mode::Sync, medien::import_image, json_arg<S>("nodeId"), json_arg<S>("src"), app()),
        command("import_image_bytes", Mode::Sync, medien::import_image_bytes, json_arg<S>("nodeId"), json_arg<S>("base64Png"), app()),
        command("import_media", Mode::Sync, medien::import_media, json_arg<S>("nodeId"), json_arg<S>("src"), app()),
        command("keep_screenshot", Mode::Sync, blick::keep_screenshot, json_arg<S>("path"), app()),
        command("ordner_inseln", Mode::Async, ordner::ordner_inseln, json_arg<S>("pfad"), app()),
        command("read_image_base64", Mode::Sync, medien::read_image_base64, json_arg<S>("path")),
        command("read_pdf_text", Mode::Sync, medien::read_pdf_text, json_arg<S>("path")),
        command("web_suche", Mode::Async, web::web_suche, json_arg<S>("anbieter"), json_arg<S>("begriff"), json_arg<std::optional<S>>("instanz"), json_arg<std::optional<S>>("schluessel")),
    };
}

} // namespace quonda_ai_lib
