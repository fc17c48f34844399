// The page protocol's fallbacks over the asset table, and the choice of the stored Brotli stream.
#include "page_protocol.hpp"

#include "core/utf8.hpp"
#include "shell/assets/asset_table.hpp"
#include "shell/assets/brotli.hpp"
#include "shell/assets/mime.hpp"
#include "shell/assets/percent.hpp"

#include <array>
#include <charconv>

namespace quonda_ai_lib::assets {

namespace {

// Turns the path of a page request into bytes, a MIME type and the headers' facts. resolve_page
// normalises the path, then tries a fixed list of candidate keys against the caller's lookup or,
// without one, the embedded table, and the first usable hit is the answer. takes_brotli reads
// Accept-Encoding beforehand; its result matters only for an embedded entry stored compressed.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool same_ascii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto const lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The weight of one element of Accept-Encoding ("br;q=0.5"): 1 without "q", 0 for one that does not read.
double weight(std::string_view parameters)
{
    while (!parameters.empty()) {
        auto const semicolon = parameters.find(';');
        auto const parameter = trimmed(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view {} : parameters.substr(semicolon + 1);
        auto const equals = parameter.find('=');
        if (equals == std::string_view::npos || !same_ascii(trimmed(parameter.substr(0, equals)), "q"))
            continue;
        auto const value = trimmed(parameter.substr(equals + 1));
        double q = 0;
        auto const [end, error] = std::from_chars(value.data(), value.data() + value.size(), q);
        // The number must fill the whole value: "0.5" gives 0.5, while "0.5x" stops at the "x" and
        // counts as 0, which refuses the coding.
        return error == std::errc {} && end == value.data() + value.size() ? q : 0;
    }
    return 1;
}

} // namespace

TakesBrotli takes_brotli(std::string_view accept_encoding)
{
    // Kept apart from the wildcard until the whole header is read, because elements come in any
    // order: "*, br;q=0" leaves any at 1 and named at 0, so the answer is No. A repeated element
    // overwrites the earlier one.
    std::optional<double> named;
    std::optional<double> any;
    while (!accept_encoding.empty()) {
        auto const comma = accept_encoding.find(',');
        auto const element = accept_encoding.substr(0, comma);
        accept_encoding = comma == std::string_view::npos ? std::string_view {} : accept_encoding.substr(comma + 1);
        auto const semicolon = element.find(';');
        auto const coding = trimmed(element.substr(0, semicolon));
        auto const q = semicolon == std::string_view::npos ? 1.0 : weight(element.substr(semicolon + 1));
        if (same_ascii(coding, "br"))
            named = q;
        else if (coding == "*")
            any = q;
    }
    // NB: a coding named by itself outweighs "*".
    auto const q = named ? *named : any.value_or(0);
    return q > 0 ? TakesBrotli::Yes : TakesBrotli::No;
}

std::optional<PageResponse> resolve_page(std::string_view request_path, PageLookup const& lookup, TakesBrotli takes)
{
    // Done before decoding, so an encoded slash at the end stays. "/" becomes empty and so means
    // the index page.
    if (request_path.ends_with('/'))
        request_path.remove_suffix(1);
    std::string path = utf8_lossy(percent_decode(request_path));
    if (path.empty())
        path = "index.html";
    else if (path.starts_with('/'))
        path.erase(0, 1);

    // For "/docs" the keys are "docs", "docs.html", "docs/index.html" and "index.html", in this
    // order.
    std::array<std::string, 4> const candidates { path, path + ".html", path + "/index.html", "index.html" };
    for (auto const& candidate : candidates) {
        if (lookup) {
            if (auto bytes = lookup(candidate)) {
                auto const mime = mime_type(path, *bytes);
                return PageResponse { std::move(*bytes), mime, {}, false };
            }
            // A caller's lookup replaces the embedded table entirely; a miss moves on to the next
            // candidate.
            continue;
        }
        auto const found = stored(candidate);
        if (!found)
            continue;
        if (!found->brotli) {
            std::string bytes(found->bytes);
            auto const mime = mime_type(path, bytes);
            return PageResponse { std::move(bytes), mime, {}, false };
        }
        // Compressed bytes carry no signature of the file inside, so the type comes from the
        // candidate's name alone: "docs" found as "docs.html" is still "text/html".
        if (takes == TakesBrotli::Yes)
            return PageResponse { std::string(found->bytes), mime_type(candidate, {}), "br", true };
        auto bytes = brotli_decode(found->bytes);
        // A stream that does not decode counts as a miss, and the next candidate is tried.
        if (!bytes)
            continue;
        auto const mime = mime_type(path, *bytes);
        return PageResponse { std::move(*bytes), mime, {}, true };
    }
    return std::nullopt;
}

} // namespace quonda_ai_lib::assets
