// Lookup in the embedded asset table: one hash map from key to stored bytes, built at first use.
#include "asset_table.hpp"

#include "embedded/dist_files.hpp"
#include "shell/assets/brotli.hpp"

#include <unordered_map>

namespace quonda_ai_lib::assets {

namespace {

// The suffix of a table name whose bytes are one Brotli stream of the file without it (cmake/dist.cmake).
constexpr std::string_view brotli_suffix = ".br";

struct Stored {
    std::string_view bytes;
    bool brotli = false;
};

// The map's keys are views into the strings of `keys`, so `keys` must not be changed once `values`
// is filled. Moving the whole table is fine, as a moved vector keeps its elements where they are.
struct Table {
    std::vector<std::string> keys;
    std::unordered_map<std::string_view, Stored> values;
};

// The initialisation of a local static runs once even when several threads arrive together;
// afterwards the table is only read, so lookups take no lock.
Table const& table()
{
    static Table const built = [] {
        Table made;
        auto const files = dist_files();
        made.keys.reserve(files.size());
        for (auto const& file : files) {
            std::string_view name = file.name;
            if (name.ends_with(brotli_suffix))
                name.remove_suffix(brotli_suffix.size());
            made.keys.push_back("/" + std::string(name));
        }
        // A second loop, because views may be taken only once every key is in place. The
        // compression flag comes from the original name, since the key has lost its suffix. Should
        // two names give the same key, `emplace` keeps the first.
        for (std::size_t i = 0; i < files.size(); ++i)
            made.values.emplace(made.keys[i], Stored { files[i].bytes, files[i].name.ends_with(brotli_suffix) });
        return made;
    }();
    return built;
}

} // namespace

// "assets\logo.png" becomes "/assets/logo.png" and an empty path becomes "/". Percent escapes and
// ".." are left as they are and simply match no key unless one is spelled that way.
std::string asset_key(std::string_view path)
{
    std::string key;
    key.reserve(path.size() + 1);
    if (!path.starts_with('/') && !path.starts_with('\\'))
        key += '/';
    for (char c : path)
        key += c == '\\' ? '/' : c;
    return key;
}

std::optional<std::string> get(std::string_view path)
{
    auto const& values = table().values;
    auto it = values.find(asset_key(path));
    if (it == values.end())
        return std::nullopt;
    if (it->second.brotli)
        return brotli_decode(it->second.bytes);
    return std::string(it->second.bytes);
}

std::optional<StoredAsset> stored(std::string_view path)
{
    auto const& values = table().values;
    auto it = values.find(asset_key(path));
    if (it == values.end())
        return std::nullopt;
    // Hands out a view into the table without decompressing, so a caller must look at `brotli`
    // before using the bytes as the file.
    return StoredAsset { it->second.bytes, it->second.brotli };
}

std::vector<std::string_view> asset_keys()
{
    auto const& keys = table().keys;
    return { keys.begin(), keys.end() };
}

} // namespace quonda_ai_lib::assets
