// Addresses of the web search: a parsed absolute URL (libcurl's parser), the local-host rule that admits plain
// http, and the check of the SearXNG instance the user names.
#pragma once

#include "core/result.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quonda_ai_lib::web {

class Adresse {
public:
    // An absolute URL with a scheme; fails with the parser's text.
    static Result<Adresse> lesen(std::string_view text);

    // Lower case; the host is empty when the URL has none.
    std::string schema() const;
    std::string host() const;

    // Replaces the path; the query stays.
    void pfad_setzen(std::string const& pfad);
    // Appends "name=value" pairs, form-encoded, to the query.
    void abfrage_anhaengen(std::vector<std::pair<std::string, std::string>> const& parameter);

    std::string text() const;

private:
    struct Frei {
        void operator()(void* handle) const;
    };
    explicit Adresse(void* handle)
        : handle_(handle)
    {
    }
    std::unique_ptr<void, Frei> handle_; // CURLU*
};

// "localhost", an IPv4 literal in 127.0.0.0/8, 10.0.0.0/8 or 192.168.0.0/16, or a name ending in ".local".
// The host as parsed is judged, never resolved: "10.example.com" is not local.
bool lokaler_host(std::string_view host);

// https for any host, http for a local host only.
bool schema_erlaubt(std::string_view schema, std::string_view host);

// The instance address the user typed, trimmed and checked: "Die Adresse der Instanz ist ungültig." or
// "Die Instanz muss mit https:// beginnen (http nur im eigenen Netz).".
Result<Adresse> instanz_pruefen(std::string_view text);

// "application/x-www-form-urlencoded": letters, digits and "*-._" stay, a blank becomes "+", every other byte
// "%XX".
std::string form_kodieren(std::string_view text);

} // namespace quonda_ai_lib::web
