// The job the backend works on: which one runs and with which graph, cancelling it, and the "studio"
// window that shows the backend's own page with the job's graph loaded into its editor.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib::studio {

struct LaufenderJob {
    std::string prompt_id;
    json graph; // null when the backend lists the job without one
};

// The first running job of the backend's queue; none on any failure.
std::optional<LaufenderJob> laufender_graph();

// Empties the backend's queue, then interrupts the running job.
Result<void> studio_abbrechen();

// Opens or raises the "studio" window and loads the running (else the last submitted) job's graph.
Result<void> studio_fenster(App& app);

// The one-line script that loads a graph into the backend's editor once per page and job id.
std::string graph_skript(std::string const& prompt_id, json const& graph);

} // namespace quonda_ai_lib::studio
