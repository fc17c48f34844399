// The character store's commands: a character's folder, its pose pictures and template, its removal, and the
// list of the pictures the Studio painted for it.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <string>
#include <vector>

namespace quonda_ai_lib::figur {

// The folder's path; the folder need not exist and is not created.
Result<std::string> figur_ordner(std::string const& id, App& app);

// Creates the folder (with missing parents) and opens it in the file manager.
Result<void> figur_ordner_zeigen(std::string const& id, App& app);

// Checks the pose, then the picture, then the id; writes `<pose>.png` in place and answers its path.
Result<std::string> figur_pose_speichern(std::string const& id, std::string const& pose, std::string const& base64_png,
    App& app);

// Checks the picture, then the id; writes "_vorlage.png" in place and answers its path.
Result<std::string> figur_vorlage_speichern(std::string const& id, std::string const& base64_png, App& app);

// Removes `<pose>.png` when it is a file; anything else is left alone and counts as done.
Result<void> figur_pose_loeschen(std::string const& id, std::string const& pose, App& app);

// Removes the character's folder with everything in it; a missing folder counts as done.
Result<void> figur_loeschen(std::string const& id, App& app);

// The paths of the character's painted pictures in D / "covers", newest first; pose attempts are left out.
Result<std::vector<std::string>> figur_varianten(std::string const& id, App& app);

} // namespace quonda_ai_lib::figur
