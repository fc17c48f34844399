// Database URLs: "sqlite:" and a path relative to the application's configuration folder.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <string_view>

namespace quonda_ai_lib::tresor {

// The absolute path of the database file that `url` names, e.g. "sqlite:quonda.db" or
// "sqlite:profile/p1700000000000/quonda.db". Creates the file's folder with its missing ancestors; the file
// itself is not touched. Fails with "Ungültige Datenbank-Adresse" unless the URL begins with the lower-case
// "sqlite:" and the rest is a relative path without ".." anywhere in it (nor a NUL byte).
Result<std::filesystem::path> db_pfad(App const& app, std::string_view url);

} // namespace quonda_ai_lib::tresor
