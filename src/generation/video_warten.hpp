// The wait of the video commands for their job: the job's watcher runs while the history is polled once per
// pause, with no fixed number of polls; the finished video is fetched and stored as
// media/<node id>/video_<seed>.mp4.
//
// Invariants:
//   1. The watcher lives exactly as long as the polls: every way out of the wait stops it.
//   2. Only the two limits end an unfinished wait, both strictly ("more than"): no progress for 1200 s, and
//      21600 s since the start. They are tested before every pause.
//   3. A failed or unreadable poll only counts; nothing is ever sent to cancel the job.
#pragma once

#include "pipeline.hpp"

#include "studio/studio_lauf.hpp"

#include "core/app.hpp"
#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quonda_ai_lib::generation {

// The clock, the pause and the watcher's still time of the wait; tests put a clock of their own in.
struct VideoTakt {
    std::function<std::chrono::steady_clock::time_point()> jetzt;
    std::function<void(std::chrono::milliseconds)> schlafen;
    std::function<std::chrono::steady_clock::duration(studio::StudioLauf const&)> still_seit;

    static VideoTakt echt();
};

struct VideoGrenzen {
    std::chrono::steady_clock::duration kein_fortschritt = std::chrono::seconds(1200);
    std::chrono::steady_clock::duration gesamt = std::chrono::seconds(21600);
};

// The process-wide clock of the waits; none puts the real one back.
void video_takt_setzen(std::optional<VideoTakt> takt);

// Submits a video graph (within 180 s), remembers the job with its description — `auftrag` gets the job's
// "prompt_id" and the "beginn" time here — and waits for the video as below.
Result<std::string> video_einreichen(App& app, json const& graph, json auftrag, std::string const& knoten_id,
    std::uint64_t seed);

// Waits for the job, then fetches and stores its video; answers the stored file's path.
Result<std::string> wait_for_video_and_save(App& app, StudioAnfrage& anfrage, std::chrono::milliseconds zeitlimit,
    std::string const& prompt_id, std::string const& knoten_id, std::uint64_t seed);

// Whether the job's id stands at index 1 of an element of "queue_running" or "queue_pending".
bool in_der_queue(json const& queue, std::string const& prompt_id);

} // namespace quonda_ai_lib::generation
