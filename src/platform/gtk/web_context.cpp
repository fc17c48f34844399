// The shared web context and its two schemes.
#include "web_context.hpp"

#include "platform/gtk/main_thread.hpp"
#include "shell/assets/asset_protocol.hpp"
#include "shell/assets/page_protocol.hpp"

#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>

#include <fcntl.h>

namespace quonda_ai_lib::platform::gtk {

namespace {

GQuark fehler_bereich()
{
    return g_quark_from_static_string("quonda-scheme");
}

struct Antwort {
    int status = 200;
    std::string body;
    std::string mime;
    std::vector<std::pair<std::string, std::string>> kopfzeilen;
    // In place of `body`: an open file, which WebKit reads piece by piece.
    std::shared_ptr<UniqueFd> datei;
    std::uint64_t datei_laenge = 0;
};

// The answer of either scheme; files answer to the origin `erlaubt` of the application's pages.
Antwort als_antwort(assets::AssetResponse gefunden, std::optional<std::string> const& erlaubt)
{
    Antwort antwort { .status = gefunden.status, .body = std::move(gefunden.body), .mime = gefunden.mime,
        .kopfzeilen = {}, .datei = std::move(gefunden.file), .datei_laenge = gefunden.file_length };
    if (erlaubt)
        antwort.kopfzeilen.emplace_back("Access-Control-Allow-Origin", *erlaubt);
    if (gefunden.status == 200 || gefunden.status == 206)
        antwort.kopfzeilen.emplace_back("Accept-Ranges", "bytes");
    if (gefunden.content_range)
        antwort.kopfzeilen.emplace_back("Content-Range", *gefunden.content_range);
    return antwort;
}

GInputStream* strom_von(Antwort& antwort, gint64& laenge)
{
    if (antwort.datei && *antwort.datei) {
        int const fd = ::fcntl(antwort.datei->get(), F_DUPFD_CLOEXEC, 0);
        if (fd >= 0) {
            laenge = static_cast<gint64>(antwort.datei_laenge);
            return g_unix_input_stream_new(fd, TRUE);
        }
        antwort.status = 404;
    }
    laenge = static_cast<gint64>(antwort.body.size());
    auto* bytes = new std::string(std::move(antwort.body));
    GBytes* daten = g_bytes_new_with_free_func(bytes->data(), bytes->size(),
        [](gpointer data) { delete static_cast<std::string*>(data); }, bytes);
    auto* strom = g_memory_input_stream_new_from_bytes(daten);
    g_bytes_unref(daten);
    return strom;
}

std::optional<std::string> range_von(WebKitURISchemeRequest* request)
{
    if (auto* kopf = webkit_uri_scheme_request_get_http_headers(request)) {
        if (char const* range = soup_message_headers_get_one(kopf, "Range"))
            return range;
    }
    return std::nullopt;
}

// On the main thread: hands the answer to WebKit. None fails the request, as a missing page does.
void beenden(WebKitURISchemeRequest* request, std::optional<Antwort> antwort)
{
    if (!antwort) {
        GErrorPtr fehler(g_error_new_literal(fehler_bereich(), 404, "not found"));
        webkit_uri_scheme_request_finish_error(request, fehler.get());
        return;
    }
    gint64 laenge = 0;
    GObjectPtr<GInputStream> strom(strom_von(*antwort, laenge));
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(strom.get(), laenge));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(antwort->status), nullptr);
    if (!antwort->mime.empty())
        webkit_uri_scheme_response_set_content_type(response.get(), antwort->mime.c_str());
    SoupMessageHeaders* kopf = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (auto const& [name, wert] : antwort->kopfzeilen)
        soup_message_headers_append(kopf, name.c_str(), wert.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), kopf);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Runs `antworten` on the pool, then finishes the request on the main thread.
void beantworten(SchemePool& pool, WebKitURISchemeRequest* request, std::function<std::optional<Antwort>()> antworten)
{
    g_object_ref(request);
    pool.run([request, antworten = std::move(antworten)] {
        auto antwort = antworten();
        main_thread::post([request, antwort = std::move(antwort)]() mutable {
            beenden(request, std::move(antwort));
            g_object_unref(request);
        });
    });
}

} // namespace

