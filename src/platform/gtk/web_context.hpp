// The one web context that every window's web view shares.
//
//   - website data under the application's data folder and cache folder: one local storage for all pages,
//     so a change in one window reaches the others as a `storage` event;
//   - "quonda://localhost/…": the pages and their files from the embedded asset table (or, in a debug build
//     that asks for it, from the web interface's development server);
//   - "asset://localhost/<percent-encoded absolute path>": files inside the asset scope, with byte ranges;
//   - both schemes secure and CORS-enabled, so the pages are secure contexts and may load files as textures;
//   - the cache model of a document viewer: no memory cache of finished resources and no back/forward cache.
//
// Schemes answer off the main thread: the lookup (decompression, file reads) runs on the scheme pool, and
// the request is finished back on the main thread.
#pragma once

#include "core/result.hpp"
#include "platform/gtk/compat.hpp"
#include "platform/gtk/scheme_pool.hpp"
#include "shell/assets/asset_scope.hpp"
#include "shell/assets/page_protocol.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quonda_ai_lib::platform::gtk {

inline constexpr std::string_view eigener_ursprung = "quonda://localhost";

struct WebContextOptions {
    std::filesystem::path data_dir;
    std::filesystem::path cache_dir;
    // Where the pages come from: "quonda://localhost/", or the development server's address.
    std::string seiten_basis = std::string(eigener_ursprung) + "/";
    assets::AssetScope const* scope = nullptr;
    // The table the pages come from; the embedded one unless a test gives its own.
    assets::PageLookup seiten;
    // WebKit's own sandbox for its web processes.
    bool sandbox = true;
    // Developer tools and console output on standard output.
    bool debug = false;
};

class WebContext {
public:
    // Must run on the main thread, before the first web view.
    static Result<std::unique_ptr<WebContext>> make(WebContextOptions options);
    ~WebContext();
    WebContext(WebContext const&) = delete;
    WebContext& operator=(WebContext const&) = delete;

    WebKitWebContext* context() const { return context_.get(); }
    WebContextOptions const& options() const { return options_; }

    // The address of a page ("index.html").
    std::string seite(std::string_view page) const;
    // Whether an address belongs to the application's own pages (the same origin as `seiten_basis`).
    bool eigene_seite(std::string_view uri) const;
    // That origin ("quonda://localhost"), empty when the base has none.
    std::string const& ursprung() const { return ursprung_; }

private:
    explicit WebContext(WebContextOptions options);
    static void seite_anfragen(WebKitURISchemeRequest* request, gpointer self);
    static void datei_anfragen(WebKitURISchemeRequest* request, gpointer self);

    WebContextOptions options_;
    std::string ursprung_;
    SchemePool pool_ { 4 };
    GObjectPtr<WebKitWebsiteDataManager> data_;
    GObjectPtr<WebKitWebContext> context_;
};

// The scheme, host and port of an address ("quonda://localhost", "http://localhost:1420"); empty when it has
// none.
std::string ursprung_von(std::string_view uri);

} // namespace quonda_ai_lib::platform::gtk
