// Glob matching by whole components on canonical paths.
#include "asset_scope.hpp"

#include "core/error_text.hpp"
#include "core/utf8.hpp"

#include <array>
#include <mutex>

namespace quonda_ai_lib::assets {

namespace {

constexpr std::array<std::string_view, 11> patterns {
    "covers/**",
    "screenshots/**",
    "images/**",
    "media/**",
    "profile/*/covers/**",
    "profile/*/screenshots/**",
    "profile/*/images/**",
    "profile/*/media/**",
    "figuren/**",
    "profile/*/figuren/**",
    "voice/out/**",
};

// The root and the empty last part left by a trailing slash are dropped, so "/a/b" and "/a/b/"
// both give "a", "b".
std::vector<std::string> components(std::filesystem::path const& path)
{
    std::vector<std::string> out;
    for (auto const& part : path)
        if (!part.empty() && part != "/")
            out.push_back(part.native());
    return out;
}

std::vector<std::string> split_pattern(std::string_view pattern)
{
    std::vector<std::string> out;
    while (!pattern.empty()) {
        auto slash = pattern.find('/');
        out.emplace_back(pattern.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        pattern.remove_prefix(slash + 1);
    }
    return out;
}

// Whole-component glob: "*" is one component, "**" zero or more.
bool glob_match(std::span<std::string const> pattern, std::span<std::string const> path)
{
    if (pattern.empty())
        return path.empty();
    if (pattern.front() == "**") {
        // Tries every number of swallowed components, from none to all that remain; `<=` is needed
        // so that a final "**" can reach the empty rest.
        for (std::size_t skip = 0; skip <= path.size(); ++skip)
            if (glob_match(pattern.subspan(1), path.subspan(skip)))
                return true;
        return false;
    }
    if (path.empty())
        return false;
    if (pattern.front() != "*" && pattern.front() != path.front())
        return false;
    return glob_match(pattern.subspan(1), path.subspan(1));
}

// `inner` equals `folder` or lies below it, comparing whole components.
bool within(std::span<std::string const> folder, std::span<std::string const> inner)
{
    // The size test must come first: `std::equal` reads as many elements of `inner` as `folder`
    // has. Comparing components rather than text keeps "/data/images2" out of "/data/images".
    return inner.size() >= folder.size() && std::equal(folder.begin(), folder.end(), inner.begin());
}

} // namespace

std::span<std::string_view const> asset_scope_patterns()
{
    return patterns;
}

AssetScope::AssetScope(std::filesystem::path data_dir)
    : data_dir_(std::move(data_dir))
{
}

// Tries the patterns under the data folder first, then the added folders. Callers should open the
// returned path, not the one they passed in, because only the returned one was compared.
std::optional<std::filesystem::path> AssetScope::pruefen(std::filesystem::path const& path) const
{
    if (!path.is_absolute())
        return std::nullopt;
    std::error_code error;
    // NB: weakly_canonical resolves every symlink of the part that exists; what follows cannot be a link and
    // is normalised lexically, so "a/missing/../../x" still cannot climb out unseen.
    auto const canonical = std::filesystem::weakly_canonical(path, error);
    if (error)
        return std::nullopt;
    auto const parts = components(canonical);

    if (!data_dir_.empty()) {
        auto const base = std::filesystem::weakly_canonical(data_dir_, error);
        // When the data folder cannot be resolved, only the patterns are skipped; the added
        // folders below still count.
        if (!error) {
            auto const base_parts = components(base);
            // The path must be longer than the base, so the data folder itself matches no pattern.
            // With base "/d", the path "/d/images/a.png" leaves "images", "a.png" to be matched.
            if (within(base_parts, parts) && parts.size() > base_parts.size()) {
                std::span<std::string const> const relative = std::span(parts).subspan(base_parts.size());
                for (auto pattern : patterns)
                    if (glob_match(split_pattern(pattern), relative))
                        return canonical;
            }
        }
    }

    // Only `added_` needs the lock; `data_dir_` is set in the constructor and not changed by any
    // method.
    std::shared_lock lock(mutex_);
    for (auto const& folder : added_)
        if (within(components(folder), parts))
            return canonical;
    return std::nullopt;
}

Result<void> AssetScope::erweitern(std::filesystem::path const& ordner)
{
    if (!ordner.is_absolute())
        return fail("kein absoluter Pfad: " + path_text_lossy(ordner));
    std::error_code error;
    // Unlike `weakly_canonical`, `canonical` fails when the folder does not exist, so a folder
    // must be there before it can be added. A link is resolved now; pointing it elsewhere later
    // does not move the scope.
    auto canonical = std::filesystem::canonical(ordner, error);
    if (error)
        return fail(io_fehler_text(error));
    std::unique_lock lock(mutex_);
    // A folder added twice is stored twice, which changes no result of `pruefen`.
    added_.push_back(std::move(canonical));
    return {};
}

} // namespace quonda_ai_lib::assets
