// Restoring a lost database key from its recovery key.
#include "wiederherstellen.hpp"

#include "vault/tresor/adresse.hpp"
#include "vault/tresor/nach_absturz.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/umschalten_texte.hpp"
#include "vault/tresor/wiederherstellung.hpp"

#include <openssl/crypto.h>

namespace quonda_ai_lib::tresor {

Result<void> tresor_wiederherstellen(std::string const& db, std::string const& text, App& app, Tresor& tresor)
{
    std::filesystem::path const pfad = TRY(db_pfad(app, db));
    auto const sperre = tresor.laden_sperren(pfad);
    auto const schluessel = wiederherstellung_lesen(text);
    if (!schluessel)
        return fail(texte::kein_wiederherstellungsschluessel);

    // NB: after a swap that was cut short the data lies under the rollback name; the trial must open it, not
    // an empty file made in its place.
    TRY(alte_datei_zurueckholen(pfad));
    std::optional<Schluessel> roh = schluessel->bytes();
    auto probe = oeffnen(pfad, roh, 1, tresor.zeiten());
    OPENSSL_cleanse(roh->data(), roh->size());
    if (!probe)
        return fail(texte::schluessel_oeffnet_nicht);
    probe->schliessen();

    return schluessel_speichern(app.platform().keychain(), db, schluessel->bytes());
}

} // namespace quonda_ai_lib::tresor
