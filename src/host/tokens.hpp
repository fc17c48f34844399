// The browser host's page tokens: one random token per window label; a request's token names the window it
// comes from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quonda_ai_lib::host {

class Tokens {
public:
    // 32 random bytes as 64 hex digits for each label.
    static Tokens make(std::vector<std::string> const& labels);

    // The label whose token this is; every token is compared in full, in constant time.
    std::optional<std::string> label_of(std::string_view token) const;
    std::string const& token_of(std::string_view label) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_; // label, token
};

} // namespace quonda_ai_lib::host
