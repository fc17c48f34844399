// The asset scope: which files on disk the pages may load through the asset protocol.
//
// Invariants:
//   1. A path is checked in its canonical form: symlinks, "." and ".." are resolved BEFORE it is compared, so
//      a link inside the scope that points outside, or "images/../quonda.db", is outside.
//   2. The start scope is a list of patterns relative to the data folder (itself taken canonically at every
//      check, since it may be created after start): "*" stands for exactly one path component, "**" for any
//      number of them.
//   3. `erweitern` adds a folder and everything below it; nothing removes an added folder. Checks and
//      additions may come from any thread.
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::assets {

// The start scope, relative to the data folder.
std::span<std::string_view const> asset_scope_patterns();

class AssetScope {
public:
    // An empty `data_dir` (no known data folder) leaves only the folders added later.
    explicit AssetScope(std::filesystem::path data_dir);

    // The canonical form of `path` when it lies inside the scope; none for a relative path, a path that
    // cannot be resolved, and every path outside.
    std::optional<std::filesystem::path> pruefen(std::filesystem::path const& path) const;

    // Adds the folder `ordner` (absolute) and everything below it, by its canonical path.
    Result<void> erweitern(std::filesystem::path const& ordner);

private:
    std::filesystem::path data_dir_;
    mutable std::shared_mutex mutex_;
    std::vector<std::filesystem::path> added_;
};

} // namespace quonda_ai_lib::assets
