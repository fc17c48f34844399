// The providers' answers as records, read strictly: one JSON value, absent and null members alike absent,
// unknown members ignored, a known member named twice or of the wrong kind an error. Errors read like
// "invalid type: sequence, expected struct BraveAntwort" or "missing field `pageid`".
#pragma once

#include "core/result.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::web {

struct SxEintrag {
    std::optional<std::string> title;
    std::optional<std::string> url;
    std::optional<std::string> content;
};

struct SxAntwort {
    std::optional<std::vector<SxEintrag>> results;
};

struct BraveEintrag {
    std::optional<std::string> title;
    std::optional<std::string> url;
    std::optional<std::string> description;
};

struct BraveWeb {
    std::optional<std::vector<BraveEintrag>> results;
};

struct BraveAntwort {
    std::optional<BraveWeb> web;
};

struct WikiEintrag {
    std::string title;
    std::uint64_t pageid = 0;
    std::optional<std::string> snippet;
};

struct WikiSeite {
    std::optional<std::string> extract;
};

struct WikiQuery {
    std::optional<std::vector<WikiEintrag>> search;
    std::optional<std::map<std::string, WikiSeite>> pages;
};

struct WikiSuche {
    std::optional<WikiQuery> query;
};

Result<SxAntwort> sx_antwort_lesen(std::string_view text);
Result<BraveAntwort> brave_antwort_lesen(std::string_view text);
Result<WikiSuche> wiki_suche_lesen(std::string_view text);

} // namespace quonda_ai_lib::web
