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
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::assets {

struct PageResponse {
    std::string bytes;
    std::string_view mime;
};

// Looks a key up; the default is the embedded table's `get`.
using PageLookup = std::function<std::optional<std::string>(std::string_view path)>;

std::optional<PageResponse> resolve_page(std::string_view request_path, PageLookup const& lookup = {});

} // namespace quonda_ai_lib::assets
