// Brotli decompression (RFC 7932) of the embedded asset table's values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::assets {

// The decompressed bytes of one complete Brotli stream; none when the stream is damaged, cut short or has
// bytes after its end.
std::optional<std::string> brotli_decode(std::string_view compressed);

} // namespace quonda_ai_lib::assets
