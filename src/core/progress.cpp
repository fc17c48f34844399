// The progress payload and its emission.
#include "progress.hpp"

#include "core/utf8.hpp"

#include <cmath>

namespace quonda_ai_lib {

ordered_json progress_payload(std::string_view stage, std::string_view message, std::optional<double> pct)
{
    ordered_json payload = ordered_json::object();
    // NB: texts pass through the lossy decoder so that the payload always serialises; nlohmann refuses to
    // dump invalid UTF-8.
    payload["message"] = utf8_lossy(message);
    if (pct && std::isfinite(*pct))
        payload["pct"] = *pct;
    else
        payload["pct"] = nullptr;
    payload["stage"] = utf8_lossy(stage);
    return payload;
}

void emit_on(App& app, std::string_view event, std::string_view stage, std::string_view message,
             std::optional<double> pct)
{
    (void)app.emit(event, progress_payload(stage, message, pct));
}

} // namespace quonda_ai_lib
