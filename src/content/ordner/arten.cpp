// The kind tables of the folder map.
#include "arten.hpp"

#include "core/file_names.hpp"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>

namespace quonda_ai_lib::ordner {

namespace {

// Sorts names into kinds by constant tables: files by their extension, package folders by the end
// of their name. Names are lower-cased before they are compared, so a table entry has to be lower
// case to match at all. The preview checks build on the file lookup and then narrow its answer
// with a shorter list of extensions. Nothing here touches the disk, so the caller has to know
// whether a name belongs to a file or a folder.
struct Endung {
    std::string_view endung;
    Art art;
};

// Extensions stand here without their dot, and the first match wins. The table is for plain files
// only: a file "plan.numbers" is a `tabelle`, while a folder of that name goes through `pakete`
// and becomes `sonst`.
constexpr Endung endungen[] = {
    { "jpg", Art::bild }, { "jpeg", Art::bild }, { "png", Art::bild }, { "gif", Art::bild },
    { "tif", Art::bild }, { "tiff", Art::bild }, { "bmp", Art::bild }, { "raw", Art::bild },
    { "cr2", Art::bild }, { "cr3", Art::bild }, { "nef", Art::bild }, { "arw", Art::bild },
    { "dng", Art::bild }, { "psd", Art::bild }, { "svg", Art::bild }, { "heic", Art::bild },
    { "heif", Art::bild }, { "webp", Art::bild }, { "avif", Art::bild },
    { "mp4", Art::video }, { "mov", Art::video }, { "m4v", Art::video }, { "avi", Art::video },
    { "mkv", Art::video }, { "mpg", Art::video }, { "mpeg", Art::video }, { "wmv", Art::video },
    { "mts", Art::video }, { "m2ts", Art::video }, { "3gp", Art::video }, { "webm", Art::video },
    { "prores", Art::video },
    { "mp3", Art::audio }, { "wav", Art::audio }, { "m4a", Art::audio }, { "aac", Art::audio },
    { "aif", Art::audio }, { "aiff", Art::audio }, { "ogg", Art::audio }, { "flac", Art::audio },
    { "opus", Art::audio }, { "mid", Art::audio }, { "midi", Art::audio }, { "logicx", Art::audio },
    { "md", Art::text }, { "pdf", Art::text }, { "doc", Art::text }, { "docx", Art::text },
    { "txt", Art::text }, { "rtf", Art::text }, { "odt", Art::text }, { "tex", Art::text },
    { "epub", Art::text }, { "pages", Art::text },
    { "xls", Art::tabelle }, { "xlsx", Art::tabelle }, { "csv", Art::tabelle }, { "tsv", Art::tabelle },
    { "ods", Art::tabelle }, { "numbers", Art::tabelle },
    { "ppt", Art::praesentation }, { "pptx", Art::praesentation }, { "key", Art::praesentation },
    { "odp", Art::praesentation },
    { "c", Art::code }, { "h", Art::code }, { "js", Art::code }, { "ts", Art::code }, { "py", Art::code },
    { "rs", Art::code }, { "kt", Art::code }, { "sh", Art::code }, { "go", Art::code }, { "rb", Art::code },
    { "tsx", Art::code }, { "cpp", Art::code }, { "css", Art::code }, { "php", Art::code },
    { "sql", Art::code }, { "yml", Art::code }, { "yaml", Art::code }, { "java", Art::code },
    { "html", Art::code }, { "json", Art::code }, { "toml", Art::code }, { "swift", Art::code },
    { "zip", Art::archiv }, { "rar", Art::archiv }, { "tar", Art::archiv }, { "gz", Art::archiv },
    { "bz2", Art::archiv }, { "xz", Art::archiv }, { "7z", Art::archiv }, { "dmg", Art::archiv },
    { "iso", Art::archiv },
    { "app", Art::programm }, { "exe", Art::programm }, { "msi", Art::programm }, { "pkg", Art::programm },
    { "apk", Art::programm }, { "ipa", Art::programm },
};

// These are compared with the end of the whole name, so the dot belongs to the entry: "Mail.app"
// matches, a folder called "webapp" does not and stays an ordinary folder.
constexpr Endung pakete[] = {
    { ".app", Art::programm }, { ".photoslibrary", Art::sonst }, { ".fcpbundle", Art::sonst },
    { ".imovielibrary", Art::sonst }, { ".logicx", Art::sonst }, { ".band", Art::sonst },
    { ".pages", Art::sonst }, { ".numbers", Art::sonst }, { ".key", Art::sonst }, { ".bundle", Art::sonst },
    { ".framework", Art::sonst }, { ".xcodeproj", Art::sonst }, { ".lrlibrary", Art::sonst },
};

// An entry here has an effect only if `endungen` also lists it as `Art::bild`, because the preview
// check asks for both. The video list depends on `Art::video` in the same way.
constexpr std::string_view vorschau_bilder[] = { "jpg", "jpeg", "png", "gif", "webp", "avif" };
constexpr std::string_view vorschau_videos[] = { "mp4", "m4v", "mov", "webm" };

// NB: ASCII lower-casing is enough here: every extension and suffix in the tables is ASCII.
std::string klein(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<std::string> endung(std::string_view name)
{
    // No extension and an empty one stay distinct here; the empty one becomes an empty string,
    // which matches no table entry.
    auto extension = file_extension(std::filesystem::path(name));
    if (!extension)
        return std::nullopt;
    return klein(*extension);
}

bool enthalten(std::span<std::string_view const> liste, std::optional<std::string> const& wert)
{
    // Testing `wert` first keeps a missing extension from being dereferenced; it simply counts as
    // not contained.
    return wert && std::ranges::find(liste, *wert) != liste.end();
}

} // namespace

std::string_view art_wort(Art art)
{
    // The words must stand in the order of the enumerators, since the kind's number is the index:
    // `Art::tabelle` is 4 and picks the fifth word. A new kind needs its word at the same position
    // and a higher `art_anzahl`.
    static constexpr std::array<std::string_view, art_anzahl> woerter = {
        "bild", "video", "audio", "text", "tabelle", "praesentation", "code", "archiv", "programm", "sonst",
    };
    return woerter[static_cast<std::size_t>(art)];
}

Art art_von_datei(std::string_view name)
{
    auto const wert = endung(name);
    if (!wert)
        return Art::sonst;
    for (auto const& e : endungen)
        if (e.endung == *wert)
            return e.art;
    return Art::sonst;
}

std::optional<Art> paket_art(std::string_view name)
{
    auto const kleiner = klein(name);
    for (auto const& p : pakete)
        if (kleiner.ends_with(p.endung))
            return p.art;
    return std::nullopt;
}

bool ist_vorschau_bild(std::string_view name)
{
    // "Foto.TIFF" passes the first test as a `bild` but is missing from the preview list, so the
    // answer is false; "Foto.PNG" passes both.
    return art_von_datei(name) == Art::bild && enthalten(vorschau_bilder, endung(name));
}

bool ist_vorschau_video(std::string_view name)
{
    // Likewise "film.mkv" is a `video` without a preview, while "film.MOV" has one.
    return art_von_datei(name) == Art::video && enthalten(vorschau_videos, endung(name));
}

} // namespace quonda_ai_lib::ordner
