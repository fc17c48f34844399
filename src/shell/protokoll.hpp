// The log file "protokoll.log" in the application log folder, written line by line as the page hands lines
// over, and rotated once into "protokoll.log.alt" when it has grown beyond 4 MiB.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace quonda_ai_lib {

inline constexpr std::uintmax_t protokoll_grenze = 4194304;

// Appends `zeile` (line feeds shown as " ⏎ ") and one line feed; answers the file's path. A full disk answers
// "Der Speicherplatz ist voll: die Protokollzeile wurde nicht gespeichert."
Result<std::string> protokoll_schreiben(std::string zeile, App& app);

// The same for native modules that hold only the application's paths.
Result<std::string> protokoll_anhaengen(Paths const& paths, std::string_view zeile);

} // namespace quonda_ai_lib
