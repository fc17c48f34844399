// The job watcher (`StudioLauf`): follows one video job over the backend's WebSocket and turns its messages
// into "studio-lauf" events for all windows, and the one watcher adopted for a running job (`BEOBACHTER`).
//
// Invariants:
//   1. A watcher connects once and never again; it sends nothing after "Fertig" or "Abgebrochen", after its
//      connection ends, or once `abbrechen` has returned.
//   2. The last activity moves only on a "progress" message of the job and on an "executing" message that
//      names a node; a watcher that never connects keeps its start as last activity.
//   3. Messages of other jobs, binary frames and text that is not JSON change nothing.
//   4. `BEOBACHTER` holds at most one watcher; adopting another job aborts the one it held.
//
//   state        what happens                          next
//   connecting   connected: "Warten auf das Studio"    watching
//   connecting   connection fails or takes over 10 s   ended (no event)
//   watching     "executing" with no node: "Fertig"    ended
//   watching     error or interruption: "Abgebrochen"  ended
//   watching     socket closed or read fails           ended (no event)
//   any          `abbrechen`                           ended (no event)
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quonda_ai_lib::studio {

// The payload of "studio-lauf".
struct StudioLaufMeldung {
    std::string prompt_id;
    std::string stufe;
    std::uint64_t schritt = 0;
    std::uint64_t von = 0;
    double sek_pro_schritt = 0.0;
    bool fertig = false;

    ordered_json to_json() const;
};

// The stage text for the node that executes.
std::string_view stufe_fuer_knoten(std::string_view knoten);

class StudioLauf {
public:
    // Starts watching at once; the connection is made by the watcher's task. `basis` is the backend's HTTP
    // address ("http://127.0.0.1:8188").
    static StudioLauf starten(App& app, std::string const& basis, std::string const& client_id,
        std::string const& prompt_id);

    // The time since the job last showed activity.
    std::chrono::steady_clock::duration still_seit() const;

    // Whether the watcher has ended, in any of the ways below: it sends nothing more.
    bool beendet() const;

    // Ends the watcher: no event is sent once this returns. Dropping the handle alone leaves it running.
    void abbrechen();

    struct Zustand;

private:
    explicit StudioLauf(std::shared_ptr<Zustand> zustand)
        : zustand_(std::move(zustand))
    {
    }
    std::shared_ptr<Zustand> zustand_;
};

// The backend's HTTP address from the Studio settings.
std::string studio_basis();

// Watches a running job that this process did not submit or no longer remembers: keeps the watcher the slot
// holds for the same job, else starts one under the job's client id ("quonda-{seed}") and aborts the old one.
// A graph without a seed gets no watcher.
void laufenden_job_beobachten(App& app, std::string const& prompt_id, json const& graph);

// Sends a report that no watcher made (the test control's stand-in for the backend's messages) as a watcher
// would: to all windows, and as the last report.
void lauf_melden(App& app, StudioLaufMeldung meldung);

enum class Abschluss { Fertig, Abgebrochen };

// Ends the job's line when the command that waited for it ends: unless its last report was already final, a
// final report ("Fertig" or "Abgebrochen", as the watcher sends them) goes to all windows.
void lauf_abschliessen(App& app, std::string const& prompt_id, Abschluss abschluss);

// Sends the last report again when it belongs to this running job and was no final one, so that a page that
// was reloaded while the job runs finds it again without waiting for its next step.
void letzte_meldung_wiederholen(App& app, std::string const& prompt_id);

// The job the adopted watcher follows, if any.
std::optional<std::string> beobachteter_job();

// Aborts and forgets the adopted watcher (before the application goes away).
void beobachter_beenden();

} // namespace quonda_ai_lib::studio
