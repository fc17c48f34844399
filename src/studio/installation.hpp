// Installing the Studio's generation backend and repairing its environment. Both commands answer at once and
// leave the long work to a thread of their own, which reports only through "studio-progress" (pct null):
//
//   installation: "download" → (backend stopped) "extract" → the environment's stages → "installed"
//   repair:       (backend stopped first)   the environment's stages → "installed"
//   any failure:  one "error" with its text; nothing follows it; a failed swap of the source tree puts the
//                 earlier tree back, and nothing else is rolled back
//
// Invariants:
//   1. The backend's source is the pinned commit's archive, fetched with redirects kept on https and unpacked
//      without letting any entry leave its folder; the archive is deleted once it has been unpacked (or refused).
//   2. A reinstall stops the backend before it touches the tree, and carries the user's models ("models"),
//      extensions ("custom_nodes"), inputs ("input") and outputs ("output") of the earlier tree into the new
//      one before the earlier tree goes (baum_tausch.hpp).
//   3. One installation or repair runs at a time; a second one waits for the first to end.
#pragma once

#include "studio_proc.hpp"

#include "core/app.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

namespace quonda_ai_lib::studio {

inline constexpr char const* comfyui_commit = "8713616fcc321624e306bbd36be5906203dcb0dc";

Result<void> studio_install(App& app, CallingWindow window);
Result<void> studio_reparieren(App& app, CallingWindow window);

} // namespace quonda_ai_lib::studio
