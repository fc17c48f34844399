// The web search's texts and addresses: HTML made plain, cuts by characters, the SearXNG instance check with
// its local hosts judged on the parsed host, and the strict reading of the providers' answers.
#include "content/web/adresse.hpp"
#include "content/web/antworten.hpp"
#include "content/web/text.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::web;

// Checks pure text functions by tables: a loop runs over rows of input and expected result, and
// SCOPED_TRACE names the row that failed. The functions share no state, so the tests can run in
// any order. Plain text comes back directly, while the address check and the three answer readers
// return either a value or an error text, and the tests compare those texts word for word.
TEST(WebText, ReinDropsTagsDecodesSixEntitiesInOrderAndCollapses)
{
    struct Case {
        char const* what;
        char const* html;
        char const* text;
    };
    // The rows pin the order of the steps. Tags go before entities are decoded, or the <b> made
    // from &lt;b&gt; would vanish. Among the entities, quot comes before amp and amp before lt:
    // &amp;lt; turns into &lt; and then <, while &amp;quot; stops at &quot;.
    Case const cases[] = {
        { "a tag pair around a word", "ein <b>fettes</b> Wort", "ein fettes Wort" },
        { "an encoded ampersand before lt; ends as <", "a &amp;lt; b", "a < b" },
        { "an encoded ampersand before quot; ends as &quot;", "&amp;quot;", "&quot;" },
        { "angle brackets from decoding stay", "&lt;b&gt;x&lt;/b&gt;", "<b>x</b>" },
        { "a > outside a tag is dropped", "3 > 2", "3 2" },
        { "an unclosed < drops the rest", "vorne <span class=x hinten", "vorne" },
        { "the other entities", "&quot;Ich&#39;s&quot;&nbsp;&amp;&nbsp;du", "\"Ich's\" & du" },
        { "other entities stay", "&uuml; &#228;", "&uuml; &#228;" },
        { "Unicode white space collapses", "\u2003 a\t\n b\u00A0c \u3000", "a b c" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rein(c.html), c.text);
    }
}

TEST(WebText, KuerzenCountsCharactersNotBytes)
{
    // An ä takes two bytes in UTF-8, so these 140 characters are 280 bytes; a limit counted in
    // bytes would cut them in half.
    std::string const ae140 = [] { std::string s; for (int i = 0; i < 140; ++i) s += "ä"; return s; }();
    EXPECT_EQ(kuerzen(ae140, 140), ae140);
    // The ellipsis is not counted in the limit: 141 characters cut to 140 give a result of 141.
    EXPECT_EQ(kuerzen(ae140 + "ö", 140), ae140 + "…");
    EXPECT_EQ(kuerzen(ae140 + " ", 140), ae140 + "…") << "nothing is trimmed before the ellipsis";
    EXPECT_EQ(kuerzen("", 5), "");
}

TEST(WebText, TheInstanceAddress)
{
    struct Case {
        char const* what;
        char const* eingabe;
        char const* fehler; // none: accepted
    };
    char const* const ungueltig = "Die Adresse der Instanz ist ungültig.";
    char const* const nicht_https = "Die Instanz muss mit https:// beginnen (http nur im eigenen Netz).";
    // The two messages separate an input that does not parse as an address from one whose scheme
    // is not allowed for its host. The rows with 10.example.com and 127.0.0.1.nip.io fail if the
    // host is compared by text prefix instead of as a numeric address.
    Case const cases[] = {
        { "https to any host", "https://searx.example.org", nullptr },
        { "https to a private address", "https://172.16.0.5:8443/", nullptr },
        { "http to localhost in any case, any port", "  http://LocalHost:8888/irgendwo  ", nullptr },
        { "http to 127.x", "http://127.0.0.2:8080", nullptr },
        { "http to 192.168.x", "http://192.168.1.20", nullptr },
        { "http to 10.x", "http://10.1.2.3:8080/searx", nullptr },
        { "http to a .local name", "http://searx.local:8080", nullptr },
        { "http to 172.16.x", "http://172.16.0.5", nicht_https },
        { "http to a .lan name", "http://searx.lan", nicht_https },
        { "http to a name that merely begins with 10.", "http://10.example.com", nicht_https },
        { "http to a name that merely begins with 127.", "http://127.0.0.1.nip.io", nicht_https },
        { "http to a public name", "http://searx.example.org", nicht_https },
        { "ftp", "ftp://searx.local/", nicht_https },
        { "a host name without a scheme", "searx.example.org", ungueltig },
        { "empty", "", ungueltig },
        { "white space only", " \t", ungueltig },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto adresse = instanz_pruefen(c.eingabe);
        // An unexpected acceptance is shown as "(accepted)", so error() is not called on a result
        // that holds an address.
        if (c.fehler == nullptr)
            EXPECT_TRUE(adresse.has_value()) << adresse.error();
        else
            EXPECT_EQ(adresse ? std::string("(accepted)") : adresse.error(), c.fehler);
    }
}

TEST(WebText, AnswersAreReadStrictly)
{
    struct Case {
        char const* what;
        char const* body;
        bool lesbar;
    };
    // Leniency ends at the required members: null or unknown members pass, but a search entry
    // needs both its title and a pageid that is not negative.
    Case const cases[] = {
        { "an empty object", "{}", true },
        { "null members count as absent", R"({"query":{"search":null,"pages":null}})", true },
        { "unknown members are ignored", R"({"batchcomplete":"","query":{"search":[{"title":"A","pageid":1,"ns":0}]}})", true },
        { "white space around the value", " \n{} \n", true },
        { "an array", "[]", false },
        { "a second value", "{} {}", false },
        { "a member named twice", R"({"query":{"search":[],"search":[]}})", false },
        { "an entry without pageid", R"({"query":{"search":[{"title":"A"}]}})", false },
        { "an entry without title", R"({"query":{"search":[{"pageid":1}]}})", false },
        { "a negative pageid", R"({"query":{"search":[{"title":"A","pageid":-1}]}})", false },
        { "an extract of the wrong kind", R"({"query":{"pages":{"1":{"extract":5}}}})", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wiki_suche_lesen(c.body).has_value(), c.lesbar);
    }
    // These lines fix the wording too, which the table above leaves open because it compares only
    // success and failure.
    EXPECT_EQ(brave_antwort_lesen("[1]").error(), "invalid type: sequence, expected struct BraveAntwort");
    EXPECT_EQ(wiki_suche_lesen(R"({"query":{"search":[{"title":"A"}]}})").error(), "missing field `pageid`");
    EXPECT_EQ(sx_antwort_lesen(R"({"results":[{"url":"a","url":"b"}]})").error(), "duplicate field `url`");
}
