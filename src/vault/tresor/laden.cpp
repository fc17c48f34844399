// Loading a database: key, backup, migrations, registration.
#include "laden.hpp"

#include "core/text_format.hpp"
#include "shell/protokoll.hpp"
#include "vault/tresor/adresse.hpp"
#include "vault/tresor/laden_texte.hpp"
#include "vault/tresor/markierung.hpp"
#include "vault/tresor/migrator.hpp"
#include "vault/tresor/nach_absturz.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/sicherung.hpp"

#include <openssl/crypto.h>

#include <algorithm>

namespace quonda_ai_lib::tresor {

namespace {

// The key in the form the pool takes it; wiped when the load ends.
struct Rohschluessel {
    std::optional<Schluessel> wert;
    Rohschluessel() = default;
    Rohschluessel(Rohschluessel const&) = delete;
    Rohschluessel& operator=(Rohschluessel const&) = delete;
    ~Rohschluessel()
    {
        if (wert)
            OPENSSL_cleanse(wert->data(), wert->size());
    }
};

} // namespace

Result<std::string> sql_laden(std::string const& db, App& app, Tresor& tresor)
{
    if (tresor.nachschlagen(db))
        return db;
    std::filesystem::path const pfad = TRY(db_pfad(app, db));

    auto const sperre = tresor.laden_sperren(pfad);
    // A load of the same URL that ran meanwhile has done the work.
    if (tresor.nachschlagen(db))
        return db;

    // A switch of encryption that was cut short may have left the data under the rollback name, or a marker
    // that says otherwise than the file.
    TRY(alte_datei_zurueckholen(pfad));
    TRY(markierung_richten(app.platform().keychain(), db, pfad, tresor.zeiten()));

    bool const markiert = ist_verschluesselt(pfad);
    Rohschluessel schluessel;
    if (markiert) {
        auto gelesen = schluessel_lesen(app.platform().keychain(), db);
        if (!gelesen)
            return fail(std::string(texte::schluessel_fehlt));
        schluessel.wert = gelesen->bytes();
    }

    auto pool = oeffnen(pfad, schluessel.wert, 8, tresor.zeiten());
    if (!pool) {
        if (markiert)
            return fail(format_text(texte::schluessel_fehlt_mit_grund, { pool.error() }));
        // NB: an encrypted file whose marker was lost (a cut before it was written) and whose key the
        // keychain does not give: the page offers the recovery key for it as for a marked one.
        if (datei_kopf(pfad) == Kopf::verschluesselt) {
            if (!schluessel_lesen(app.platform().keychain(), db))
                return fail(std::string(texte::schluessel_fehlt));
            return fail(format_text(texte::schluessel_fehlt_mit_grund, { pool.error() }));
        }
        return fail(std::move(pool).error());
    }
    // The file opened as its marker says: copies that a cut-short switch left beside it go now.
    if (auto aufgeraeumt = reste_entfernen(pfad, schluessel.wert); !aufgeraeumt)
        (void)protokoll_anhaengen(app.paths(), aufgeraeumt.error());
    if (!markiert) {
        if (auto nachgeholt = sicherungen_nachholen(app.platform().keychain(), db, pfad); !nachgeholt)
            (void)protokoll_anhaengen(app.paths(), nachgeholt.error());
    }

    auto const& migrationen = tresor.migrationen();
    std::int64_t hoechste = 0;
    for (Migration const& m : migrationen)
        hoechste = std::max(hoechste, m.version);
    // NB: a brand-new file has no version and gets no backup; a database newer than the application is not
    // backed up either and fails in the migrator.
    if (auto const version = TRY(stand(*pool)); version && *version < hoechste)
        TRY(sichern_vor_update(*pool, pfad, schluessel.wert, hoechste));

    if (auto migriert = migrieren(*pool, migrationen); !migriert)
        return fail(format_text(texte::migration_fehlgeschlagen, { migriert.error() }));

    tresor.registrieren(db, *pool);
    return db;
}

} // namespace quonda_ai_lib::tresor
