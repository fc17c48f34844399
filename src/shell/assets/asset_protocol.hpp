// The asset protocol: files written at run time, addressed by their percent-encoded absolute path and
// served only inside the asset scope, with byte ranges so that media can seek.
//
//   outside the scope (after canonicalisation), or not absolute  → 403, empty body
//   inside, but no readable regular file                         → 404, empty body
//   inside, no usable Range                                      → 200, the whole file, left open for the
//                                                                  transport to send in bounded pieces
//   inside, a Range that overlaps the file                       → 206, the part and its Content-Range
//   inside, a Range past the end                                 → 416, Content-Range "bytes */size"
#pragma once

#include "core/unique_fd.hpp"
#include "shell/assets/asset_scope.hpp"

#include <cstdint>
#include <memory>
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
    // Set for a whole file (200) in place of `body`: the open file at offset 0 and its length. The transport
    // reads it piece by piece, so that a file of any size never sits in memory as a whole.
    std::shared_ptr<UniqueFd> file;
    std::uint64_t file_length = 0;
};

AssetResponse asset_response(AssetScope const& scope, std::string_view encoded_path,
    std::optional<std::string_view> range_header);

// The same rules for bytes held in memory (the embedded pages): 200 with all of them, 206 with a part, 416.
AssetResponse ranged_response(std::string bytes, std::string mime, std::optional<std::string_view> range_header);

} // namespace quonda_ai_lib::assets
