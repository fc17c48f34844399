// The keychain on a real Secret Service: gnome-keyring in a private D-Bus session, started by
// run-with-keyring. Never run against the user's own keyring.
#include "platform/secret/secret_keychain.hpp"
#include "vault/tresor/schluessel.hpp"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

using namespace quonda_ai_lib;
using platform::KeychainEntry;
using platform::secret::SecretServiceKeychain;

namespace {

// Finds the items by their two attributes, whatever schema name the backend gives them.
SecretSchema const* search_schema()
{
    // Static, because the caller receives a pointer that must stay valid after the function
    // returns. The entry with a null name ends the attribute list.
    static SecretSchema const schema = {
        .name = "any",
        .flags = SECRET_SCHEMA_DONT_MATCH_NAME,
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

// How many items the keychain holds for the entry.
int items(KeychainEntry const& entry)
{
    // GLib expects the error pointer to be null before the call and sets it only on failure.
    GError* error = nullptr;
    // SECRET_SEARCH_ALL is what makes counting possible: without it the search stops at the first
    // match and a duplicate would go unseen. The last nullptr ends the list of attribute names and
    // values.
    GList* found = secret_password_search_sync(search_schema(), SECRET_SEARCH_ALL, nullptr, &error,
        "service", entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    if (error != nullptr) {
        ADD_FAILURE() << "search failed: " << error->message;
        g_error_free(error);
        // No test expects -1, so a failed search cannot pass for an empty keychain.
        return -1;
    }
    // A search without matches gives a null list, whose length is 0. The caller owns both the list
    // and a reference to each item, so both are released.
    int count = static_cast<int>(g_list_length(found));
    g_list_free_full(found, g_object_unref);
    return count;
}

// The entry's password as stored, "(none)" when there is no item.
std::string stored(SecretServiceKeychain& keychain, KeychainEntry const& entry)
{
    // Reading has three outcomes: an error, success without an item, and success with a secret.
    // Each becomes a different text, so a backend error cannot be mistaken for a missing item. The
    // secret is copied out of its view because the object behind it ends with this function.
    auto read = keychain.read(entry);
    if (!read)
        return "error: " + read.error();
    return *read ? std::string((*read)->view()) : "(none)";
}

class SecretKeychain : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The null test comes first, as a std::string must not be built from a null pointer. FAIL
        // in SetUp keeps the test body from running, so no set or remove reaches a keyring outside
        // the private session.
        char const* inside = std::getenv("RUN_WITH_KEYRING_INSIDE");
        if (inside == nullptr || std::string(inside) != "1")
            FAIL() << "run these tests through tests/keyring/run-with-keyring, never against the user's keyring";
    }

    // Each test gets a new object, but stored items belong to the service and outlive it. The
    // tests share the account "sqlite:quonda.db", so each one has to remove what it stored.
    SecretServiceKeychain keychain;
};

// The default service has to match the one the tresor functions use: the vault test stores through
// them and reads the item back through this helper.
KeychainEntry entry(std::string account, std::string service = "ai.quonda.desktop.tresor")
{
    return { std::move(service), std::move(account) };
}

} // namespace

TEST_F(SecretKeychain, StoresReplacesReadsAndDeletes)
{
    auto const main = entry("sqlite:quonda.db");
    // Holds only if no earlier test in the same session left an item under this account.
    EXPECT_EQ(stored(keychain, main), "(none)");

    ASSERT_TRUE(keychain.set(main, "first secret").has_value());
    EXPECT_EQ(stored(keychain, main), "first secret");
    ASSERT_TRUE(keychain.set(main, "second secret").has_value());
    EXPECT_EQ(stored(keychain, main), "second secret");
    // Reading back the second secret does not show whether the first was replaced or merely hidden
    // behind a newer item, so the items are counted.
    EXPECT_EQ(items(main), 1) << "replacing keeps one item";

    ASSERT_TRUE(keychain.remove(main).has_value());
    EXPECT_EQ(stored(keychain, main), "(none)");
    EXPECT_EQ(items(main), 0);
    EXPECT_TRUE(keychain.remove(main).has_value()) << "deleting a missing item is no error";
}

TEST_F(SecretKeychain, AccountsAndServicesMatchExactly)
{
    auto const main = entry("sqlite:quonda.db");
    auto const profile = entry("sqlite:profile/p1700000000000/quonda.db");
    ASSERT_TRUE(keychain.set(main, "main").has_value());
    ASSERT_TRUE(keychain.set(profile, "profile").has_value());

    // Both accounts are stored while the cases run, so a match that is too loose returns "main" or
    // "profile" where "(none)" is expected. The near misses cover path spelling, prefix, trailing
    // blank, letter case and service.
    struct Case {
        char const* what;
        KeychainEntry entry;
        char const* secret;
    };
    Case const cases[] = {
        { "the account as stored", main, "main" },
        { "another account", profile, "profile" },
        { "the same file spelt differently", entry("sqlite:./quonda.db"), "(none)" },
        { "a prefix of the account", entry("sqlite:quonda.d"), "(none)" },
        { "the account with a blank after it", entry("sqlite:quonda.db "), "(none)" },
        { "the account in upper case", entry("SQLITE:QUONDA.DB"), "(none)" },
        { "another service", entry("sqlite:quonda.db", "ai.quonda.desktop"), "(none)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stored(keychain, c.entry), c.secret);
    }

    // Removing a different spelling succeeds because a missing item is no error. The check on main
    // below shows that it did not delete the real item.
    ASSERT_TRUE(keychain.remove(entry("sqlite:./quonda.db")).has_value());
    ASSERT_TRUE(keychain.remove(profile).has_value());
    EXPECT_EQ(stored(keychain, main), "main") << "deleting one account leaves the others";
    EXPECT_EQ(stored(keychain, profile), "(none)");
    ASSERT_TRUE(keychain.remove(main).has_value());
}

TEST_F(SecretKeychain, KeepsTextOutsideAscii)
{
    auto const named = entry("sqlite:profile/Schlüssel ü/quonda.db");
    // The blanks and the line end belong to the secret, so the keychain must neither trim nor
    // normalise it. Tolerating a line end is left to the vault's reader, tested below.
    ASSERT_TRUE(keychain.set(named, "  geheim\n").has_value());
    EXPECT_EQ(stored(keychain, named), "  geheim\n");
    EXPECT_EQ(stored(keychain, entry("sqlite:profile/Schlussel u/quonda.db")), "(none)");
    ASSERT_TRUE(keychain.remove(named).has_value());
}

TEST_F(SecretKeychain, VaultKeysGoThroughTheSecretService)
{
    tresor::Schluessel schluessel {};
    // The bytes run from F0 to FF and start again: index 15 gives FF, index 16 gives F0. They
    // cover each low hex digit and all lie above 0x7F, so wrong letter case or a sign error in the
    // hex conversion would show.
    for (std::size_t i = 0; i < schluessel.size(); ++i)
        schluessel[i] = static_cast<std::uint8_t>(0xF0 + i % 16);
    std::string const hex = "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFFF0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF";
    std::string const db = "sqlite:quonda.db";

    ASSERT_TRUE(tresor::schluessel_speichern(keychain, db, schluessel).has_value());
    EXPECT_EQ(stored(keychain, entry(db)), hex);
    auto gelesen = tresor::schluessel_lesen(keychain, db);
    ASSERT_TRUE(gelesen.has_value());
    EXPECT_EQ(gelesen->bytes(), schluessel);

    // A password another tool wrote with a line end still reads as the key.
    ASSERT_TRUE(keychain.set(entry(db), hex + "\n").has_value());
    EXPECT_TRUE(tresor::schluessel_lesen(keychain, db).has_value());

    // The second call finds nothing to delete and must pass quietly. Afterwards the read has no
    // value and the count is 0, so the item is really gone.
    tresor::schluessel_loeschen(keychain, db);
    tresor::schluessel_loeschen(keychain, db);
    EXPECT_FALSE(tresor::schluessel_lesen(keychain, db).has_value());
    EXPECT_EQ(items(entry(db)), 0);
}
