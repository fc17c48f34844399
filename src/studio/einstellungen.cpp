/*
 * Reads and replaces the shared Studio settings and looks for the NVIDIA marker they name.
 */
#include "einstellungen.hpp"

#include "core/einstellung.hpp"

namespace quonda_ai_lib::studio {

StudioEinstellungen studio_einstellungen()
{
    return einstellung<StudioEinstellungen>().lesen();
}

void studio_einstellungen_setzen(StudioEinstellungen einstellungen)
{
    einstellung<StudioEinstellungen>().setzen(std::move(einstellungen));
}

bool nvidia_vorhanden()
{
    // With an error code, a failed lookup answers false instead of throwing.
    std::error_code error;
    return std::filesystem::exists(studio_einstellungen().nvidia_marker, error);
}

} // namespace quonda_ai_lib::studio
