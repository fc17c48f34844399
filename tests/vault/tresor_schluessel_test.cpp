// Database keys: the random source, the hexadecimal form, and reading, storing and deleting the keychain
// entry (here on the headless keychain; tests/keyring runs the Secret Service).
#include "support/test_app.hpp"

#include "vault/tresor/schluessel.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using namespace quonda_ai_lib::tresor;

namespace {

// Follows a database key from the random source through its hexadecimal form into a keychain entry
// and back. An entry is named by a fixed service and the database URL as account, and its password
// is the key as 64 hex digits. `schluessel_speichern` reports failures as text, `schluessel_lesen`
// folds them all into "no key", and `schluessel_loeschen` passes over them. The tests also write
// and read the item directly, to see the stored text and to plant passwords the store function
// would not write.
constexpr char const* db = "sqlite:quonda.db";
constexpr char const* zaehl_hex = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";

// Byte i has the value i, so the hex form is `zaehl_hex`. Swapped bytes or a lost leading zero
// would show, since byte 10 must become `0A`.
Schluessel zaehlschluessel()
{
    Schluessel schluessel {};
    for (std::size_t i = 0; i < schluessel.size(); ++i)
        schluessel[i] = static_cast<std::uint8_t>(i);
    return schluessel;
}

platform::KeychainEntry entry_of(std::string const& account)
{
    return { std::string(schluesselbund_dienst), account };
}

// The keychain item's password as stored, or "(none)".
std::string gespeichert(platform::Keychain& keychain, std::string const& account)
{
    // The result has two layers: an error if the read failed, and otherwise an optional that is
    // empty when there is no item. The three outcomes give different texts, so a failed read
    // cannot pass for a deleted entry.
    auto read = keychain.read(entry_of(account));
    if (!read)
        return "error: " + read.error();
    return *read ? std::string((*read)->view()) : "(none)";
}

} // namespace

TEST(TresorSchluessel, RandomKeysAreFullLengthAndDiffer)
{
    // The set drops duplicates, so its size reaches 50 only if no key repeats. With 32 random
    // bytes a repeat is practically impossible.
    std::set<Schluessel> gesehen;
    for (int i = 0; i < 50; ++i) {
        auto schluessel = schluessel_erzeugen();
        ASSERT_TRUE(schluessel.has_value()) << schluessel.error();
        gesehen.insert(schluessel->bytes());
    }
    EXPECT_EQ(gesehen.size(), 50u);
}

TEST(TresorSchluessel, HexFormIsUpperCaseZeroFilledAndReadsBack)
{
    EXPECT_EQ(schluessel_hex(zaehlschluessel()).view(), zaehl_hex);
    Schluessel ab {};
    ab.fill(0xAB);
    std::string erwartet;
    for (int i = 0; i < 32; ++i)
        erwartet += "AB";
    EXPECT_EQ(schluessel_hex(ab).view(), erwartet);
    // Reading the text back checks the digit order independently of the writer, which could
    // otherwise be wrong in the same way in both directions.
    EXPECT_EQ(schluessel_aus_hex(zaehl_hex)->bytes(), zaehlschluessel());
}

TEST(TresorSchluessel, StoredPasswordsReadAsKeyOrNone)
{
    struct Fall {
        char const* what;
        std::string passwort;
        bool ist_schluessel;
    };
    std::string hex = zaehl_hex;
    std::string klein = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
    // White space is removed at the ends only, including Unicode blanks of several bytes, and then
    // exactly 64 hex digits must remain. The cases with a wrong character keep that length, as in
    // 32 + 1 + 31 = 64 for the blank inside, so it is the character and not the count that rules
    // them out.
    Fall const faelle[] = {
        { "exactly 64 upper-case digits", hex, true },
        { "lower-case digits", klein, true },
        { "a line end after it", hex + "\n", true },
        { "blanks and tabs around it", "  \t" + hex + " \r\n", true },
        { "Unicode white space around it", "\u3000" + hex + "\u00A0", true },
        { "63 digits", hex.substr(1), false },
        { "65 digits", hex + "0", false },
        { "one letter that is not a digit", hex.substr(0, 63) + "G", false },
        { "a blank inside", hex.substr(0, 32) + " " + hex.substr(33), false },
        { "a 0x prefix", "0x" + hex.substr(2), false },
        { "empty", "", false },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        TestApp t;
        auto& keychain = t.platform().keychain();
        // The password goes straight into the keychain, because `schluessel_speichern` takes key
        // bytes and could not produce these texts.
        ASSERT_TRUE(keychain.set(entry_of(db), c.passwort).has_value());
        auto schluessel = schluessel_lesen(keychain, db);
        // Stops the case on a mismatch, so the key below is read only if there is one.
        ASSERT_EQ(schluessel.has_value(), c.ist_schluessel);
        if (c.ist_schluessel) {
            EXPECT_EQ(schluessel->bytes(), zaehlschluessel());
        }
    }
}

