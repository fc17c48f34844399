// The Studio backend as a child process: starting, stopping, asking whether it answers, its status, ending
// backends left over from earlier runs, the restart, and the error text of a failed job.
//
// Invariants:
//   1. Whether the backend runs is judged by its port only; a listener we did not start counts as running and
//      is never held in `StudioProc`.
//   2. `StudioProc`'s lock is held from the check of the old child until the new child is stored, so two
//      starts never spawn two children.
//   3. A backend is ended by killing our own child, or by signalling a process that listens on the port and
//      whose command line names "main.py" and the port, never by a name match over all processes.
//   4. Every child we kill is also reaped (after SIGKILL that takes no time), so none lingers as a zombie.
#pragma once

#include "studio_proc.hpp"

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quonda_ai_lib::studio {

struct StudioStatus {
    bool installed = false;
    bool running = false;
    std::optional<std::string> model;
    bool reparatur_noetig = false;

    ordered_json to_json() const;
};

// The backend's command line for a Studio folder.
process::Command backend_befehl(std::filesystem::path const& studio);

bool studio_running();
Result<void> studio_start(App& app, StudioProc& proc);
Result<void> studio_stop(StudioProc& proc);
Result<StudioStatus> studio_status(App& app);
bool studio_waise_beenden();
Result<void> studio_neustart_intern(App& app, StudioProc& proc);
std::string studio_fehlertext(json const& eintrag);

// Reads a version probe's output: true when the Python is older than 3.10 or the answer is unusable.
bool python_zu_alt(std::string_view ausgabe);

// The processes that listen on a TCP port of this machine, found through /proc.
std::vector<pid_t> lauscher_auf_port(std::uint16_t port);

} // namespace quonda_ai_lib::studio
