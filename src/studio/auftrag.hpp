// The description of the video job the backend works on (`Auftrag`): remembered when a video command hands
// it over, derived from a running job's graph otherwise, and answered to the interface.
//
// Invariants:
//   1. A description is a generic JSON object, so its keys come out in ascending byte order.
//   2. `LETZTER_GRAPH` and `LETZTER_AUFTRAG` are held only while a value is copied in or out; where both
//      are held at once, `LETZTER_AUFTRAG` is taken first.
//   3. Nothing here is written to disk: after a restart a running job is described from its graph.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <mutex>
#include <optional>
#include <string>

namespace quonda_ai_lib::studio {

// A remembered JSON value behind a mutex of its own.
class Gemerkt {
public:
    std::optional<json> lesen()
    {
        std::lock_guard lock(mutex_);
        return wert_;
    }
    void setzen(std::optional<json> wert)
    {
        std::lock_guard lock(mutex_);
        wert_ = std::move(wert);
    }
    std::mutex& mutex() { return mutex_; }
    // Only with `mutex()` held.
    std::optional<json> const& wert() const { return wert_; }

private:
    std::mutex mutex_;
    std::optional<json> wert_;
};

// The graph a video command submitted last, and the description handed over last.
inline Gemerkt LETZTER_GRAPH;
inline Gemerkt LETZTER_AUFTRAG;

// Remembers a submitted job and tells every window ("studio-auftrag").
void auftrag_merken(App& app, json auftrag, json const& graph);

// Describes a job from its workflow graph, by the node ids of the video graphs.
json auftrag_aus_graph(std::string const& prompt_id, json const& graph);

// The description of the running job, else of the job remembered last; null when there is neither.
// Adopts a watcher for a running job this process does not remember.
Result<json> studio_auftrag(App& app);

} // namespace quonda_ai_lib::studio
