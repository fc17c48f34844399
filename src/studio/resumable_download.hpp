// The one downloader of large model files: it fetches a URL into a folder, keeps what has arrived in a
// ".part" file beside the target so that a broken or stalled transfer continues where it stopped when it is
// called again, reports progress on an event, checks the received size against the announced one and moves
// the finished file into place, after its SHA-256 when the caller knows the digest. It never retries on its
// own. The transfer itself is the download core's (time limits on connecting, on the answer's head and on
// each piece of the body; https stays https).
//
// Used by the Studio's model downloads ("studio-progress"), the background removal's set-up
// ("freisteller-progress") and the speech-model download ("listen-progress").
//
// Every event carries the payload {stage, message, pct} with a number in pct:
//   target already there        "installed"  "{label} ist bereit."   100
//   before the request          "model"      "Lade {label} …"        0
//   a new whole percentage      "model"      "Lade {label} … {n} %"  n    (only while the total is known)
//   file complete and in place  "installed"  "{label} ist bereit."   100
//   failed after the start      "error"      the error text          null
// A failure is also the call's error text ("Der Speicherplatz ist voll: der Download wurde nicht gespeichert."
// for a full disk, with the part file kept for the next call; "Der Download von {label} brach ab: {…}" with
// the client's words when the connection broke).
//
// What a call does with the files it finds:
//   found                server answers     outcome
//   target               (no request)       "installed" at once; a part file is left alone
//   no part file         200                fresh download into a new part file
//   part file, n bytes   206 from byte n    continues at byte n, appending
//   part file, n bytes   206 from byte 0    part file truncated, counted from 0
//   part file, n bytes   206 from elsewhere part file deleted, one fresh request without Range
//   part file, n bytes   200                part file truncated, download starts over
//   part file, n bytes   416, total n       part file renamed to the target
//   part file, n bytes   416, other total   part file deleted, one fresh request without Range
//
// Invariants:
//   1. The part file only ever holds the first bytes of the file, in order; it survives every failure except
//      a size mismatch at the end, where it is deleted so that the next call starts from zero.
//   2. The target appears only by renaming a complete part file (flushed to disk first); an existing target
//      is never touched.
//   3. Progress events are sent only when the whole percentage changes: at most 101 chunk events.
//   4. The total of a 206 is the one its "Content-Range" names, else its length plus its start.
//   5. A limit that runs out (no answer, or no piece of the body in time) answers the stall text and keeps the
//      part file.
//   6. Two calls for the same target must not run at once: that is the caller's duty.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::studio {

// Fetches `url` into `ordner` / `datei`, reporting on `event` under `label`. `datei` must be a plain file
// name; the folder is created with its parents. With `sha256` (64 lower-case hex digits) the finished file
// must have that digest, or it is deleted and the call fails. Blocks until the download has ended.
Result<void> resumable_download_on(App& app, std::string_view event, std::string const& url,
    std::filesystem::path const& ordner, std::string const& datei, std::string const& label,
    std::optional<std::string> const& sha256 = std::nullopt);

// The same on "studio-progress".
Result<void> resumable_download(App& app, std::string const& url, std::filesystem::path const& ordner,
    std::string const& datei, std::string const& label, std::optional<std::string> const& sha256 = std::nullopt);

} // namespace quonda_ai_lib::studio
