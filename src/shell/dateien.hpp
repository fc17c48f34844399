// Files the page writes or copies to places the user picked, and the removal of scratch screen captures.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <string>

namespace quonda_ai_lib {

// Writes `content` as the whole file at `path`; the folder must exist. A full disk answers
// "Der Speicherplatz ist voll: die Datei wurde nicht gespeichert.", and the old file stays as it was.
Result<void> write_text_file(std::string path, std::string content);

// Copies the regular file `src` (a link to one is followed) to `dest` with its permission bits. A full disk
// answers "Der Speicherplatz ist voll: die Kopie wurde nicht gespeichert."
Result<void> copy_file(std::string src, std::string dest);

// Deletes a file inside the scratch folder of screen captures ("tmp_captures" in the data folder) and leaves
// every other path alone. Answers null whatever happens.
Result<void> discard_file(std::string path, App& app);

} // namespace quonda_ai_lib
