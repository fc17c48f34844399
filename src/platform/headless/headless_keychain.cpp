// Headless keychain: a map from service and account to the secret, wiped when an item goes.
#include "headless_keychain.hpp"

#include <string.h>

namespace quonda_ai_lib::platform::headless {

namespace {

// Keeps secrets in an in-memory map keyed by service and account, and zeroes their bytes before an
// entry is overwritten, erased or destroyed. Reads and writes first look at a stored failure text,
// which stands in for the map's answer while it is set. One mutex guards the map and both failure
// texts. Wiping covers the string's capacity, not just its length, so bytes left behind by a
// longer value go too.
void wipe(std::string& secret)
{
    ::explicit_bzero(secret.data(), secret.capacity());
}

} // namespace

HeadlessKeychain::~HeadlessKeychain()
{
    for (auto& [key, secret] : items_)
        wipe(secret);
}

void HeadlessKeychain::clear()
{
    std::lock_guard lock(mutex_);
    for (auto& [key, secret] : items_)
        wipe(secret);
    items_.clear();
}

Result<std::optional<SecretText>> HeadlessKeychain::read(KeychainEntry const& entry)
{
    std::lock_guard lock(mutex_);
    if (read_failure_)
        return fail(*read_failure_);
    auto it = items_.find(Key { entry.service, entry.account });
    if (it == items_.end())
        return std::optional<SecretText> {};
    return std::optional<SecretText>(SecretText(it->second));
}

Result<void> HeadlessKeychain::set(KeychainEntry const& entry, std::string_view secret)
{
    std::lock_guard lock(mutex_);
    if (set_failure_)
        return fail(*set_failure_);
    // Creates an empty entry for a new key, or finds the existing one and leaves its secret in
    // place to be wiped.
    auto [it, inserted] = items_.try_emplace(Key { entry.service, entry.account });
    if (!inserted)
        wipe(it->second);
    // The assignment may release the old buffer, so the wipe has to come first.
    it->second = std::string(secret);
    return {};
}

Result<void> HeadlessKeychain::remove(KeychainEntry const& entry)
{
    std::lock_guard lock(mutex_);
    // Removing an absent item succeeds, and a failure set for reads or sets does not apply here.
    auto it = items_.find(Key { entry.service, entry.account });
    if (it != items_.end()) {
        wipe(it->second);
        items_.erase(it);
    }
    return {};
}

void HeadlessKeychain::fail_reads(std::optional<std::string> why)
{
    std::lock_guard lock(mutex_);
    read_failure_ = std::move(why);
}

void HeadlessKeychain::fail_sets(std::optional<std::string> why)
{
    std::lock_guard lock(mutex_);
    set_failure_ = std::move(why);
}

std::size_t HeadlessKeychain::item_count() const
{
    std::lock_guard lock(mutex_);
    return items_.size();
}

} // namespace quonda_ai_lib::platform::headless
