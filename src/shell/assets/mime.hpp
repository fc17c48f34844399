// The MIME type of a served file: from its name for SVG, otherwise from its content's signature, and from its
// extension where the content tells nothing.
#pragma once

#include <optional>
#include <string_view>

namespace quonda_ai_lib::assets {

// The type that the file's first bytes announce (PNG, WebP, JPEG, GIF, MP4, M4A, WebM, MP3, WOFF2, PDF, …);
// none when they match no known signature.
std::optional<std::string_view> mime_from_signature(std::string_view content);

// The type by the path's extension: the web types the interface uses, "application/octet-stream" for a name
// without extension, "text/html" for any other extension.
std::string_view mime_from_extension(std::string_view path);

// A path ending in ".svg" is "image/svg+xml"; otherwise the signature decides, and the extension when the
// signature gives nothing or plain text.
std::string_view mime_type(std::string_view path, std::string_view content);

} // namespace quonda_ai_lib::assets
