// The updater's settings, from the build's options until a test replaces them.
#include "einstellungen.hpp"

#include "core/einstellung.hpp"

#include <mutex>

#ifndef QUONDA_UPDATE_ADRESSE
// Fallback for a build that passes no such option, as with the two below.
#define QUONDA_UPDATE_ADRESSE ""
#endif
#ifndef QUONDA_UPDATE_SCHLUESSEL
#define QUONDA_UPDATE_SCHLUESSEL ""
#endif
#ifndef QUONDA_UPDATE_DOWNLOADSEITE
#define QUONDA_UPDATE_DOWNLOADSEITE ""
#endif

namespace quonda_ai_lib::update {

// Only these three fields come from the build; the others keep the defaults of the struct.
UpdateEinstellungen update_einstellungen_ab_werk()
{
    return { .adresse = QUONDA_UPDATE_ADRESSE, .oeffentlicher_schluessel = QUONDA_UPDATE_SCHLUESSEL,
        .download_seite = QUONDA_UPDATE_DOWNLOADSEITE };
}

namespace {

Einstellung<UpdateEinstellungen>& wert()
{
    static std::once_flag einmal;
    auto& e = einstellung<UpdateEinstellungen>();
    // Setting also goes through `wert`, so the build's values are always stored first and cannot
    // overwrite a replacement later.
    std::call_once(einmal, [&] { e.setzen(update_einstellungen_ab_werk()); });
    return e;
}

} // namespace

// Returned by value: a caller keeps one consistent set even if the settings are replaced
// meanwhile.
UpdateEinstellungen update_einstellungen()
{
    return wert().lesen();
}

void update_einstellungen_setzen(UpdateEinstellungen neu)
{
    wert().setzen(std::move(neu));
}

} // namespace quonda_ai_lib::update
