// Strict readers of the providers' answers on nlohmann's SAX parser, which is told to mark a key that an
// object names twice, so that a known member named twice can be refused.
#include "antworten.hpp"

#include "core/json.hpp"

#include <set>

namespace quonda_ai_lib::web {

namespace {

// A repeated key is stored with this in front; real keys never start with a control character.
constexpr std::string_view doppelt = "\x01";

// Sits between the parser and nlohmann's tree builder and renames repeated keys before they are
// stored; without it a later value would silently replace the earlier one. sax_parse takes the
// handler's type as a template parameter, so these non-virtual methods are the ones called. The
// base class lives in the library's `detail` namespace and may change with an update.
class DoppeltMarkierer : public nlohmann::detail::json_sax_dom_parser<json> {
    using Basis = nlohmann::detail::json_sax_dom_parser<json>;

public:
    using Basis::Basis;

    bool start_object(std::size_t elemente)
    {
        // Each object gets its own set, so {"a":{"a":1}} holds no repeated key.
        schluessel_.emplace_back();
        return Basis::start_object(elemente);
    }
    bool end_object()
    {
        schluessel_.pop_back();
        return Basis::end_object();
    }
    bool key(std::string& name)
    {
        // The name is changed in place, so the base stores the marked one and the first value
        // survives. A third "a" finds "\x01a" taken as well and gets a second mark.
        while (!schluessel_.back().insert(name).second)
            name.insert(0, doppelt);
        return Basis::key(name);
    }

private:
    // One set per object still open, the innermost last. Arrays add none; a key event arrives only
    // inside an object, so back() has an element.
    std::vector<std::set<std::string>> schluessel_;
};

// The tree builder throws on a syntax error by default, and the catch turns that into a failed
// Result. Text after the first JSON value is such an error too.
Result<json> lesen(std::string_view text)
{
    json wert;
    try {
        DoppeltMarkierer markierer(wert);
        json::sax_parse(text, &markierer);
    } catch (json::exception const& fehler) {
        return fail(fehler.what());
    }
    return wert;
}

// Has to run before mitglied: on an array or a number a lookup finds nothing, so "[]" would pass
// for a record whose members are all absent.
Result<void> struct_pruefen(json const& wert, std::string_view name)
{
    if (!wert.is_object())
        return fail("invalid type: " + describe_json(wert) + ", expected struct " + std::string(name));
    return {};
}

// The member's value; none when it is absent or null.
Result<json const*> mitglied(json const& objekt, std::string const& name)
{
    // Tested before the value, so {"url":null,"url":"x"} is refused although the first one is
    // null. Only names that are asked for are tested; repeated unknown members go unnoticed.
    if (objekt.contains(std::string(doppelt) + name))
        return fail("duplicate field `" + name + "`");
    auto it = objekt.find(name);
    if (it == objekt.end() || it->is_null())
        return nullptr;
    // Points into `objekt`, so it is good only while the parsed document lives; the readers copy
    // what they keep.
    return &*it;
}

Result<std::optional<std::string>> text_feld(json const& objekt, std::string const& name)
{
    auto const* wert = TRY(mitglied(objekt, name));
    if (wert == nullptr)
        return std::optional<std::string> {};
    return std::optional<std::string>(TRY(read_json<std::string>(*wert)));
}

// An empty array yields an empty list, an absent member no list at all. The first element that
// `leser` refuses fails the whole list; nothing is skipped.
template<class T, class Leser>
Result<std::optional<std::vector<T>>> liste_feld(json const& objekt, std::string const& name, Leser leser)
{
    auto const* wert = TRY(mitglied(objekt, name));
    if (wert == nullptr)
        return std::optional<std::vector<T>> {};
    if (!wert->is_array())
        return detail::invalid_type(*wert, "a sequence");
    std::vector<T> out;
    for (auto const& element : *wert)
        out.push_back(TRY(leser(element)));
    return std::optional<std::vector<T>>(std::move(out));
}

Result<SxEintrag> sx_eintrag(json const& wert)
{
    TRY(struct_pruefen(wert, "SxEintrag"));
    // Braced initialisers run in order, so with several faulty members the error names the first
    // of title, url and content.
    return SxEintrag {
        .title = TRY(text_feld(wert, "title")),
        .url = TRY(text_feld(wert, "url")),
        .content = TRY(text_feld(wert, "content")),
    };
}

Result<BraveEintrag> brave_eintrag(json const& wert)
{
    TRY(struct_pruefen(wert, "BraveEintrag"));
    return BraveEintrag {
        .title = TRY(text_feld(wert, "title")),
        .url = TRY(text_feld(wert, "url")),
        .description = TRY(text_feld(wert, "description")),
    };
}

Result<BraveWeb> brave_web(json const& wert)
{
    TRY(struct_pruefen(wert, "BraveWeb"));
    return BraveWeb { .results = TRY(liste_feld<BraveEintrag>(wert, "results", brave_eintrag)) };
}

Result<WikiEintrag> wiki_eintrag(json const& wert)
{
    TRY(struct_pruefen(wert, "WikiEintrag"));
    // Both members are looked up before either is converted: {"title":5} reports the missing
    // `pageid`, not the wrong kind of title. A null counts as missing.
    auto const* title = TRY(mitglied(wert, "title"));
    if (title == nullptr)
        return fail("missing field `title`");
    auto const* pageid = TRY(mitglied(wert, "pageid"));
    if (pageid == nullptr)
        return fail("missing field `pageid`");
    return WikiEintrag {
        .title = TRY(read_json<std::string>(*title)),
        .pageid = TRY(read_json<std::uint64_t>(*pageid)),
        .snippet = TRY(text_feld(wert, "snippet")),
    };
}

Result<WikiSeite> wiki_seite(json const& wert)
{
    TRY(struct_pruefen(wert, "WikiSeite"));
    return WikiSeite { .extract = TRY(text_feld(wert, "extract")) };
}

Result<WikiQuery> wiki_query(json const& wert)
{
    TRY(struct_pruefen(wert, "WikiQuery"));
    WikiQuery query;
    query.search = TRY(liste_feld<WikiEintrag>(wert, "search", wiki_eintrag));
    auto const* pages = TRY(mitglied(wert, "pages"));
    if (pages != nullptr) {
        if (!pages->is_object())
            return detail::invalid_type(*pages, "a map");
        // Keyed by the page id as text, the form in which wikipedia() looks extracts up. A
        // repeated id is no error here: it arrives marked and becomes an entry of its own.
        std::map<std::string, WikiSeite> seiten;
        for (auto const& [id, seite] : pages->items())
            seiten.emplace(id, TRY(wiki_seite(seite)));
        query.pages = std::move(seiten);
    }
    return query;
}

} // namespace

Result<SxAntwort> sx_antwort_lesen(std::string_view text)
{
    auto const wert = TRY(lesen(text));
    TRY(struct_pruefen(wert, "SxAntwort"));
    return SxAntwort { .results = TRY(liste_feld<SxEintrag>(wert, "results", sx_eintrag)) };
}

Result<BraveAntwort> brave_antwort_lesen(std::string_view text)
{
    auto const wert = TRY(lesen(text));
    TRY(struct_pruefen(wert, "BraveAntwort"));
    auto const* web = TRY(mitglied(wert, "web"));
    BraveAntwort antwort;
    // An answer without "web" is valid and leaves the member empty; brave() takes that as no hits.
    if (web != nullptr)
        antwort.web = TRY(brave_web(*web));
    return antwort;
}

// Reads both Wikipedia answers: the search fills `query.search`, the extracts request
// `query.pages`.
Result<WikiSuche> wiki_suche_lesen(std::string_view text)
{
    auto const wert = TRY(lesen(text));
    TRY(struct_pruefen(wert, "WikiSuche"));
    auto const* query = TRY(mitglied(wert, "query"));
    WikiSuche suche;
    if (query != nullptr)
        suche.query = TRY(wiki_query(*query));
    return suche;
}

} // namespace quonda_ai_lib::web
