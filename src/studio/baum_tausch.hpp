// Replacing the backend's source tree "ComfyUI" by a freshly unpacked one, with the user's folders in it
// ("models", "custom_nodes", "input", "output") carried over.
//
// Invariants:
//   1. The user's folders move only by renaming whole folders between the current tree and the old tree set
//      aside ("ComfyUI.vorher"); they are never inside the unpacked tree, which a later installation deletes.
//   2. A user folder in the tree set aside is always the user's own; the current tree holds the user's folder
//      of a name only while the tree set aside has none of that name.
//   3. The tree set aside is deleted only once every user folder has left it.
//   4. A failure puts the old tree back in place; a cut (a crash, a failed restore) is put right by
//      `tausch_aufraeumen` before the next swap.
//
//   step            done                                       a failure after it
//   beiseite        "ComfyUI" renamed to "ComfyUI.vorher"       renamed back
//   hinein          the unpacked tree renamed to "ComfyUI"      moved back out, then the old tree back
//   mitgenommen     the user's folders moved into the new tree  moved back, then as above
//   (end)           "ComfyUI.vorher" deleted
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <functional>

namespace quonda_ai_lib::studio {

enum class TauschSchritt { beiseite, hinein, mitgenommen };

// Called after each step; an error there counts as that step's failure (tests cut the swap short with it).
using TauschNaht = std::function<Result<void>(TauschSchritt)>;

// Makes the unpacked tree `neu` the Studio folder's "ComfyUI". On failure `neu` is back where it was (unless
// it still holds a user folder) and the old tree is in place.
Result<void> baum_tauschen(std::filesystem::path const& studio, std::filesystem::path const& neu,
    TauschNaht const& naht = {});

// Finishes or undoes a swap that was cut short: with only the tree set aside it goes back in place; with both
// trees the user's folders still set aside move into the current tree and the rest set aside is deleted.
Result<void> tausch_aufraeumen(std::filesystem::path const& studio);

} // namespace quonda_ai_lib::studio
