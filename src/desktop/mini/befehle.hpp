// The companion's nine commands: its settings, the window's room, holding fast, the requests to carry, let go
// and catch, switching on beside the main window, and turning back into the main character.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib::mini {

// Stores what is given (clamped), resizes the window when `abstand` or `groesse` is given, then switches the
// companion on or off when `an` is given (hiding "dancer").
Result<void> mini_setzen(App& app, std::optional<bool> an, std::optional<std::string> figur, std::optional<double> abstand,
    std::optional<double> groesse, std::optional<double> fangen, std::optional<double> flink,
    std::optional<bool> heimplatz);
// {"abstand", "groesse", "fangen", "flink", "heimplatz"}.
Result<ordered_json> mini_werte(App& app);
// Both given: the room the page needs; otherwise the window becomes the square again.
Result<void> mini_platz(App& app, std::optional<double> breite, std::optional<double> hoehe);
Result<void> mini_fest(App& app, bool an);
Result<void> mini_ziehen(App& app);
Result<void> mini_loslassen(App& app);
Result<void> mini_fangen(App& app);
// Switches the companion on or off and leaves "dancer" as it is.
Result<void> mini_beistand(App& app, bool an);
// Switches the companion off, brings "dancer" forward and tells it where the cursor is ("quonda-gross").
Result<void> mini_gross(App& app);

} // namespace quonda_ai_lib::mini
