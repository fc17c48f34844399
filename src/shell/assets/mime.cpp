// Content signatures and the extension table.
#include "mime.hpp"

#include "core/file_names.hpp"

#include <array>
#include <cctype>

namespace quonda_ai_lib::assets {

namespace {

// The length test keeps `substr` from being called with an offset past the end, which would throw,
// and makes short content a plain mismatch.
bool at(std::string_view content, std::size_t offset, std::string_view magic)
{
    return content.size() >= offset + magic.size() && content.substr(offset, magic.size()) == magic;
}

// The ISO base media file family (MP4, M4A, QuickTime, AVIF, HEIC, 3GP) by the major brand of its "ftyp" box.
std::optional<std::string_view> iso_media(std::string_view content)
{
    // Bytes 0 to 3 hold the box size, 4 to 7 "ftyp" and 8 to 11 the brand, hence at least 12
    // bytes.
    if (!at(content, 4, "ftyp") || content.size() < 12)
        return std::nullopt;
    std::string_view const brand = content.substr(8, 4);
    if (brand == "M4A " || brand == "M4B " || brand == "M4P ")
        return "audio/mp4";
    if (brand == "M4V " || brand == "M4VH" || brand == "M4VP")
        return "video/x-m4v";
    if (brand == "qt  ")
        return "video/quicktime";
    if (brand == "avif" || brand == "avis")
        return "image/avif";
    if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1")
        return "image/heif";
    // A prefix, so that "3gp4" and "3g2a" both match.
    if (brand.starts_with("3g"))
        return "video/3gpp";
    // Every other brand, such as "isom" or "mp42", is taken for plain MP4 video.
    return "video/mp4";
}

// Matroska and WebM by the document type inside the EBML header.
std::optional<std::string_view> matroska(std::string_view content)
{
    if (!at(content, 0, "\x1A\x45\xDF\xA3"))
        return std::nullopt;
    // The header is not parsed; the document type is searched for as text within the first 64
    // bytes. EBML content that names neither type there stays undecided.
    std::string_view const head = content.substr(0, 64);
    if (head.find("webm") != std::string_view::npos)
        return "video/webm";
    if (head.find("matroska") != std::string_view::npos)
        return "video/x-matroska";
    return std::nullopt;
}

// Recognises MP3 data that starts directly with a frame; files that begin with an ID3 tag are
// already caught by the signature table.
bool mp3_frame(std::string_view content)
{
    if (content.size() < 3)
        return false;
    // The casts matter: where `char` is signed, the byte 0xFF would read as -1 and never equal
    // 0xFF.
    auto const b0 = static_cast<unsigned char>(content[0]);
    auto const b1 = static_cast<unsigned char>(content[1]);
    // Frame sync, MPEG-1 layer III, with or without CRC.
    return b0 == 0xFF && (b1 == 0xFB || b1 == 0xFA || b1 == 0xF3 || b1 == 0xF2);
}

// Markup that announces itself in its first bytes, after optional white space.
std::optional<std::string_view> markup(std::string_view content)
{
    std::size_t start = 0;
    // A UTF-8 byte order mark is three bytes long and is not white space, so it is stepped over
    // separately.
    if (at(content, 0, "\xEF\xBB\xBF"))
        start = 3;
    while (start < content.size() && std::isspace(static_cast<unsigned char>(content[start])))
        ++start;
    // Only the content is folded to lower case, so `word` must be given in lower case. "<HTML
    // lang=" matches "<html" because nothing after the word is looked at.
    auto starts_with_ci = [&](std::string_view word) {
        if (content.size() < start + word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(content[start + i])) != word[i])
                return false;
        return true;
    };
    for (std::string_view tag : { "<!doctype html", "<html", "<head", "<body" })
        if (starts_with_ci(tag))
            return "text/html";
    if (starts_with_ci("<?xml"))
        return "text/xml";
    return std::nullopt;
}

struct Signature {
    std::size_t offset;
    std::string_view magic;
    std::string_view mime;
};

// Searched from the top, and the first match wins. A magic that contains a NUL byte needs its
// explicit length: built from the bare literal, the view would stop at the first NUL, and the
// icon's magic would become empty and match every file.
constexpr std::array signatures {
    Signature { 0, "\x89PNG\r\n\x1A\n", "image/png" },
    Signature { 0, "\xFF\xD8\xFF", "image/jpeg" },
    Signature { 0, "GIF87a", "image/gif" },
    Signature { 0, "GIF89a", "image/gif" },
    Signature { 0, "BM", "image/bmp" },
    Signature { 0, std::string_view("\x00\x00\x01\x00", 4), "image/vnd.microsoft.icon" },
    Signature { 0, std::string_view("II*\x00", 4), "image/tiff" },
    Signature { 0, std::string_view("MM\x00*", 4), "image/tiff" },
    Signature { 0, "\xFF\x0A", "image/jxl" },
    Signature { 0, "ID3", "audio/mpeg" },
    Signature { 0, "OggS", "audio/ogg" },
    Signature { 0, "fLaC", "audio/x-flac" },
    Signature { 0, "MThd", "audio/midi" },
    Signature { 0, "#!AMR", "audio/amr" },
    Signature { 0, std::string_view("FLV\x01", 4), "video/x-flv" },
    Signature { 0, std::string_view("\x00\x00\x01\xBA", 4), "video/mpeg" },
    Signature { 0, std::string_view("\x00\x00\x01\xB3", 4), "video/mpeg" },
    Signature { 0, "wOFF", "font/woff" },
    Signature { 0, "wOF2", "font/woff2" },
    Signature { 0, std::string_view("\x00\x01\x00\x00\x00", 5), "font/ttf" },
    Signature { 0, "OTTO", "font/otf" },
    Signature { 0, "%PDF", "application/pdf" },
    Signature { 0, std::string_view("PK\x03\x04", 4), "application/zip" },
    Signature { 0, "\x1F\x8B\x08", "application/gzip" },
    Signature { 0, std::string_view("\0asm", 4), "application/wasm" },
};

struct ByExtension {
    std::string_view extension;
    std::string_view mime;
};

constexpr std::array extensions {
    ByExtension { "css", "text/css" },
    ByExtension { "less", "text/css" },
    ByExtension { "sass", "text/css" },
    ByExtension { "styl", "text/css" },
    ByExtension { "html", "text/html" },
    ByExtension { "js", "text/javascript" },
    ByExtension { "mjs", "text/javascript" },
    ByExtension { "json", "application/json" },
    ByExtension { "jsonld", "application/ld+json" },
    ByExtension { "csv", "text/csv" },
    ByExtension { "ico", "image/vnd.microsoft.icon" },
    ByExtension { "mp4", "video/mp4" },
    ByExtension { "rtf", "application/rtf" },
    ByExtension { "svg", "image/svg+xml" },
    ByExtension { "txt", "text/plain" },
    ByExtension { "bin", "application/octet-stream" },
};

} // namespace

