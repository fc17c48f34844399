// The character store's rules and places: the id rule, the sixteen poses, the PNG check and the folder of a
// character under the active profile's data folder.
//
// Folder layout under the data folder D:
//   D / "figuren" / <id> / <pose>.png     one picture per saved pose
//   D / "figuren" / <id> / "_vorlage.png" the template the Studio paints further poses from
//   D / "covers" / <id>-<millis>.png      the Studio's painted pictures of the character
//   D / "covers" / <id>-pose-<pose>-<millis>.png   its pose attempts
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::figur {

// In the order in which they are walked; "steht" is every character's base picture.
inline constexpr std::array<std::string_view, 16> posen = {
    "steht", "sitzt", "redet", "denkt", "winkt", "tanzt", "zeigt", "schlafen",
    "laeuft", "vitruvian", "zeichnet", "video", "singt-mikrofon1", "singt-mikrofon2", "fliegen", "zappeln",
};

inline constexpr std::string_view basis_pose = "steht";
inline constexpr std::string_view vorlage_datei = "_vorlage.png";

// 7 to 48 bytes, "eigen-" and then only a-z, 0-9 and "-": no separators, dots or blanks can get in.
bool gueltige_id(std::string_view id);

bool bekannte_pose(std::string_view pose);

// Fails with "Unbekannte Pose: {}" for a name outside the sixteen (compared exactly).
Result<void> pruefe_pose(std::string_view pose);

// At least 8 bytes that begin with the PNG signature; nothing else is looked at.
bool ist_png(std::span<std::uint8_t const> bytes);

// D / "figuren" / id; "Ungültige Figur" for an invalid id, else the data folder's own error. Creates nothing.
Result<std::filesystem::path> ordner(App const& app, std::string_view id);

// Replaces the whole file with `bytes` through a new file beside it; the system's text on failure, which
// leaves the old file as it was.
Result<void> datei_schreiben(std::filesystem::path const& pfad, std::span<std::uint8_t const> bytes);

// The whole regular file, or the system's text (a folder or a pipe is refused at once).
Result<std::vector<std::uint8_t>> datei_lesen(std::filesystem::path const& pfad);

// Creates the folder with its missing parents (0777 before the umask), or the system's text.
Result<void> ordner_anlegen(std::filesystem::path const& pfad);

} // namespace quonda_ai_lib::figur
