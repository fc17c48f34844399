// The user's keychain: one secret text per service and account, kept by the desktop's secret store.
#pragma once

#include "core/result.hpp"
#include "core/utf8.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <string.h>

namespace quonda_ai_lib::platform {

// A secret text that wipes its bytes when it goes away. It is made once and never grows, so no freed buffer
// keeps a copy; it cannot be copied, only moved.
class SecretText {
public:
    explicit SecretText(std::string_view text)
        : text_(text)
    {
    }
    SecretText(SecretText&&) noexcept = default;
    SecretText(SecretText const&) = delete;
    SecretText& operator=(SecretText const&) = delete;
    SecretText& operator=(SecretText&&) = delete;
    // NB: the whole buffer, not only the text: a moved-from short string keeps its bytes in place.
    ~SecretText() { ::explicit_bzero(text_.data(), text_.capacity()); }

    std::string_view view() const { return text_; }

private:
    std::string text_;
};

// Which item of the keychain: a generic secret is found by exactly these two texts.
struct KeychainEntry {
    std::string service;
    std::string account;
};

// Makes an entry without touching the keychain. Refuses names that a secret store cannot keep exactly: a null
// character would cut the name short (so that two accounts meet in one item), and the store's protocol
// carries only UTF-8.
inline Result<KeychainEntry> keychain_entry(std::string_view service, std::string_view account)
{
    for (std::string_view name : { service, account }) {
        if (name.find('\0') != std::string_view::npos)
            return fail("Ungültiger Schlüsselbund-Eintrag: der Name enthält ein Nullzeichen");
        if (utf8_lossy(name) != name)
            return fail("Ungültiger Schlüsselbund-Eintrag: der Name ist kein gültiges UTF-8");
    }
    return KeychainEntry { std::string(service), std::string(account) };
}

class Keychain {
public:
    virtual ~Keychain() = default;
    // The entry's secret; none when the keychain holds no item for it. Fails with the keychain's message
    // (locked, refused, no secret store).
    virtual Result<std::optional<SecretText>> read(KeychainEntry const& entry) = 0;
    // Creates the entry's item, or replaces its secret when it exists: there is never more than one item per
    // entry. Fails with the keychain's message.
    virtual Result<void> set(KeychainEntry const& entry, std::string_view secret) = 0;
    // Deletes the entry's item; a missing item is no error.
    virtual Result<void> remove(KeychainEntry const& entry) = 0;
};

} // namespace quonda_ai_lib::platform
