// The page's click regions, read and handed to the window.
#include "klick_flaechen.hpp"

#include "shell/plugins/fields.hpp"

#include <cmath>

namespace quonda_ai_lib {

namespace {

// Reads click regions from JSON and passes them to the calling window. `ausdehnung` builds on
// `zahl`, and the region reader uses both; the first field that fails ends the read with its
// error.
Result<double> zahl(json const& object, std::string_view key)
{
    double wert = TRY(plugins::field<double>(object, key));
    if (!std::isfinite(wert))
        return detail::invalid_value(object.at(std::string(key)), "a finite number");
    return wert;
}

Result<double> ausdehnung(json const& object, std::string_view key)
{
    double wert = TRY(zahl(object, key));
    // `zahl` has already refused NaN, which this comparison alone would let through.
    if (wert < 0)
        return detail::invalid_value(object.at(std::string(key)), "a size of at least 0");
    return wert;
}

} // namespace

Result<platform::Flaeche> JsonReader<platform::Flaeche>::read(json const& value)
{
    TRY(plugins::expect_object(value, name));
    return platform::Flaeche {
        .x = TRY(zahl(value, "x")),
        .y = TRY(zahl(value, "y")),
        .w = TRY(ausdehnung(value, "w")),
        .h = TRY(ausdehnung(value, "h")),
    };
}

Result<void> fenster_klickflaechen(
    std::optional<std::vector<platform::Flaeche>> flaechen, CallingWindow caller, App& app)
{
    // 256 regions pass, 257 fail before the window is touched. Null skips the check, and it stays
    // distinct from an empty list.
    if (flaechen && flaechen->size() > klick_flaechen_hoechstens)
        return fail("too many click regions: at most " + std::to_string(klick_flaechen_hoechstens));
    return app.platform().windows().set_klick_flaechen(caller.label, flaechen);
}

} // namespace quonda_ai_lib
