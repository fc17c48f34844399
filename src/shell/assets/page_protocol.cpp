// The page protocol's fallbacks over the asset table.
#include "page_protocol.hpp"

#include "core/utf8.hpp"
#include "shell/assets/asset_table.hpp"
#include "shell/assets/mime.hpp"
#include "shell/assets/percent.hpp"

namespace quonda_ai_lib::assets {

std::optional<PageResponse> resolve_page(std::string_view request_path, PageLookup const& lookup)
{
    auto const find = [&](std::string_view path) { return lookup ? lookup(path) : get(path); };

    if (request_path.ends_with('/'))
        request_path.remove_suffix(1);
    std::string path = utf8_lossy(percent_decode(request_path));
    if (path.empty())
        path = "index.html";
    else if (path.starts_with('/'))
        path.erase(0, 1);

    std::optional<std::string> bytes = find(path);
    if (!bytes)
        bytes = find(path + ".html");
    if (!bytes)
        bytes = find(path + "/index.html");
    if (!bytes)
        bytes = find("index.html");
    if (!bytes)
        return std::nullopt;
    auto const mime = mime_type(path, *bytes);
    return PageResponse { std::move(*bytes), mime };
}

} // namespace quonda_ai_lib::assets
