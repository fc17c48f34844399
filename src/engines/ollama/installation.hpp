// `ollama_install` and `ollama_aktualisieren`: bringing Ollama up from whatever state it is in, on a thread of
// its own that reports each stage to every window as "ollama-setup" {"message", "stage"}.
//
// One run, each step in order; every "fehler" ends it:
//   port answers                -> "fertig" "Ollama läuft bereits."
//   an executable is found      -> "start" "Ollama ist da — starte es …", `ollama_start`, "fertig" | "fehler"
//   otherwise                   -> create the Ollama folder, "download" (checksum list, then the archive,
//                                  hashed as it arrives), compare with the published SHA-256, "extract"
//                                  into the own copy, delete the archive, forget the choice, "start"
//                                  "Starte Ollama …", `ollama_start`, "fertig" "Ollama läuft." | "fehler"
// A checksum that is missing or differs deletes the archive and unpacks nothing. A second request while a run
// is under way joins it: no second run is started.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

namespace quonda_ai_lib {

// Answers at once; the outcome reaches the window only through "ollama-setup".
Result<void> ollama_install(App& app, CallingWindow fenster);

// Ends the servers running from the own copy, deletes it, waits for the port to fall silent and then runs the
// installation. Fails only when the Ollama folder cannot be resolved.
Result<void> ollama_aktualisieren(App& app, CallingWindow fenster);

} // namespace quonda_ai_lib
