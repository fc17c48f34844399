// The page protocol's fallbacks and the MIME rules, on a small table of the test's own (the real table's pages:
// tests/asset_table/).
#include "shell/assets/asset_table.hpp"
#include "shell/assets/mime.hpp"
#include "shell/assets/page_protocol.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::assets;

namespace {

// The length is given because the literal contains NUL bytes, at which the constructor without a
// length would stop. The 16 bytes are the signature (8), the chunk length (4) and "IHDR" (4).
std::string const png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
// Again 16 bytes with NULs inside: "RIFF", a four-byte size, "WEBP" and "VP8 ".
std::string const webp("RIFF\x10\0\0\0WEBPVP8 ", 16);

// The samples above must be defined before this table, since globals in one source file are
// initialised in order and the table copies them. The comparator std::less<> lets find take
// another string type without building a std::string first.
std::map<std::string, std::string, std::less<>> const files {
    { "/index.html", "<!doctype html><title>Quonda.ai</title>" },
    { "/mini.html", "<!doctype html><title>Mini-Quonda</title>" },
    { "/docs/index.html", "<!doctype html><title>docs</title>" },
    { "/assets/flug/lui/manifest.json", R"({"bilder": 16})" },
    { "/assets/anim/lui/gehen/01.webp", webp },
    { "/assets/brand/logo.png", png },
    { "/assets/logo.svg", "<?xml version=\"1.0\"?><svg/>" },
    { "/assets/omni/omni.glb", "glTF\x02\0\0\0" },
    { "/assets/index-abc.js", "export{};" },
    { "/assets/index-abc.css", "body{margin:0}" },
    { "/a b.png", png },
    { "/LIESMICH", "hallo" },
};

// Finds exact keys only and returns nothing for a miss. Every fallback the tests see therefore
// comes from resolve_page, which calls this again with the next candidate.
std::optional<std::string> lookup(std::string_view path)
{
    auto it = files.find(asset_key(path));
    if (it == files.end())
        return std::nullopt;
    return it->second;
}

} // namespace

TEST(PageProtocol, FallsBackAndTypesAsTheRulesSay)
{
    // The third field is a key of the table: the test expects that entry's bytes, which may differ
    // from the path requested.
    struct Case {
        char const* what;
        char const* request;
        char const* served;
        char const* mime;
    };
    // The candidates are tried in order. "/docs/" loses its slash, "/docs" and "/docs.html" are
    // missing, and "/docs/index.html" is served. "/mini.html//" loses one slash only, so
    // "/mini.html/" finds nothing and the main page answers. The type follows what is served: the
    // missing "/assets/fehlt.js" is answered as text/html, not as a script.
    Case const cases[] = {
        { "the root is the main page", "/", "/index.html", "text/html" },
        { "an empty path too", "", "/index.html", "text/html" },
        { "\".html\" is tried second", "/mini", "/mini.html", "text/html" },
        { "a folder's index.html third, after the trailing slash goes", "/docs/", "/docs/index.html", "text/html" },
        { "a missing frame yields the main page as HTML", "/assets/anim/lui/fehlt/99.webp", "/index.html", "text/html" },
        { "a missing script too", "/assets/fehlt.js", "/index.html", "text/html" },
        { "JSON by extension", "/assets/flug/lui/manifest.json", "/assets/flug/lui/manifest.json", "application/json" },
        { "a WebP frame by signature", "/assets/anim/lui/gehen/01.webp", "/assets/anim/lui/gehen/01.webp", "image/webp" },
        { "PNG by signature", "/assets/brand/logo.png", "/assets/brand/logo.png", "image/png" },
        { "SVG by name, before its XML signature", "/assets/logo.svg", "/assets/logo.svg", "image/svg+xml" },
        { "a 3D model matches neither and is HTML", "/assets/omni/omni.glb", "/assets/omni/omni.glb", "text/html" },
        { "scripts", "/assets/index-abc.js", "/assets/index-abc.js", "text/javascript" },
        { "style sheets", "/assets/index-abc.css", "/assets/index-abc.css", "text/css" },
        { "the path is percent-decoded", "/a%20b.png", "/a b.png", "image/png" },
        { "no extension and no signature", "/LIESMICH", "/LIESMICH", "application/octet-stream" },
        { "only one trailing slash goes", "/mini.html//", "/index.html", "text/html" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const page = resolve_page(c.request, lookup);
        // Ends the test on a miss, because the next lines dereference the page.
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->bytes, files.at(c.served));
        EXPECT_EQ(page->mime, c.mime);
    }
}

