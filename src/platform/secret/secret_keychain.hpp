// The keychain on the desktop's Secret Service (gnome-keyring and its kin), through libsecret.
//
// Each entry is one item of the default collection with the attributes "service" and "account"; an item is
// found only by both texts, compared exactly. The calls block until the secret store answers.
#pragma once

#include "platform/keychain.hpp"

namespace quonda_ai_lib::platform::secret {

class SecretServiceKeychain final : public Keychain {
public:
    Result<std::optional<SecretText>> read(KeychainEntry const& entry) override;
    Result<void> set(KeychainEntry const& entry, std::string_view secret) override;
    Result<void> remove(KeychainEntry const& entry) override;
};

} // namespace quonda_ai_lib::platform::secret
