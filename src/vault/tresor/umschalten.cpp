// Switching encryption on and off: withdraw, rewrite, swap, marker and key, register again.
#include "umschalten.hpp"

#include "core/error_text.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "vault/tresor/adresse.hpp"
#include "vault/tresor/markierung.hpp"
#include "vault/tresor/nach_absturz.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/sicherung.hpp"
#include "vault/tresor/umschalten_texte.hpp"
#include "vault/tresor/umschreiben.hpp"
#include "vault/tresor/wiederherstellung.hpp"

#include <openssl/crypto.h>

#include <string_view>
#include <system_error>
#include <vector>

namespace quonda_ai_lib::tresor {

namespace fs = std::filesystem;

namespace {

// The key in the form pools take it; wiped when the switch ends.
struct Rohschluessel {
    std::optional<Schluessel> wert;
    explicit Rohschluessel(Schluessel const& s)
        : wert(s)
    {
    }
    Rohschluessel(Rohschluessel const&) = delete;
    Rohschluessel& operator=(Rohschluessel const&) = delete;
    ~Rohschluessel()
    {
        if (wert)
            OPENSSL_cleanse(wert->data(), wert->size());
    }
};

Result<void> weiter(Naht const& naht, Schritt schritt)
{
    if (naht)
        return naht(schritt);
    return {};
}

// Rolls back what a write cut short left in the old file's rollback journal, and deletes a journal that
// SQLite does not count as hot (one cut before its first sync, which holds old pages in the clear), so that
// the copy is taken from a whole file and no journal of the old kind outlives the swap. Holding the file's
// exclusive lock, no other connection can be writing it.
Result<void> journal_aufloesen(Pool const& quelle, fs::path const& pfad)
{
    PoolVerbindung verbindung = TRY(quelle.holen());
    // NB: taking the lock reads the file, and SQLite rolls a hot journal back on that first read.
    TRY(verbindung->skript("BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master"));
    std::error_code fehler;
    fs::remove(pfad.string() + "-journal", fehler);
    auto beendet = verbindung->skript("COMMIT");
    if (fehler)
        return fail(io_fehler_text(fehler));
    return beendet;
}

// The steps both switches share: the old file read through a pool of its own, the registered pool withdrawn
// and closed, its journal settled, the copy written and verified, and swapped into place.
Result<void> umschreiben_und_tauschen(Tresor& tresor, std::string const& db, fs::path const& pfad,
    std::optional<Schluessel> const& schluessel, std::string_view endung, Naht const& naht)
{
    fs::path const neu = mit_endung(pfad, endung);
    Pool const registriert = TRY(pool_von(tresor, db));
    Pool quelle = TRY(oeffnen(pfad, registriert.schluessel(), 8, tresor.zeiten()));
    TRY(weiter(naht, Schritt::geprueft));

    // NB: from here no other command reaches the old file: a write that got the pool before it was withdrawn
    // either commits before the close returns (and is in the copy) or finds the pool closed.
    if (auto zurueckgezogen = tresor.zurueckziehen(db))
        zurueckgezogen->schliessen();
    registriert.schliessen();
    TRY(weiter(naht, Schritt::zurueckgezogen));

    // A failure before the swap changes nothing: the old file goes back into the map through the pool that
    // read it.
    if (auto aufgeloest = journal_aufloesen(quelle, pfad); !aufgeloest) {
        tresor.registrieren(db, quelle);
        return aufgeloest;
    }
    TRY(weiter(naht, Schritt::zurueckgerollt));
    if (auto kopie = umschreiben(quelle, neu, schluessel); !kopie) {
        tresor.registrieren(db, quelle);
        return kopie;
    }
    quelle.schliessen();
    TRY(weiter(naht, Schritt::umgeschrieben));

    TRY(tauschen(pfad, neu, [&](Tauschschritt schritt) {
        return weiter(naht, schritt == Tauschschritt::beiseite ? Schritt::beiseite : Schritt::eingesetzt);
    }));
    return weiter(naht, Schritt::getauscht);
}

Result<void> neu_registrieren(Tresor& tresor, std::string const& db, fs::path const& pfad,
    std::optional<Schluessel> const& schluessel, Naht const& naht)
{
    Pool pool = TRY(oeffnen(pfad, schluessel, 8, tresor.zeiten()));
    tresor.registrieren(db, pool);
    return weiter(naht, Schritt::registriert);
}

} // namespace

Result<void> tresor_einschalten(std::string const& db, std::string const& bestaetigung, App& app, Tresor& tresor)
{
    return einschalten(db, bestaetigung, app, tresor, {});
}

Result<void> einschalten(std::string const& db, std::string const& bestaetigung, App& app, Tresor& tresor,
    Naht const& naht)
{
    fs::path const pfad = TRY(db_pfad(app, db));
    auto const sperre = tresor.laden_sperren(pfad);

    auto const gespeichert = schluessel_lesen(app.platform().keychain(), db);
    if (!gespeichert)
        return fail(texte::kein_vorbereiteter_schluessel);
    auto const getippt = wiederherstellung_lesen(bestaetigung);
    if (!getippt || !(*getippt == *gespeichert))
        return fail(texte::bestaetigung_stimmt_nicht);
    Rohschluessel const schluessel(gespeichert->bytes());

    TRY(umschreiben_und_tauschen(tresor, db, pfad, schluessel.wert, "db.tresor-neu", naht));
    TRY(zustand_setzen(pfad, true));
    TRY(weiter(naht, Schritt::markiert));
    TRY(neu_registrieren(tresor, db, pfad, schluessel.wert, naht));

    // The database is encrypted and open; what is left is copies of it in the clear.
    TRY(reste_entfernen(pfad, schluessel.wert));
    return weiter(naht, Schritt::gesichert);
}

Result<void> tresor_ausschalten(std::string const& db, App& app, Tresor& tresor)
{
    return ausschalten(db, app, tresor, {});
}

Result<void> ausschalten(std::string const& db, App& app, Tresor& tresor, Naht const& naht)
{
    fs::path const pfad = TRY(db_pfad(app, db));
    auto const sperre = tresor.laden_sperren(pfad);
    if (!ist_verschluesselt(pfad))
        return {};

    TRY(umschreiben_und_tauschen(tresor, db, pfad, std::nullopt, "db.klartext-neu", naht));
    (void)zustand_setzen(pfad, false);
    TRY(weiter(naht, Schritt::entmarkiert));
    schluessel_loeschen(app.platform().keychain(), db);
    TRY(weiter(naht, Schritt::schluessel_geloescht));
    return neu_registrieren(tresor, db, pfad, std::nullopt, naht);
}

} // namespace quonda_ai_lib::tresor
