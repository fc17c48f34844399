// `tresor_status` and `tresor_vorbereiten`.
#include "status.hpp"

#include "vault/tresor/adresse.hpp"
#include "vault/tresor/markierung.hpp"
#include "vault/tresor/nach_absturz.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/schluessel_texte.hpp"
#include "vault/tresor/wiederherstellung.hpp"

namespace quonda_ai_lib::tresor {

void to_json(ordered_json& out, TresorStatus const& status)
{
    out = ordered_json::object();
    out["verschluesselt"] = status.verschluesselt;
    out["schluessel_da"] = status.schluessel_da;
}

Result<TresorStatus> tresor_status(std::string const& db, App& app)
{
    std::filesystem::path pfad = TRY(db_pfad(app, db));
    // The marker and the keychain are asked independently, so all four combinations can come out.
    // Only the presence of a key is kept: a failed read counts as no key and does not fail the
    // command.
    return TresorStatus {
        .verschluesselt = ist_verschluesselt(pfad),
        .schluessel_da = schluessel_lesen(app.platform().keychain(), db).has_value(),
    };
}

Result<std::string> tresor_vorbereiten(std::string const& db, App& app)
{
    std::filesystem::path pfad = TRY(db_pfad(app, db));
    if (ist_verschluesselt(pfad) || datei_kopf(pfad) == Kopf::verschluesselt)
        return fail(texte::schon_verschluesselt);
    Tresorschluessel schluessel = TRY(schluessel_erzeugen());
    // Stored before the recovery key is answered, so a failed write yields the error and no
    // recovery key. A second call replaces the entry, and einschalten then refuses the recovery
    // key from the first call.
    TRY(schluessel_speichern(app.platform().keychain(), db, schluessel.bytes()));
    return wiederherstellungsschluessel(schluessel.bytes());
}

} // namespace quonda_ai_lib::tresor
