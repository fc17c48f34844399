// A headless opener: records what it was asked to open or show instead of starting anything.
#pragma once

#include "platform/opener.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quonda_ai_lib::platform::headless {

struct OpenerCall {
    enum class Kind { Url, Path, Reveal };
    Kind kind;
    std::string target; // the one argument an opener program would get

    bool operator==(OpenerCall const&) const = default;
};

class HeadlessOpener final : public Opener {
public:
    Result<void> open_url(std::string_view url) override;
    Result<void> open_path(std::filesystem::path const& absolute) override;
    Result<void> reveal(std::filesystem::path const& absolute) override;

    std::vector<OpenerCall> calls() const;
    // From now on every request fails with `why` (and is not recorded), as when no opener can be started.
    void make_unavailable(std::string why);

private:
    Result<void> record(OpenerCall call);

    mutable std::mutex mutex_;
    std::vector<OpenerCall> calls_;
    std::optional<std::string> unavailable_;
};

} // namespace quonda_ai_lib::platform::headless
