// The application's folders, from HOME and the XDG base-directory variables.
//
// Configuration, data and local data are one folder ($XDG_DATA_HOME/ai.quonda.desktop); the cache and the
// log folder follow XDG_CACHE_HOME and XDG_STATE_HOME. Tests build a `Paths` from a temporary home.
#pragma once

#include "result.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quonda_ai_lib {

inline constexpr char const* bundle_id = "ai.quonda.desktop";

class Paths {
public:
    using Lookup = std::function<std::optional<std::string>(char const* name)>;

    // Reads the variables through `lookup`; the default reads the process environment.
    static Paths from_environment(Lookup const& lookup = {});

    std::optional<std::filesystem::path> const& home() const { return home_; }

    // The folders fail with "unknown path" where no home and no XDG variable tells them.
    Result<std::filesystem::path> config_dir() const { return data_dir(); }
    Result<std::filesystem::path> data_dir() const;
    Result<std::filesystem::path> local_data_dir() const { return data_dir(); }
    Result<std::filesystem::path> cache_dir() const;
    Result<std::filesystem::path> log_dir() const;

private:
    std::optional<std::filesystem::path> home_;
    std::optional<std::filesystem::path> data_base_;
    std::optional<std::filesystem::path> cache_base_;
    std::optional<std::filesystem::path> state_base_;
};

} // namespace quonda_ai_lib
