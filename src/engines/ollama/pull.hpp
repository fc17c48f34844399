// `ollama_pull`: has the local Ollama server download a model, forwarding each line of its streamed progress
// to every window as "ollama-pull" {"pct", "status"}.
//
// The answer is newline-delimited JSON read chunk by chunk; only the unfinished line is kept. Per line:
//   not JSON (an empty line too)   -> dropped
//   "error" is a text              -> the command fails with that text; nothing further is read or sent
//   anything else                  -> "ollama-pull" with "status" (text, else "") and "pct"
// When the stream ends: a last "ollama-pull" {"pct": 100.0, "status": "fertig"}; an unfinished line is dropped.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

#include <string>

namespace quonda_ai_lib {

// The event payload for one progress line: "pct" is completed / total × 100, unrounded and unclamped, when
// both are numbers and total is above 0, else null.
ordered_json pull_fortschritt(json const& zeile);

// Keeps the command open until the pull has ended; no time limit, since a pull may take long.
Result<void> ollama_pull(std::string model, CallingWindow fenster, App& app);

} // namespace quonda_ai_lib
