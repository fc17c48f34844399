// Pictures, videos and sounds of an area put under the profile's data folder: "images/<nodeId>/img_<ns>.<ext>"
// and "media/<nodeId>/media_<ns>.<ext>", <ns> being the clock in nanoseconds since 1970.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace quonda_ai_lib::medien {

// Copies the picture `src` into the area's picture folder; answers the new file's path.
Result<std::string> import_image(std::string node_id, std::string src, App& app);
// Copies the video or sound `src` into the area's media folder; answers the new file's path.
Result<std::string> import_media(std::string node_id, std::string src, App& app);
// Writes the Base64 bytes as "img_<ns>.png" into the area's picture folder, unchecked.
Result<std::string> import_image_bytes(std::string node_id, std::string base64_png, App& app);

// The extension a copied file gets: the source's, lower-cased; `standard` when it has none or one that is not
// UTF-8; empty (the name then ends in ".") when the source name ends in ".".
std::string endung(std::filesystem::path const& src, std::string_view standard);

// Whether `node_id` names exactly one folder: not empty, not "." or "..", no "/" and no NUL.
bool knoten_gueltig(std::string_view node_id);

} // namespace quonda_ai_lib::medien
