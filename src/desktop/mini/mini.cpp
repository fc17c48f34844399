// Switching the companion window on and off.
#include "mini.hpp"

namespace quonda_ai_lib::mini {

namespace {

constexpr char const* fenster = "mini";

} // namespace

Result<void> setzen_mit(App& app, bool an, bool dancer_verbergen)
{
    app.managed<Mini>().an.exchange(an);
    auto& windows = app.platform().windows();
    if (!an) {
        if (windows.exists(fenster))
            (void)windows.hide(fenster);
        (void)app.emit("mini-an", false);
        return {};
    }
    // FIXME: the companion's own window (its page, size and look, click-through, on top) and its place
    // beside the cursor come with the companion; until then the window is built as described and shown where
    // it lies.
    if (!windows.exists(fenster))
        TRY(windows.build(fenster));
    (void)windows.show(fenster);
    if (dancer_verbergen && windows.exists("dancer"))
        (void)windows.hide("dancer");
    (void)app.emit("mini-an", true);
    return {};
}

} // namespace quonda_ai_lib::mini
