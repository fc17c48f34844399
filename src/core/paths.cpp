// XDG folder resolution.
#include "paths.hpp"

#include <cstdlib>

namespace quonda_ai_lib {

namespace {

// Resolves the base folders once and joins the bundle id to them on request. An unset, empty or
// relative variable, HOME included, becomes an empty optional here. `from_environment` then falls
// back to a folder under HOME, and if that is empty too, the base stays empty until `joined` turns
// it into an error.
std::optional<std::filesystem::path> absolute_or_none(std::optional<std::string> const& value)
{
    // Relative XDG values are invalid and ignored.
    if (!value || value->empty() || (*value)[0] != '/')
        return std::nullopt;
    return std::filesystem::path(*value);
}

Result<std::filesystem::path> joined(std::optional<std::filesystem::path> const& base)
{
    if (!base)
        return fail("unknown path");
    return *base / bundle_id;
}

} // namespace

Paths Paths::from_environment(Lookup const& lookup)
{
    // An empty `std::function` tests false, so the default argument selects the process
    // environment.
    Lookup read = lookup;
    if (!read) {
        read = [](char const* name) -> std::optional<std::string> {
            char const* value = std::getenv(name);
            if (!value)
                return std::nullopt;
            return std::string(value);
        };
    }
    Paths paths;
    // HOME comes first because `under_home` reads it for the fallbacks below.
    paths.home_ = absolute_or_none(read("HOME"));
    auto under_home = [&](char const* rest) -> std::optional<std::filesystem::path> {
        if (!paths.home_)
            return std::nullopt;
        return *paths.home_ / rest;
    };
    paths.data_base_ = absolute_or_none(read("XDG_DATA_HOME"));
    // With HOME "/home/u" and XDG_DATA_HOME "data", the relative value is dropped and the base
    // becomes "/home/u/.local/share".
    if (!paths.data_base_)
        paths.data_base_ = under_home(".local/share");
    paths.cache_base_ = absolute_or_none(read("XDG_CACHE_HOME"));
    if (!paths.cache_base_)
        paths.cache_base_ = under_home(".cache");
    paths.state_base_ = absolute_or_none(read("XDG_STATE_HOME"));
    if (!paths.state_base_)
        paths.state_base_ = under_home(".local/state");
    return paths;
}

Result<std::filesystem::path> Paths::data_dir() const
{
    return joined(data_base_);
}

Result<std::filesystem::path> Paths::cache_dir() const
{
    return joined(cache_base_);
}

Result<std::filesystem::path> Paths::log_dir() const
{
    return joined(state_base_);
}

} // namespace quonda_ai_lib
