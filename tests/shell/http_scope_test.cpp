// The HTTP plugin's scope on parsed URLs: the page's own address, and redirect targets resolved against the
// address that answered.
#include "shell/http/scope.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::http_plugin;

TEST(HttpScope, AdmitsHttpAndHttpsToLocalhostLoopbackAndLocalNamesOnly)
{
    struct Case {
        char const* what;
        std::string url;
        bool allowed;
    };
    Case const cases[] = {
        { "the language-model server", "http://localhost:11434/api/tags", true },
        { "the loopback address on port 1", "http://127.0.0.1:1/", true },
        { "a .local host on a port", "http://foo.local:8080/", true },
        { "no port", "http://localhost/", true },
        { "https to a local host", "https://localhost:8443/v1", true },
        { "https to a .local host", "https://drucker.local/", true },
        { "host and scheme in capitals", "HTTP://Foo.LOCAL/", true },
        { "the loopback address as one number", "http://2130706433/", true },
        { "an address on the home network", "http://192.168.1.5/", false },
        { "another loopback address", "http://127.0.0.2/", false },
        { "the IPv6 loopback", "http://[::1]:11434/", false },
        { "localhost as the user name of another host", "http://localhost@evil/", false },
        { "a user name before localhost", "http://user:secret@localhost/", false },
        { "a backslash before the at sign", "http://localhost\\@evil/", false },
        { "localhost in the fragment", "http://evil.com#@localhost/", false },
        { "the loopback address as a subdomain", "http://127.0.0.1.evil/", false },
        { "localhost as a subdomain", "http://localhost.evil/", false },
        { ".local inside a longer name", "http://evil.local.com/", false },
        { "a name merely ending in local", "http://evillocal/", false },
        { ".local without a label", "http://.local/", false },
        { "an empty label before .local", "http://a..local/", false },
        { "localhost with the root dot", "http://localhost./", false },
        { "another scheme", "ftp://localhost/", false },
        { "a file", "file:///etc/passwd", false },
        { "no scheme", "localhost:11434", false },
        { "no URL", "", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto url = parse_in_scope(c.url);
        EXPECT_EQ(url.has_value(), c.allowed);
        if (!c.allowed && !url) {
            EXPECT_EQ(url.error(), "url not allowed on the configured scope: " + c.url);
        }
    }
}

TEST(HttpScope, RedirectTargetsAreResolvedAgainstTheAnsweringUrlAndChecked)
{
    struct Case {
        char const* what;
        std::string location;
        std::string outcome;
    };
    Case const cases[] = {
        { "an absolute path", "/api/neu", "http://127.0.0.1:8080/api/neu" },
        { "a relative path", "neu?x=1", "http://127.0.0.1:8080/api/neu?x=1" },
        { "another local host", "https://foo.local/x", "https://foo.local/x" },
        { "another host without scheme", "//evil/x", "url not allowed on the configured scope: http://evil/x" },
        { "a host on the home network", "http://192.168.1.5/", "url not allowed on the configured scope: http://192.168.1.5/" },
        { "a user name", "http://localhost@evil/", "url not allowed on the configured scope: http://localhost@evil/" },
        { "another scheme", "ftp://localhost/", "url not allowed on the configured scope: ftp://localhost/" },
    };
    auto from = parse_in_scope("http://127.0.0.1:8080/api/alt");
    ASSERT_TRUE(from);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto url = redirect_in_scope(from->get(), c.location);
        EXPECT_EQ(url ? url_text(url->get()) : url.error(), c.outcome);
    }
}
