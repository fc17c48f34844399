// Copying and writing an area's media files.
#include "import.hpp"

#include "content/medien/texte.hpp"
#include "core/base64.hpp"
#include "core/error_text.hpp"
#include "core/file_names.hpp"
#include "core/regular_file.hpp"
#include "core/unix_time.hpp"
#include "core/utf8.hpp"
#include "shell/dateien.hpp"
#include "vault/profil/profil.hpp"

#include <sys/stat.h>

namespace quonda_ai_lib::medien {

namespace {

// Puts pictures and media into one folder per area below the profile's data folder, either by
// copying a source file or by writing decoded Base64 bytes. The two copying imports differ only in
// the constant they hand to the shared copy routine, which supplies folder, name prefix and
// fallback extension. Each target folder comes from one helper that checks the area id and creates
// the folder before a clock-based name is appended.
struct Art {
    char const* ordner;
    char const* praefix;
    char const* standard_endung;
};

constexpr Art bild { "images", "img_", "png" };
constexpr Art medium { "media", "media_", "mp4" };

// The area's folder under the profile's data folder, created with its parents.
Result<std::filesystem::path> bereichsordner(App& app, Art const& art, std::string const& node_id)
{
    // Must come before the join below: ".." would climb out of the folder, and an id starting with
    // "/" would replace the whole path to its left.
    if (!knoten_gueltig(node_id))
        return fail(texte::knoten_ungueltig);
    auto const ordner = TRY(profil::datenordner(app)) / art.ordner / node_id;
    std::error_code fehler;
    std::filesystem::create_directories(ordner, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    return ordner;
}

std::string dateiname(Art const& art, std::string_view endung)
{
    return std::string(art.praefix) + decimal_text(unix_nanos()) + "." + std::string(endung);
}

Result<std::string> kopieren(Art const& art, std::string const& node_id, std::string const& src, App& app)
{
    // `stat` follows a link, so a link to a file counts as the file.
    // A NUL byte would cut the path short: such a text names no file.
    struct stat status {};
    if (!path_text_whole(src) || ::stat(src.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return fail(texte::datei_nicht_gefunden);
    auto const ext = endung(src, art.standard_endung);
    // Reached only once the source is known to be a regular file, so a wrong path leaves no empty
    // area folder behind.
    auto const ziel = TRY(bereichsordner(app, art, node_id)) / dateiname(art, ext);
    TRY(copy_file(src, ziel.string()));
    return path_text_lossy(ziel);
}

} // namespace

bool knoten_gueltig(std::string_view node_id)
{
    return !node_id.empty() && node_id != "." && node_id != ".." && node_id.find('/') == std::string_view::npos
        && node_id.find('\0') == std::string_view::npos;
}

std::string endung(std::filesystem::path const& src, std::string_view standard)
{
    auto ext = file_extension(src);
    if (!ext || utf8_lossy(*ext) != *ext)
        return std::string(standard);
    // Only ASCII letters change: "JPG" becomes "jpg", while the bytes of a multi-byte UTF-8
    // character lie outside A to Z and stay as they are.
    for (auto& c : *ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return *ext;
}

Result<std::string> import_image(std::string node_id, std::string src, App& app)
{
    return kopieren(bild, node_id, src, app);
}

Result<std::string> import_media(std::string node_id, std::string src, App& app)
{
    return kopieren(medium, node_id, src, app);
}

Result<std::string> import_image_bytes(std::string node_id, std::string base64_png, App& app)
{
    // Decoding runs first, so text that fails to decode returns before a folder is created.
    auto const bytes = TRY(base64_decode(base64_png));
    auto const ziel = TRY(bereichsordner(app, bild, node_id)) / dateiname(bild, "png");
    TRY(write_text_file(ziel.string(), std::string(bytes.begin(), bytes.end())));
    return path_text_lossy(ziel);
}

} // namespace quonda_ai_lib::medien
