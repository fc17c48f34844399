// Semantic versions (SemVer 2.0): strict reading and precedence, build metadata read but never compared.
#pragma once

#include "core/result.hpp"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::update {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> vorab; // pre-release identifiers; empty for a release
};

// "1.2.3", "1.2.3-rc.1", "1.2.3+build.5"; refuses a "v" prefix, leading zeros, empty identifiers and blanks.
Result<SemVer> semver_lesen(std::string_view text);

// A pre-release ranks below its release; numeric identifiers below alphanumeric ones, compared as numbers.
std::strong_ordering semver_vergleich(SemVer const& a, SemVer const& b);

} // namespace quonda_ai_lib::update
