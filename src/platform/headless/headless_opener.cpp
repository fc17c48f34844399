// Headless opener.
#include "headless_opener.hpp"

namespace quonda_ai_lib::platform::headless {

// Turns each request into a kind and a target string and passes it to one shared step, which
// either appends it to the list or returns the stored failure.
Result<void> HeadlessOpener::open_url(std::string_view url)
{
    return record({ OpenerCall::Kind::Url, std::string(url) });
}

Result<void> HeadlessOpener::open_path(std::filesystem::path const& absolute)
{
    // Checked before recording, so the requirement holds even while the opener is unavailable.
    MUST(absolute.is_absolute());
    return record({ OpenerCall::Kind::Path, absolute.string() });
}

Result<void> HeadlessOpener::reveal(std::filesystem::path const& absolute)
{
    MUST(absolute.is_absolute());
    return record({ OpenerCall::Kind::Reveal, absolute.string() });
}

Result<void> HeadlessOpener::record(OpenerCall call)
{
    std::lock_guard lock(mutex_);
    // Tested under the same lock as the append, so a failed request leaves no entry.
    if (unavailable_)
        return fail(*unavailable_);
    calls_.push_back(std::move(call));
    return {};
}

std::vector<OpenerCall> HeadlessOpener::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void HeadlessOpener::make_unavailable(std::string why)
{
    std::lock_guard lock(mutex_);
    unavailable_ = std::move(why);
}

} // namespace quonda_ai_lib::platform::headless