TEST(PageProtocol, FailsOnlyWhenEvenTheMainPageIsMissing)
{
    // The return type is spelt out because the lambda would otherwise return std::nullopt_t, which
    // is not the optional a lookup has to give.
    auto const empty = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_FALSE(resolve_page("/index.html", empty).has_value());
}

TEST(Mime, SignatureFirstThenExtension)
{
    using namespace std::string_literals;
    // The content is a std::string so that a sample can hold NUL bytes. Such samples carry the s
    // suffix, which keeps the literal's full length.
    struct Case {
        char const* what;
        char const* path;
        std::string content;
        char const* mime;
    };
    // The names in the signature rows often contradict the content: "x.m4a" with an "ftypisom"
    // header is video/mp4, and "x.txt" with "%PDF" is application/pdf. SVG is the exception, where
    // the name wins even over PNG bytes. The "ftyp" literals are split after the hex escape
    // because "f" is a hex digit and would be read as part of the number. A name without an
    // extension gives application/octet-stream, but one that ends in a dot counts as having an
    // unknown extension and gives text/html.
    Case const cases[] = {
        { "PNG", "x.bin", png, "image/png" },
        { "JPEG", "x", "\xFF\xD8\xFF\xE0"s, "image/jpeg" },
        { "GIF", "x", "GIF89a", "image/gif" },
        { "WebP", "x", webp, "image/webp" },
        { "MP4", "x.m4a", "\0\0\0\x18" "ftypisom"s, "video/mp4" },
        { "M4A", "x.mp4", "\0\0\0\x18" "ftypM4A "s, "audio/mp4" },
        { "QuickTime", "x", "\0\0\0\x14" "ftypqt  "s, "video/quicktime" },
        { "WebM", "x", "\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm"s, "video/webm" },
        { "MP3 with a tag", "x", "ID3\x04", "audio/mpeg" },
        { "WAV", "x", "RIFF\0\0\0\0WAVEfmt "s, "audio/x-wav" },
        { "Ogg", "x", "OggS", "audio/ogg" },
        { "WOFF2", "x", "wOF2", "font/woff2" },
        { "PDF", "x.txt", "%PDF-1.7", "application/pdf" },
        { "HTML content", "x.js", "<!DOCTYPE html>", "text/html" },
        { "SVG by name over content", "x.svg", png, "image/svg+xml" },
        { "css", "a.css", "", "text/css" },
        { "less", "a.less", "", "text/css" },
        { "sass", "a.sass", "", "text/css" },
        { "styl", "a.styl", "", "text/css" },
        { "html", "a.html", "", "text/html" },
        { "js", "a.js", "", "text/javascript" },
        { "mjs", "a.mjs", "", "text/javascript" },
        { "json", "a.json", "{}", "application/json" },
        { "jsonld", "a.jsonld", "", "application/ld+json" },
        { "csv", "a.csv", "a,b", "text/csv" },
        { "ico by name", "a.ico", "", "image/vnd.microsoft.icon" },
        { "mp4 by name", "a.mp4", "", "video/mp4" },
        { "rtf", "a.rtf", "", "application/rtf" },
        { "txt", "a.txt", "hallo", "text/plain" },
        { "bin", "a.bin", "", "application/octet-stream" },
        { "no extension", "a/b", "", "application/octet-stream" },
        { "a leading dot is no extension", "a/.env", "", "application/octet-stream" },
        { "any other extension", "a.glb", "glTF", "text/html" },
        { "an empty extension", "a.", "", "text/html" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mime_type(c.path, c.content), c.mime);
    }
}
