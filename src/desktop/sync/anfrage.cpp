// The sync protocol's request head, token check and answer.
#include "desktop/sync/anfrage.hpp"

#include "core/numbers.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"

#include <openssl/crypto.h>

#include <utility>

namespace quonda_ai_lib::sync {

namespace {

// Changes ASCII letters only, byte for byte, so an offset found in the result also fits the
// original line.
std::string klein(std::string_view zeile)
{
    std::string out(zeile);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Repeated prefixes all go: "Bearer Bearer abc" gives "abc". The prefix itself is matched with
// exact case.
std::string token_aus(std::string_view wert)
{
    wert = trim_white_space(wert);
    while (wert.starts_with("Bearer "))
        wert.remove_prefix(7);
    return std::string(trim_white_space(wert));
}

} // namespace

// In "A\r\n\r\nxy" the blank line is found at 1 and the result is 5, the offset where the body
// starts.
std::optional<std::size_t> kopf_ende(std::string_view gelesen)
{
    auto stelle = gelesen.find("\r\n\r\n");
    if (stelle == std::string_view::npos)
        return std::nullopt;
    return stelle + 4;
}

Kopf kopf_zerlegen(std::string_view kopf_bytes)
{
    // The views below point into this string, so it has to live until the loop ends.
    std::string text = utf8_lossy(kopf_bytes);
    std::string_view rest = text;
    Kopf kopf;
    bool erste = true;
    while (true) {
        auto ende = rest.find('\n');
        auto zeile = rest.substr(0, ende);
        if (ende != std::string_view::npos && zeile.ends_with('\r'))
            zeile.remove_suffix(1);
        if (std::exchange(erste, false)) {
            kopf.anfragezeile = std::string(zeile);
        } else {
            auto name = klein(zeile);
            // 14 and 15 are the lengths of the two names with their colons. The value is cut from
            // `zeile`, not from the lowered copy, because a token's case matters.
            if (name.starts_with("authorization:"))
                kopf.token = token_aus(zeile.substr(14));
            else if (name.starts_with("content-length:"))
                kopf.laenge = parse_unsigned<std::uint64_t>(trim_white_space(zeile.substr(15))).value_or(0);
        }
        // A last piece without a line feed is still read before the loop ends; after a complete
        // head that piece is empty.
        if (ende == std::string_view::npos)
            break;
        rest.remove_prefix(ende + 1);
    }
    return kopf;
}

bool sync_route(std::string_view anfragezeile)
{
    // Only the start is compared, so the HTTP version after the path plays no part.
    return anfragezeile.starts_with("POST /sync");
}

bool token_passt(std::string_view gespeichert, std::string_view gesendet)
{
    // The comparison below reads the same number of bytes from both sides, so unequal lengths must
    // be turned away first.
    if (gespeichert.empty() || gespeichert.size() != gesendet.size())
        return false;
    return CRYPTO_memcmp(gespeichert.data(), gesendet.data(), gespeichert.size()) == 0;
}

std::string antwort_text(int status, std::string_view grund, std::string_view body)
{
    // The length counts bytes, not characters: a body holding just "ä" in UTF-8 is announced as 2.
    return format_text("HTTP/1.1 {} {}\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: {}\r\n"
                       "Connection: close\r\n\r\n{}",
        { std::to_string(status), grund, std::to_string(body.size()), body });
}

} // namespace quonda_ai_lib::sync