TEST(TresorSchluessel, KeychainFailuresReadAsNoKey)
{
    TestApp t;
    auto& keychain = t.platform().keychain();
    EXPECT_FALSE(schluessel_lesen(keychain, db).has_value()) << "no item";

    ASSERT_TRUE(schluessel_speichern(keychain, db, zaehlschluessel()).has_value());
    keychain.fail_reads("Cannot get secret of a locked object");
    EXPECT_FALSE(schluessel_lesen(keychain, db).has_value()) << "locked keychain";
    keychain.fail_reads(std::nullopt);
    // The same key is readable again once the failure is lifted, so the failed read did not remove
    // or change the item.
    EXPECT_TRUE(schluessel_lesen(keychain, db).has_value());

    // The length 18 covers the 16 characters of the URL, the NUL and the `x`. Built from the bare
    // literal, the string would end at the NUL and name the entry stored above, whose key would
    // then be found.
    EXPECT_FALSE(schluessel_lesen(keychain, std::string("sqlite:quonda.db\0x", 18)).has_value())
        << "an entry the keychain refuses";
}

TEST(TresorSchluessel, StoringWritesUpperCaseHexAndReplaces)
{
    TestApp t;
    auto& keychain = t.platform().keychain();
    // An existing item that is not a key must be overwritten in place, which the count of 1
    // confirms.
    ASSERT_TRUE(keychain.set(entry_of(db), "  old  ").has_value());
    ASSERT_TRUE(schluessel_speichern(keychain, db, zaehlschluessel()).has_value());
    EXPECT_EQ(gespeichert(keychain, db), zaehl_hex);
    EXPECT_EQ(keychain.item_count(), 1u);

    // The account is the URL as given: another spelling of the same file is another entry.
    EXPECT_FALSE(schluessel_lesen(keychain, "sqlite:./quonda.db").has_value());
}

TEST(TresorSchluessel, StoringFailuresNameTheStep)
{
    TestApp t;
    auto& keychain = t.platform().keychain();
    keychain.fail_sets("Cannot create an item in a locked collection");
    auto gesetzt = schluessel_speichern(keychain, db, zaehlschluessel());
    ASSERT_FALSE(gesetzt.has_value());
    // A failure of the keychain itself gets the prefix `Schlüsselbund: ` before its own text.
    EXPECT_EQ(gesetzt.error(), "Schlüsselbund: Cannot create an item in a locked collection");

    // The entry itself is refused before the keychain is asked; its text stands alone.
    keychain.fail_sets(std::nullopt);
    // The 12 bytes include the NUL after `sqlite:a`. The simulated failure has been lifted by now,
    // so the refusal can only come from the name.
    auto refused = schluessel_speichern(keychain, std::string("sqlite:a\0.db", 12), zaehlschluessel());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Ungültiger Schlüsselbund-Eintrag: der Name enthält ein Nullzeichen");
    EXPECT_EQ(keychain.item_count(), 0u);
}

TEST(TresorSchluessel, DeletingNeverFails)
{
    TestApp t;
    auto& keychain = t.platform().keychain();
    ASSERT_TRUE(schluessel_speichern(keychain, db, zaehlschluessel()).has_value());
    ASSERT_TRUE(schluessel_speichern(keychain, "sqlite:profile/p1/quonda.db", zaehlschluessel()).has_value());
    schluessel_loeschen(keychain, db);
    // The second call finds no item any more, and the next one passes a name with a NUL; neither
    // may throw or disturb the other entries.
    schluessel_loeschen(keychain, db);
    schluessel_loeschen(keychain, std::string("x\0", 2));
    EXPECT_EQ(gespeichert(keychain, db), "(none)");
    // The key of another profile stays, because deletion goes by the exact account and not by the
    // service they share.
    EXPECT_EQ(gespeichert(keychain, "sqlite:profile/p1/quonda.db"), zaehl_hex);
}
