// The id rule, the pose table, the PNG check, the character's folder and its file operations.
#include "figur.hpp"

#include "core/atomic_write.hpp"
#include "core/error_text.hpp"
#include "core/regular_file.hpp"
#include "core/text_format.hpp"
#include "texte.hpp"
#include "vault/profil/profil.hpp"

#include <algorithm>
#include <system_error>

namespace quonda_ai_lib::figur {

namespace {

// Holds the checks and file steps that the character commands share. Ids and pose names become
// parts of paths, so they are tested against fixed rules before a path is built from them. The
// file steps take finished paths and check no names, which leaves that duty to their callers.
constexpr std::string_view id_praefix = "eigen-";
constexpr std::size_t id_hoechstens = 48;

constexpr std::array<std::uint8_t, 8> png_signatur = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

} // namespace

bool gueltige_id(std::string_view id)
{
    // The prefix has 6 bytes, so "eigen-" alone is refused and "eigen-a" is the shortest valid id;
    // at 48 bytes, 42 remain after the prefix.
    if (id.size() <= id_praefix.size() || id.size() > id_hoechstens || !id.starts_with(id_praefix))
        return false;
    return std::ranges::all_of(id.substr(id_praefix.size()), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool bekannte_pose(std::string_view pose)
{
    return std::ranges::find(posen, pose) != posen.end();
}

Result<void> pruefe_pose(std::string_view pose)
{
    if (!bekannte_pose(pose))
        return fail(format_text(texte::unbekannte_pose, { pose }));
    return {};
}

bool ist_png(std::span<std::uint8_t const> bytes)
{
    // The length must be tested first, because `first(8)` on a shorter span is undefined.
    return bytes.size() >= png_signatur.size() && std::ranges::equal(bytes.first(png_signatur.size()), png_signatur);
}

Result<std::filesystem::path> ordner(App const& app, std::string_view id)
{
    if (!gueltige_id(id))
        return fail(texte::ungueltige_figur);
    return TRY(profil::datenordner(app)) / "figuren" / std::string(id);
}

Result<void> datei_schreiben(std::filesystem::path const& pfad, std::span<std::uint8_t const> bytes)
{
    return write_file_atomically(pfad, bytes);
}

Result<std::vector<std::uint8_t>> datei_lesen(std::filesystem::path const& pfad)
{
    auto const inhalt = TRY(read_regular_file(pfad.native()));
    return std::vector<std::uint8_t>(inhalt.begin(), inhalt.end());
}

Result<void> ordner_anlegen(std::filesystem::path const& pfad)
{
    std::error_code fehler;
    // The return value is ignored on purpose: it is false for a folder that already exists, which
    // is no error.
    std::filesystem::create_directories(pfad, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    return {};
}

} // namespace quonda_ai_lib::figur
