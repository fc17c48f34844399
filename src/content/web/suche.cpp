// The three providers' requests and answers, and the one fetch that every request goes through.
#include "suche.hpp"

#include "adresse.hpp"
#include "antworten.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "einstellungen.hpp"
#include "text.hpp"
#include "texte.hpp"

#include <map>

namespace quonda_ai_lib::web {

namespace {

// Counted in Unicode scalar values on the collapsed term, so an "ä" counts once and surplus blanks
// do not count.
constexpr std::size_t laengster_begriff = 200;
constexpr std::size_t hoechstens_treffer = 6;
constexpr std::size_t titel_laenge = 140;
constexpr std::size_t auszug_laenge = 500;
constexpr std::size_t wiki_auszug_laenge = 700;
// Only this many leading hits get an extract from the second request; the others show their search
// snippet.
constexpr std::size_t wiki_auszuege = 3;

using Parameter = std::vector<std::pair<std::string, std::string>>;

// The provider's base address with its path replaced and the parameters appended; the settings hold the
// base, so a faulty one is a setting to mend and reads like the client's own failure.
Result<std::string> endpunkt(std::string const& basis, std::string const& pfad, Parameter const& parameter)
{
    auto adresse = Adresse::lesen(basis);
    if (!adresse)
        return fail(format_text(texte::keine_verbindung, { adresse.error() }));
    // The path is replaced, not extended, so whatever path the base carries is lost.
    adresse->pfad_setzen(pfad);
    adresse->abfrage_anhaengen(parameter);
    return adresse->text();
}

// The member pointer names the field that holds the excerpt, since SearXNG calls it `content` and
// Brave `description`. One loop thus serves both record types.
template<class Eintrag>
std::vector<Treffer> treffer_machen(std::vector<Eintrag> const& eintraege, std::optional<std::string> Eintrag::*auszug,
    bool nur_http)
{
    std::vector<Treffer> out;
    for (auto const& eintrag : eintraege) {
        // Counts hits kept, not entries seen: of eight entries with two lacking a URL, six still
        // come out.
        if (out.size() == hoechstens_treffer)
            break;
        // The prefix matches "https" as well; with `nur_http` set, hits such as "ftp:" or
        // "magnet:" links are passed over.
        if (!eintrag.url || (nur_http && !eintrag.url->starts_with("http")))
            continue;
        out.push_back({
            .titel = kuerzen(rein(eintrag.title.value_or(*eintrag.url)), titel_laenge),
            .url = *eintrag.url,
            .auszug = kuerzen(rein((eintrag.*auszug).value_or("")), auszug_laenge),
        });
    }
    return out;
}

Result<std::vector<Treffer>> searxng(SuchClient& client, std::string const& begriff, std::string const& instanz)
{
    // The user's address is checked before any request is built, so an unsuitable one costs no
    // network traffic.
    auto adresse = TRY(instanz_pruefen(instanz));
    adresse.pfad_setzen("/search");
    adresse.abfrage_anhaengen({ { "q", begriff }, { "format", "json" }, { "language", "de" } });
    auto const text = TRY(text_holen(client, client.anfrage(adresse.text())));
    auto const antwort = sx_antwort_lesen(text);
    if (!antwort)
        return fail(texte::kein_json);
    // No "results" member means no hits, not a failure.
    if (!antwort->results)
        return std::vector<Treffer> {};
    return treffer_machen(*antwort->results, &SxEintrag::content, true);
}

Result<std::vector<Treffer>> brave(SuchClient& client, std::string const& begriff, std::string const& schluessel)
{
    // Trimmed so that a pasted line break does not end up in the header; a key of blanks alone
    // counts as none and is refused before any request.
    auto const key = std::string(trim_white_space(schluessel));
    if (key.empty())
        return fail(texte::brave_ohne_schluessel);
    // The "count" sent here equals `hoechstens_treffer`; raising only one of them brings no
    // further hits.
    auto const url = TRY(endpunkt(such_einstellungen().brave_basis, "/res/v1/web/search",
        { { "q", begriff }, { "count", "6" }, { "country", "de" }, { "search_lang", "de" } }));
    auto anfrage = client.anfrage(url, { { "Accept", "application/json" }, { "X-Subscription-Token", key } });
    // Names the header that carries the key, in the same spelling as in the list above; the two
    // must change together.
    anfrage.credential_headers = { "X-Subscription-Token" };
    auto const text = TRY(text_holen(client, anfrage));
    auto const antwort = brave_antwort_lesen(text);
    if (!antwort)
        return fail(format_text(texte::unerwartete_antwort, { antwort.error() }));
    if (!antwort->web || !antwort->web->results)
        return std::vector<Treffer> {};
    return treffer_machen(*antwort->web->results, &BraveEintrag::description, false);
}

} // namespace

void to_json(ordered_json& out, Treffer const& treffer)
{
    // Whatever `out` held is dropped; ordered_json then keeps the members in the order written
    // here.
    out = ordered_json::object();
    out["titel"] = treffer.titel;
    out["url"] = treffer.url;
    out["auszug"] = treffer.auszug;
}

http::Request SuchClient::anfrage(std::string adresse, std::vector<std::pair<std::string, std::string>> kopf) const
{
    auto const einstellungen = such_einstellungen();
    // Goes in front of the caller's headers, so every request of the search carries it.
    kopf.insert(kopf.begin(), { "User-Agent", texte::user_agent });
    auto const erste = Adresse::lesen(adresse);
    // Taken before `adresse` is moved into the request, and captured by value below because the
    // check runs after this function has returned. If the address does not parse, the scheme stays
    // empty, which no parsed target equals, so every redirect is refused.
    std::string erstes_schema = erste ? erste->schema() : "";
    return http::Request {
        .url = std::move(adresse),
        .headers = std::move(kopf),
        .total_timeout = einstellungen.zeitlimit,
        .max_redirects = einstellungen.weiterleitungen,
        .redirect_check = [erstes_schema](std::string_view weiter) -> Result<void> {
            auto ziel = Adresse::lesen(weiter);
            if (ziel && ziel->schema() == erstes_schema && schema_erlaubt(ziel->schema(), ziel->host()))
                return {};
            return fail(format_text(texte::weiterleitung_abgelehnt, { weiter }));
        },
    };
}

Result<SuchClient> client()
{
    return SuchClient { TRY(http::Client::create()) };
}

Result<std::string> text_holen(SuchClient& client, http::Request const& anfrage)
{
    // Read once, so a change of the settings during the transfer does not move the cap.
    auto const groesste = such_einstellungen().groesste_antwort;
    std::string puffer;
    bool zu_gross = false;
    // A status outside 200 to 299 stops at the head, so the body of an error page is not
    // collected.
    auto const ausgang = client.client.stream(anfrage, http::StreamHandlers {
        .on_head = [](long status) { return status >= 200 && status <= 299 ? http::Flow::Continue : http::Flow::Stop; },
        .on_body = [&](std::string_view stueck) {
            // Tested before appending, so the buffer never outgrows the cap, while a body of
            // exactly that size passes. With a cap of 1,500,000 and 1,499,000 bytes held, a piece
            // of 1,000 fits and one of 1,001 stops the transfer.
            if (puffer.size() + stueck.size() > groesste) {
                zu_gross = true;
                return http::Flow::Stop;
            }
            puffer += stueck;
            return http::Flow::Continue;
        },
    });
    bool const erfolg = ausgang.status >= 200 && ausgang.status <= 299;
    // An error after a good status means the body broke off, and the client's text stands alone;
    // with any other status it is reported as a failed connection.
    if (ausgang.error) {
        if (erfolg)
            return fail(*ausgang.error);
        return fail(format_text(texte::keine_verbindung, { *ausgang.error }));
    }
    if (!erfolg)
        return fail(format_text(texte::fehlerstatus, { std::to_string(ausgang.status) }));
    if (zu_gross)
        return fail(texte::zu_gross);
    // The JSON parser rejects invalid UTF-8, so without this step a single bad byte would cost the
    // whole answer.
    return utf8_lossy(puffer);
}

Result<std::vector<Treffer>> wikipedia(SuchClient& client, std::string const& begriff)
{
    auto const basis = such_einstellungen().wikipedia_basis;
    auto const such_url = TRY(endpunkt(basis, "/w/api.php",
        { { "action", "query" }, { "list", "search" }, { "srsearch", begriff }, { "srlimit", "5" }, { "format", "json" },
            { "utf8", "1" } }));
    // Unlike the extracts request below, a failure here ends the search, since there would be no
    // hits to show.
    auto const suche = wiki_suche_lesen(TRY(text_holen(client, client.anfrage(such_url))));
    if (!suche)
        return fail(format_text(texte::unerwartete_antwort, { suche.error() }));
    if (!suche->query || !suche->query->search)
        return std::vector<Treffer> {};
    auto const& eintraege = *suche->query->search;

    std::string ids;
    // Joined as the API expects, "12|34|56" for three pages; the "|" is percent-encoded when the
    // query is built.
    for (std::size_t i = 0; i < eintraege.size() && i < wiki_auszuege; ++i)
        ids += (i == 0 ? "" : "|") + std::to_string(eintraege[i].pageid);
    std::map<std::string, std::string> auszuege;
    // Without hits there is nothing to ask for, and the second request is left out.
    if (!ids.empty()) {
        auto const auszug_url = endpunkt(basis, "/w/api.php",
            { { "action", "query" }, { "prop", "extracts" }, { "exintro", "1" }, { "explaintext", "1" },
                { "exchars", "700" }, { "pageids", ids }, { "format", "json" }, { "utf8", "1" } });
        // NB: this request only improves the excerpts; whatever goes wrong, the snippets stand in.
        auto const text = auszug_url ? text_holen(client, client.anfrage(*auszug_url)) : fail(auszug_url.error());
        // A failure of the address or the fetch is handed on to `seiten`, so one test covers all
        // three stages and `auszuege` simply stays empty.
        auto const seiten = text ? wiki_suche_lesen(*text) : fail(text.error());
        if (seiten && seiten->query && seiten->query->pages) {
            for (auto const& [id, seite] : *seiten->query->pages)
                if (seite.extract)
                    auszuege.emplace(id, *seite.extract);
        }
    }

    std::vector<Treffer> out;
    // The search asks for five entries; the bound of six still holds should the service send more.
    for (std::size_t i = 0; i < eintraege.size() && i < hoechstens_treffer; ++i) {
        auto const& eintrag = eintraege[i];
        auto const id = std::to_string(eintrag.pageid);
        auto const auszug = auszuege.find(id);
        // Extracts are matched by page id, because the order of `pages` need not be that of the
        // hits.
        auto const text = auszug != auszuege.end() ? auszug->second : rein(eintrag.snippet.value_or(""));
        out.push_back({
            .titel = eintrag.title,
            .url = basis + "/?curid=" + id,
            .auszug = kuerzen(rein(text), wiki_auszug_laenge),
        });
    }
    return out;
}

Result<std::vector<Treffer>> web_suche(std::string const& anbieter, std::string const& begriff,
    std::optional<std::string> const& instanz, std::optional<std::string> const& schluessel)
{
    // Collapsed first, so a term of blanks alone is caught as empty and the length test sees what
    // is really sent.
    auto const gesammelt = zusammenziehen(begriff);
    if (gesammelt.empty())
        return fail(texte::kein_begriff);
    // 200 characters are still accepted, 201 are not.
    if (count_scalars(gesammelt) > laengster_begriff)
        return fail(texte::begriff_zu_lang);
    auto such_client = TRY(client());
    // Provider names are compared exactly. A missing instance or key is passed on as empty text
    // and refused by that provider's own check; a name that matches none ends in `ausgeschaltet`.
    if (anbieter == "searxng")
        return searxng(such_client, gesammelt, instanz.value_or(""));
    if (anbieter == "brave")
        return brave(such_client, gesammelt, schluessel.value_or(""));
    if (anbieter == "wikipedia")
        return wikipedia(such_client, gesammelt);
    return fail(texte::ausgeschaltet);
}

} // namespace quonda_ai_lib::web