std::string ursprung_von(std::string_view uri)
{
    auto const schema_ende = uri.find("://");
    if (schema_ende == std::string_view::npos)
        return {};
    auto const ende = uri.find_first_of("/?#", schema_ende + 3);
    return std::string(uri.substr(0, ende));
}

WebContext::WebContext(WebContextOptions options)
    : options_(std::move(options))
    , ursprung_(ursprung_von(options_.seiten_basis))
{
}

WebContext::~WebContext() = default;

Result<std::unique_ptr<WebContext>> WebContext::make(WebContextOptions options)
{
    std::unique_ptr<WebContext> self(new WebContext(std::move(options)));
    auto const daten = self->options_.data_dir.string();
    auto const cache = self->options_.cache_dir.string();
    self->data_.reset(webkit_website_data_manager_new(
        "base-data-directory", daten.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    self->context_.reset(webkit_web_context_new_with_website_data_manager(self->data_.get()));
    if (!self->context_)
        return fail("the web context cannot be made");
    auto* context = self->context_.get();
    webkit_web_context_set_sandbox_enabled(context, self->options_.sandbox ? TRUE : FALSE);
    // NB: the pages are our own single-page applications from the asset table, which never navigate back and
    // forth: a browser's memory cache of finished resources and its back/forward page cache only hold copies.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(context, "quonda", &WebContext::seite_anfragen, self.get(), nullptr);
    webkit_web_context_register_uri_scheme(context, "asset", &WebContext::datei_anfragen, self.get(), nullptr);
    auto* sicherheit = webkit_web_context_get_security_manager(context);
    for (char const* schema : { "quonda", "asset" }) {
        webkit_security_manager_register_uri_scheme_as_secure(sicherheit, schema);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(sicherheit, schema);
    }
    return self;
}

std::string WebContext::seite(std::string_view page) const
{
    return options_.seiten_basis + std::string(page);
}

bool WebContext::eigene_seite(std::string_view uri) const
{
    return !ursprung_.empty() && ursprung_von(uri) == ursprung_;
}

void WebContext::seite_anfragen(WebKitURISchemeRequest* request, gpointer data)
{
    auto* self = static_cast<WebContext*>(data);
    std::string const uri = webkit_uri_scheme_request_get_uri(request);
    if (ursprung_von(uri) != eigener_ursprung) {
        beenden(request, std::nullopt);
        return;
    }
    std::string const pfad = webkit_uri_scheme_request_get_path(request);
    auto bereich = range_von(request);
    // NB: WebKit hands a custom scheme's bytes to the page as they are and ignores a Content-Encoding (WebKitGTK
    // 2.50: a script sent as "br" does not run), so this transport sends the files themselves, decompressed here.
    beantworten(self->pool_, request, [pfad, bereich, seiten = self->options_.seiten]() -> std::optional<Antwort> {
        auto seite = assets::resolve_page(pfad, seiten, assets::TakesBrotli::No);
        if (!seite)
            return std::nullopt;
        return als_antwort(
            assets::ranged_response(std::move(seite->bytes), std::string(seite->mime), bereich), std::nullopt);
    });
}

void WebContext::datei_anfragen(WebKitURISchemeRequest* request, gpointer data)
{
    auto* self = static_cast<WebContext*>(data);
    std::string const uri = webkit_uri_scheme_request_get_uri(request);
    std::string pfad = webkit_uri_scheme_request_get_path(request);
    // NB: only the application's own pages get files; a foreign page in some web view (the Studio's) does not.
    auto* view = webkit_uri_scheme_request_get_web_view(request);
    char const* seite = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    bool const von_eigener_seite = seite != nullptr && self->eigene_seite(seite);
    if (ursprung_von(uri) != "asset://localhost" || pfad.empty() || self->options_.scope == nullptr
        || !von_eigener_seite) {
        beenden(request, Antwort { .status = 403, .body = {}, .mime = {}, .kopfzeilen = {}, .datei = {}, .datei_laenge = 0 });
        return;
    }
    auto bereich = range_von(request);
    auto const* scope = self->options_.scope;
    std::string const erlaubt = self->ursprung_;
    beantworten(self->pool_, request, [scope, pfad = pfad.substr(1), bereich, erlaubt]() -> std::optional<Antwort> {
        return als_antwort(assets::asset_response(*scope, pfad, bereich), erlaubt);
    });
}

} // namespace quonda_ai_lib::platform::gtk
