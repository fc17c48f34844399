// The page protocol: how a webview's request for one of the application's own URLs is answered from the
// embedded asset table.
//
//   1. The request's path loses one trailing "/" and is percent-decoded (lossy UTF-8).
//   2. An empty path means "index.html"; otherwise the leading "/" goes.
//   3. The path is looked up; when missing, the path with ".html" appended, then the path followed by
//      "/index.html", then "index.html" itself.
//   4. Nothing found: no answer (the request fails).
//   5. Found: the bytes and their MIME type (`mime_type` on the path that was asked for). No content
//      security policy is added to pages.
//   6. A file the table holds compressed goes out as its Brotli stream when the client takes that encoding
//      ("Content-Encoding: br", its type then by the found name), decompressed otherwise; either answer
//      varies with the client's Accept-Encoding.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::assets {

struct PageResponse {
    std::string bytes;
    std::string_view mime;
    // "br" when `bytes` are the file's Brotli stream, empty when they are the file itself.
    std::string_view content_encoding;
    // The file is stored compressed: another Accept-Encoding gets other bytes ("Vary: Accept-Encoding").
    bool varies_with_encoding = false;
};

enum class TakesBrotli : bool { No, Yes };

// Whether an Accept-Encoding header value takes "br" (by name or "*", with a weight above zero).
TakesBrotli takes_brotli(std::string_view accept_encoding);

// Looks a key up; the default is the embedded table's `get`.
using PageLookup = std::function<std::optional<std::string>(std::string_view path)>;

// A `lookup` of its own hands out whole files, never compressed streams.
std::optional<PageResponse> resolve_page(std::string_view request_path, PageLookup const& lookup = {},
    TakesBrotli takes = TakesBrotli::No);

} // namespace quonda_ai_lib::assets
