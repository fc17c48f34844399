// The page's secrets: one keychain item per name, null deletes, names fenced, values kept out of error texts.
#include "shell/geheimnis.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

std::string rejection(Answer const& answer)
{
    return answer ? "(resolved with " + answer->dump() + ")" : answer.error();
}

std::string dump(Answer const& answer)
{
    return answer ? answer->dump() : "(rejected with " + answer.error() + ")";
}

// What the keychain holds for the name, as the desktop's secret store would show it.
std::optional<std::string> im_schluesselbund(TestApp& t, std::string const& name)
{
    // The read has two layers: it can fail, or succeed without finding an item. Both give nullopt
    // here, so this helper cannot tell a failing keychain from a missing secret.
    auto gelesen = t.platform().keychain().read({ "ai.quonda.desktop.geheimnis", name });
    if (!gelesen || !*gelesen)
        return std::nullopt;
    // Copies the characters into a string of its own, because the view must not outlive the value
    // that was read.
    return std::string((*gelesen)->view());
}

} // namespace

TEST(Geheimnis, SetReadReplaceAndDeleteOneItemPerName)
{
    TestApp t;
    // A name that was not stored reads as null and not as an error.
    EXPECT_EQ(dump(t.call("geheimnis_lesen", { { "name", "extern_key" } })), "null");
    ASSERT_TRUE(t.call("geheimnis_setzen", { { "name", "extern_key" }, { "wert", "sk-123" } }));
    // An empty text is a value and is stored as such; null is what deletes. It must read back as
    // "" below.
    ASSERT_TRUE(t.call("geheimnis_setzen", { { "name", "brave_key" }, { "wert", "" } }));
    EXPECT_EQ(im_schluesselbund(t, "extern_key"), "sk-123");
    EXPECT_EQ(dump(t.call("geheimnis_lesen", { { "name", "extern_key" } })), R"("sk-123")");
    EXPECT_EQ(dump(t.call("geheimnis_lesen", { { "name", "brave_key" } })), R"("")");

    ASSERT_TRUE(t.call("geheimnis_setzen", { { "name", "extern_key" }, { "wert", "sk-456" } }));
    EXPECT_EQ(dump(t.call("geheimnis_lesen", { { "name", "extern_key" } })), R"("sk-456")");
    // Setting extern_key again replaced its item. The two items are extern_key and brave_key.
    EXPECT_EQ(t.platform().keychain().item_count(), 2u);

    ASSERT_TRUE(t.call("geheimnis_setzen", { { "name", "extern_key" }, { "wert", nullptr } }));
    EXPECT_EQ(dump(t.call("geheimnis_lesen", { { "name", "extern_key" } })), "null");
    auto nochmal = t.call("geheimnis_setzen", { { "name", "extern_key" }, { "wert", nullptr } });
    EXPECT_TRUE(nochmal) << "deleting a missing secret is no error";
    // The item that remains is brave_key, so deleting one name leaves the other alone.
    EXPECT_EQ(t.platform().keychain().item_count(), 1u);
}

TEST(Geheimnis, OnlyShortSafeNamesReachTheKeychain)
{
    struct Case {
        char const* what;
        std::string name;
        bool gueltig;
    };
    // Dots are allowed, so "../tresor" is refused because of its slash. The last name is built
    // with its length of 3; without it the string would end at the null character and become the
    // valid name "a".
    Case const cases[] = {
        { "letters and underscore", "extern_key", true },
        { "dot, dash and digits", "Sync.Token-2", true },
        { "64 characters", std::string(64, 'a'), true },
        { "empty", "", false },
        { "65 characters", std::string(65, 'a'), false },
        { "a blank", "extern key", false },
        { "a path", "../tresor", false },
        { "a slash", "a/b", false },
        { "not ASCII", "schlüssel", false },
        { "a null character", std::string("a\0b", 3), false },
    };
    TestApp t;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Checks the rule directly and then through both commands, so the function and the
        // commands cannot drift apart.
        EXPECT_EQ(geheimnis_name_gueltig(c.name), c.gueltig);
        auto gesetzt = t.call("geheimnis_setzen", { { "name", c.name }, { "wert", "x" } });
        auto gelesen = t.call("geheimnis_lesen", { { "name", c.name } });
        if (c.gueltig) {
            EXPECT_TRUE(gesetzt) << gesetzt.error();
            EXPECT_EQ(dump(gelesen), R"("x")");
        } else {
            auto text = "Ungültiger Name für ein Geheimnis: erlaubt sind 1 bis 64 Zeichen aus A–Z, a–z, 0–9, „_“, "
                        "„-“ und „.“";
            EXPECT_EQ(rejection(gesetzt), text);
            EXPECT_EQ(rejection(gelesen), text);
        }
    }
    // Three of the ten names are valid, and each left one item. None of the refused names created
    // one.
    EXPECT_EQ(t.platform().keychain().item_count(), 3u);
}

TEST(Geheimnis, AMissingOrWrongValueIsRefusedAndDeletesNothing)
{
    TestApp t;
    ASSERT_TRUE(t.call("geheimnis_setzen", { { "name", "sync_token" }, { "wert", "abc" } }));
    // A missing key must not be taken for null, because null deletes. A forgotten argument would
    // otherwise cost the user the stored secret.
    EXPECT_EQ(rejection(t.call("geheimnis_setzen", { { "name", "sync_token" } })),
        "invalid args `wert` for command `geheimnis_setzen`: command geheimnis_setzen missing required key wert");
    EXPECT_EQ(rejection(t.call("geheimnis_setzen", { { "name", "sync_token" }, { "wert", 5 } })),
        "invalid args `wert` for command `geheimnis_setzen`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(im_schluesselbund(t, "sync_token"), "abc");
}

TEST(Geheimnis, KeychainFailuresNameTheStepButNeverTheValue)
{
    TestApp t;
    // Stored before the failures are switched on, so there is a real value that an error text
    // could give away.
    ASSERT_TRUE(t.call("geheimnis_setzen", { { "name", "extern_key" }, { "wert", "sk-geheim" } }));
    t.platform().keychain().fail_reads("Cannot get secret of a locked object");
    t.platform().keychain().fail_sets("Cannot create an item in a locked collection");
    // The whole text is compared: the step that failed, then the keychain's own message. Neither
    // the stored value nor the new one may appear in it.
    EXPECT_EQ(rejection(t.call("geheimnis_lesen", { { "name", "extern_key" } })),
        "Geheimnis konnte nicht gelesen werden: Cannot get secret of a locked object");
    EXPECT_EQ(rejection(t.call("geheimnis_setzen", { { "name", "extern_key" }, { "wert", "sk-neu" } })),
        "Geheimnis konnte nicht gespeichert werden: Cannot create an item in a locked collection");
}
