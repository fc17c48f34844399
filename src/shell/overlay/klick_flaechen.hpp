// The page's click regions: the parts of its window that take clicks, everything else lets them through.
//
// The overlay page sends them when they change (never on a timer); the window's input shape is their union,
// so the desktop decides per pixel where a click lands, without asking for the cursor.
#pragma once

#include "core/app.hpp"
#include "shell/bridge/command.hpp"

#include <optional>
#include <vector>

namespace quonda_ai_lib {

// {x, y, w, h}: finite numbers, logical pixels of the window; w and h at least 0.
template<>
struct JsonReader<platform::Flaeche> {
    static constexpr char const* name = "struct Flaeche";
    static Result<platform::Flaeche> read(json const& value);
};

// At most this many regions in one call.
inline constexpr std::size_t klick_flaechen_hoechstens = 256;

// `fenster_klickflaechen {flaechen: [{x, y, w, h}] | null}`: the calling window takes clicks only inside the
// regions (an empty list: nowhere), or everywhere with null.
Result<void> fenster_klickflaechen(
    std::optional<std::vector<platform::Flaeche>> flaechen, CallingWindow caller, App& app);

} // namespace quonda_ai_lib
