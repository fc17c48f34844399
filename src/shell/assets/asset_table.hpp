// The embedded asset table: every file of the built web interface under its URL path ("/index.html",
// "/assets/brand/logo.png"). Text is stored as one Brotli stream (its name in the table carries ".br") and
// decompressed on every lookup; pictures, films and sound are stored as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::assets {

// A path as a table key: backslashes become slashes, and a "/" goes in front when it does not begin with one.
std::string asset_key(std::string_view path);

// The file's bytes (decompressed where the table holds them compressed) at `path`; none when no key equals
// it byte for byte, or when its stream does not decompress.
std::optional<std::string> get(std::string_view path);

// The bytes as the table holds them at `path`: one Brotli stream of the file when `brotli`, the file itself
// otherwise; none when no key equals it byte for byte.
struct StoredAsset {
    std::string_view bytes;
    bool brotli = false;
};
std::optional<StoredAsset> stored(std::string_view path);

// Every key of the table.
std::vector<std::string_view> asset_keys();

} // namespace quonda_ai_lib::assets
