// The asset protocol: files written at run time, addressed by their percent-encoded absolute path and
// served only inside the asset scope, with byte ranges so that media can seek.
//
//   outside the scope (after canonicalisation), or not absolute  → 403, empty body
//   inside, but no readable regular file                         → 404, empty body
//   inside, no usable Range                                      → 200, the whole file
//   inside, a Range that overlaps the file                       → 206, the part and its Content-Range
//   inside, a Range past the end                                 → 416, Content-Range "bytes */size"
#pragma once

#include "shell/assets/asset_scope.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::assets {

struct AssetResponse {
    int status = 0;
    std::string body;
    // Set for 200 and 206.
    std::string mime;
    // Set for 206 and 416.
    std::optional<std::string> content_range;
};

AssetResponse asset_response(AssetScope const& scope, std::string_view encoded_path,
    std::optional<std::string_view> range_header);

} // namespace quonda_ai_lib::assets
