// The character package "quonda-figur/1": one compact JSON file with the character's description and its
// pose pictures in Base64, keys in ascending byte order at every depth.
//
//   {"bilder":{"<pose>":"<base64>",...},"figur":<description>,"format":"quonda-figur/1"}
//
// "bilder" always holds "steht"; the template and the painted covers are not part of a package.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <string>

namespace quonda_ai_lib::figur {

// Writes the package of the character's pose pictures with `beschreibung` to `ziel` in place. Nothing is
// written when the character has no standing picture.
Result<void> figur_exportieren(std::string const& id, json const& beschreibung, std::string const& ziel, App& app);

// Reads a package into a new character with a fresh id and answers its description with "id", "posen" (the
// poses written) and "ordner" set. Unusable pictures are skipped.
Result<json> figur_importieren(std::string const& quelle, App& app);

} // namespace quonda_ai_lib::figur