// Goes from fixed magics to looser tests: the table, RIFF, the ISO and Matroska containers, a bare
// MP3 frame and finally markup. None means that the content decides nothing and the caller has to
// fall back on the name.
std::optional<std::string_view> mime_from_signature(std::string_view content)
{
    for (auto const& s : signatures)
        if (at(content, s.offset, s.magic))
            return s.mime;
    // RIFF is only a container: bytes 4 to 7 are a length and 8 to 11 name the form. An unknown
    // form falls through to the tests below.
    if (at(content, 0, "RIFF") && content.size() >= 12) {
        std::string_view const form = content.substr(8, 4);
        if (form == "WEBP")
            return "image/webp";
        if (form == "WAVE")
            return "audio/x-wav";
        if (form == "AVI ")
            return "video/x-msvideo";
    }
    if (auto found = iso_media(content))
        return found;
    if (auto found = matroska(content))
        return found;
    if (mp3_frame(content))
        return "audio/mpeg";
    return markup(content);
}

// The two fallbacks differ: a path without an extension gives "application/octet-stream", while an
// extension missing from the table, such as "xyz", gives "text/html".
std::string_view mime_from_extension(std::string_view path)
{
    auto const extension = file_extension(std::string(path));
    if (!extension)
        return "application/octet-stream";
    for (auto const& e : extensions)
        if (e.extension == *extension)
            return e.mime;
    return "text/html";
}

std::string_view mime_type(std::string_view path, std::string_view content)
{
    // Must come before the content test: an SVG that opens with "<?xml" would otherwise be
    // reported as "text/xml".
    if (path.ends_with(".svg"))
        return "image/svg+xml";
    // Content outranks the name, so JPEG bytes in "photo.png" give "image/jpeg"; the extension
    // decides only when no signature matches, as for style sheets and scripts.
    if (auto found = mime_from_signature(content); found && *found != "text/plain")
        return *found;
    return mime_from_extension(path);
}

} // namespace quonda_ai_lib::assets
