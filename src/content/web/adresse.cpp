// Addresses on libcurl's URL API; the local-host rule on the parsed host.
#include "adresse.hpp"

#include "core/utf8.hpp"
#include "texte.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>

namespace quonda_ai_lib::web {

namespace {

// Only the 26 ASCII letters change; bytes of longer UTF-8 characters pass through, and no locale
// has a say.
std::string klein(std::string text)
{
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// An absent part and a failed read both come back as an empty string, so callers cannot tell them
// apart.
std::string teil(void* handle, CURLUPart was)
{
    char* wert = nullptr;
    if (curl_url_get(static_cast<CURLU*>(handle), was, &wert, 0) != CURLUE_OK || wert == nullptr)
        return {};
    std::string out(wert);
    // The text is libcurl's allocation: it is copied first, then given back with curl_free.
    curl_free(wert);
    return out;
}

} // namespace

void Adresse::Frei::operator()(void* handle) const
{
    curl_url_cleanup(static_cast<CURLU*>(handle));
}

Result<Adresse> Adresse::lesen(std::string_view text)
{
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return fail(curl_url_strerror(CURLUE_OUT_OF_MEMORY));
    // The handle gets its owner before the checks below, so every early return releases it.
    Adresse adresse(handle);
    // NB: libcurl reads up to a NUL; a text holding one is not an address.
    if (text.find('\0') != std::string_view::npos)
        return fail(curl_url_strerror(CURLUE_MALFORMED_INPUT));
    // The flag lets schemes through that libcurl itself cannot fetch; schema_erlaubt judges them
    // later. No flag asks for a guessed scheme, so "example.com/x" fails here. The copy supplies
    // the closing NUL that a string_view need not have.
    auto const code = curl_url_set(handle, CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (code != CURLUE_OK)
        return fail(curl_url_strerror(code));
    return adresse;
}

std::string Adresse::schema() const
{
    return klein(teil(handle_.get(), CURLUPART_SCHEME));
}

std::string Adresse::host() const
{
    return klein(teil(handle_.get(), CURLUPART_HOST));
}

void Adresse::pfad_setzen(std::string const& pfad)
{
    curl_url_set(static_cast<CURLU*>(handle_.get()), CURLUPART_PATH, pfad.c_str(), 0);
}

void Adresse::abfrage_anhaengen(std::vector<std::pair<std::string, std::string>> const& parameter)
{
    for (auto const& [name, wert] : parameter) {
        auto const paar = form_kodieren(name) + "=" + form_kodieren(wert);
        // CURLU_APPENDQUERY puts the "&" in front when a query is already there: "x=1" plus {"q",
        // "a b"} gives "x=1&q=a+b". The pair is encoded beforehand because libcurl is not asked to
        // encode it.
        curl_url_set(static_cast<CURLU*>(handle_.get()), CURLUPART_QUERY, paar.c_str(), CURLU_APPENDQUERY);
    }
}

std::string Adresse::text() const
{
    return teil(handle_.get(), CURLUPART_URL);
}

bool lokaler_host(std::string_view host)
{
    // The suffix has six characters, so the length test turns away a bare ".local".
    if (host == "localhost" || (host.size() > 6 && host.ends_with(".local")))
        return true;
    in_addr ipv4 {};
    if (::inet_pton(AF_INET, std::string(host).c_str(), &ipv4) != 1)
        return false;
    auto const zahl = ntohl(ipv4.s_addr);
    auto const a = zahl >> 24;
    auto const b = (zahl >> 16) & 0xFF;
    return a == 127 || a == 10 || (a == 192 && b == 168);
}

bool schema_erlaubt(std::string_view schema, std::string_view host)
{
    // Both comparisons are exact, so schema and host must arrive in lower case, as Adresse returns
    // them.
    return schema == "https" || (schema == "http" && lokaler_host(host));
}

Result<Adresse> instanz_pruefen(std::string_view text)
{
    auto adresse = Adresse::lesen(trim_white_space(text));
    if (!adresse)
        return fail(texte::instanz_ungueltig);
    if (!schema_erlaubt(adresse->schema(), adresse->host()))
        return fail(texte::instanz_nicht_https);
    return adresse;
}

std::string form_kodieren(std::string_view text)
{
    constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Without the cast a signed char above 0x7F would be negative and index outside `hex`. "ü"
        // is the bytes C3 BC and becomes "%C3%BC".
        auto const byte = static_cast<unsigned char>(c);
        bool const bleibt = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '*' || byte == '-' || byte == '.' || byte == '_';
        if (bleibt) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

} // namespace quonda_ai_lib::web
