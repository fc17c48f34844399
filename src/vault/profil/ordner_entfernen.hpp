// Removing a profile's folder with everything in it, without ever following a symbolic link.
#pragma once

#include "core/result.hpp"

#include <filesystem>

namespace quonda_ai_lib::profil {

// Removes `pfad` when it exists (a link counts when its target exists). The parent folder is reached as the
// path says; below it no link is followed: a link, also `pfad` itself, is removed, never its target.
// Fails with the input/output error's text; what was removed until then stays removed.
Result<void> ordner_entfernen(std::filesystem::path const& pfad);

} // namespace quonda_ai_lib::profil
