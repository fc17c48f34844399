// The profile commands, and the active profile's places for the rest of the system: its database URL and
// its data folder.
//
// Places of a profile, with A the configuration folder and D the data folder:
//
//   profile    database URL                   folder made by `aktive_db_url`   `datenordner`
//   "haupt"    "sqlite:quonda.db"             none                             D
//   other id   "sqlite:profile/{id}/quonda.db"  A / "profile" / id             D / "profile" / id
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "vault/profil/verzeichnis.hpp"

#include <filesystem>
#include <string>

namespace quonda_ai_lib::profil {

Result<Verzeichnis> profil_liste(App const& app);

// Appends a profile named `name` (trimmed, at most 40 characters), makes it active and answers its id.
Result<std::string> profil_neu(std::string const& name, App const& app);

Result<void> profil_wechseln(std::string const& id, App const& app);

Result<void> profil_umbenennen(std::string const& id, std::string const& name, App const& app);

// Removes the profile's folders and every entry with its id. Neither the main nor the active profile.
Result<void> profil_loeschen(std::string const& id, App const& app);

Result<std::string> profil_db_url(App const& app);

// The active profile's database URL; first creates A / "profile" / id for a profile other than the main
// one, ignoring a failure. Never fails.
std::string aktive_db_url(App const& app);

// The active profile's data folder, or the path resolver's text when the data folder is unknown. Creates
// nothing; safe from any thread.
Result<std::filesystem::path> datenordner(App const& app);

} // namespace quonda_ai_lib::profil
