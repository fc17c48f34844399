// The HTTP plugin's scope, judged on URLs parsed by libcurl.
#include "scope.hpp"

#include "core/text_format.hpp"
#include "shell/http/texte.hpp"

#include <algorithm>
#include <optional>

namespace quonda_ai_lib::http_plugin {

namespace {

// A part of the URL as libcurl holds it; none when the URL has no such part.
std::optional<std::string> part(CURLU* url, CURLUPart what, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, what, &text, flags) != CURLUE_OK || text == nullptr)
        return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

std::string lower_ascii(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return text;
}

bool allowed_host(std::string const& host)
{
    if (host == "localhost" || host == "127.0.0.1")
        return true;
    constexpr std::string_view suffix = ".local";
    if (host.size() <= suffix.size() || !host.ends_with(suffix))
        return false;
    // A label of its own before the suffix: not ".local", not "a..local".
    return host[host.size() - suffix.size() - 1] != '.';
}

std::unexpected<std::string> outside(std::string_view url)
{
    return fail(format_text(texte::outside_scope, { url }));
}

} // namespace

bool in_scope(CURLU* url)
{
    auto scheme = part(url, CURLUPART_SCHEME);
    if (!scheme || (lower_ascii(*scheme) != "http" && lower_ascii(*scheme) != "https"))
        return false;
    // NB: "http://localhost@evil/" names the host "evil"; a user name is refused outright all the same, so no
    // credentials ride along in the address.
    if (part(url, CURLUPART_USER) || part(url, CURLUPART_PASSWORD) || part(url, CURLUPART_OPTIONS))
        return false;
    auto host = part(url, CURLUPART_HOST);
    return host && allowed_host(lower_ascii(*host));
}

Result<Url> parse_in_scope(std::string_view text)
{
    Url url(curl_url());
    MUST(url != nullptr);
    std::string const owned(text);
    if (owned.find('\0') != std::string::npos || curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), 0) != CURLUE_OK)
        return outside(text);
    if (!in_scope(url.get()))
        return outside(text);
    return url;
}

Result<Url> redirect_in_scope(CURLU* from, std::string_view location)
{
    Url url(curl_url_dup(from));
    MUST(url != nullptr);
    std::string const owned(location);
    // Setting a URL on a handle that holds one resolves a relative reference against it.
    if (owned.find('\0') != std::string::npos
        || curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), 0) != CURLUE_OK)
        return outside(location);
    if (!in_scope(url.get()))
        return outside(url_text(url.get()));
    return url;
}

std::string url_text(CURLU* url)
{
    return part(url, CURLUPART_URL).value_or("");
}

bool same_origin(CURLU* a, CURLU* b)
{
    auto origin = [](CURLU* url) {
        return lower_ascii(part(url, CURLUPART_SCHEME).value_or("")) + "://"
            + lower_ascii(part(url, CURLUPART_HOST).value_or("")) + ":"
            + part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    };
    return origin(a) == origin(b);
}

} // namespace quonda_ai_lib::http_plugin
