// The process-wide voice settings.
#include "einstellungen.hpp"

#include "core/einstellung.hpp"

namespace quonda_ai_lib::stimme {

// Returned by value: a caller that keeps the result works with one consistent state, whatever is
// set later.
StimmeEinstellungen stimme_einstellungen()
{
    return einstellung<StimmeEinstellungen>().lesen();
}

bool persona_verfuegbar(StimmeEinstellungen const& einstellungen)
{
    // 64 is the length of a SHA-256 digest in hex (32 bytes, two digits each); the digits are not
    // examined.
    return !einstellungen.persona_basis.empty() && einstellungen.persona_sha256.size() == 64
        && einstellungen.persona_konfig_sha256.size() == 64;
}

void stimme_einstellungen_setzen(StimmeEinstellungen einstellungen)
{
    einstellung<StimmeEinstellungen>().setzen(std::move(einstellungen));
}

} // namespace quonda_ai_lib::stimme
