// Secret Service keychain: the libsecret password calls with one schema of two string attributes.
#include "secret_keychain.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <string>

namespace quonda_ai_lib::platform::secret {

namespace {

SecretSchema const* schema()
{
    static SecretSchema const schema = {
        .name = "ai.quonda.desktop.Secret",
        .flags = SECRET_SCHEMA_NONE,
        .attributes = {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        .reserved = 0,
        .reserved1 = nullptr,
        .reserved2 = nullptr,
        .reserved3 = nullptr,
        .reserved4 = nullptr,
        .reserved5 = nullptr,
        .reserved6 = nullptr,
        .reserved7 = nullptr,
    };
    return &schema;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// The store's own message; libsecret always gives one, but a failure never reads as empty.
std::string message_of(GError* raw)
{
    Error error(raw);
    if (error->message == nullptr || *error->message == '\0')
        return "Secret Service: unknown error";
    return error->message;
}

} // namespace

Result<std::optional<SecretText>> SecretServiceKeychain::read(KeychainEntry const& entry)
{
    GError* error = nullptr;
    // NB: the non-pageable form keeps the password out of swap; `secret_password_free` wipes it.
    gchar* password = secret_password_lookup_nonpageable_sync(schema(), nullptr, &error,
        "service", entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    if (error != nullptr) {
        secret_password_free(password);
        return fail(message_of(error));
    }
    if (password == nullptr)
        return std::optional<SecretText> {};
    std::optional<SecretText> secret(SecretText { password });
    secret_password_free(password);
    return secret;
}

Result<void> SecretServiceKeychain::set(KeychainEntry const& entry, std::string_view secret)
{
    if (secret.find('\0') != std::string_view::npos)
        return fail("Secret Service: a password with a null character cannot be stored");
    // The password call takes a text with its terminating null; this copy is wiped like the secret itself.
    SecretText password(secret);
    std::string label = entry.service + " " + entry.account;
    GError* error = nullptr;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.view().data(), nullptr,
        &error, "service", entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    if (error != nullptr)
        return fail(message_of(error));
    return {};
}

Result<void> SecretServiceKeychain::remove(KeychainEntry const& entry)
{
    GError* error = nullptr;
    // Answers false without an error when no item matched: a missing item is no failure.
    secret_password_clear_sync(schema(), nullptr, &error,
        "service", entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    if (error != nullptr)
        return fail(message_of(error));
    return {};
}

} // namespace quonda_ai_lib::platform::secret
