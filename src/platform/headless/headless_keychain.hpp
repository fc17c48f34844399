// A headless keychain: the items live in memory for as long as the process. Tests can make reads or writes
// fail as a locked or missing secret store would.
#pragma once

#include "platform/keychain.hpp"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace quonda_ai_lib::platform::headless {

class HeadlessKeychain final : public Keychain {
public:
    HeadlessKeychain() = default;
    HeadlessKeychain(HeadlessKeychain const&) = delete;
    HeadlessKeychain& operator=(HeadlessKeychain const&) = delete;
    ~HeadlessKeychain() override;

    Result<std::optional<SecretText>> read(KeychainEntry const& entry) override;
    Result<void> set(KeychainEntry const& entry, std::string_view secret) override;
    Result<void> remove(KeychainEntry const& entry) override;

    // From now on every read (or every set) fails with `why`; none lets them work again.
    void fail_reads(std::optional<std::string> why);
    void fail_sets(std::optional<std::string> why);

    // Forgets every item, as a keychain on another machine would hold none of them.
    void clear();

    // How many items the keychain holds, over all services and accounts.
    std::size_t item_count() const;

private:
    using Key = std::pair<std::string, std::string>;

    mutable std::mutex mutex_;
    std::map<Key, std::string> items_;
    std::optional<std::string> read_failure_;
    std::optional<std::string> set_failure_;
};

} // namespace quonda_ai_lib::platform::headless
