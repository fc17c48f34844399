// Switching encryption on and off: withdraw, rewrite, swap, marker and key, register again.
#include "umschalten.hpp"

#include "core/error_text.hpp"
#include "core/speicher_voll.hpp"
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
namespace voll = quonda_ai_lib::texte::speicher_voll;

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

// Deletes the copy that a failed switch wrote, with its side files, so that no second copy of the data, in
// the clear after a failed switch-off, stays beside the database; `fehler` is the failure. A full disk reads
// as our text naming `vorgang`, and a file of the copy that could not be deleted is named in the answer.
std::unexpected<std::string> ohne_kopie(fs::path const& neu, std::string const& fehler, std::string_view vorgang)
{
    datei_mit_nebendateien_entfernen(neu);
    std::string antwort = meldet_speicher_voll(fehler) ? speicher_voll_text(vorgang) : fehler;
    for (char const* anhang : { "", "-journal", "-wal", "-shm" }) {
        fs::path const rest = neu.string() + anhang;
        std::error_code ignoriert;
        if (fs::is_regular_file(fs::symlink_status(rest, ignoriert)))
            return fail(format_text(texte::kopie_geblieben, { antwort, path_text_lossy(rest.filename()) }));
    }
    return fail(std::move(antwort));
}

// The steps both switches share: the old file read through a pool of its own, the registered pool withdrawn
// and closed, its journal settled, the copy written and verified, and swapped into place.
Result<void> umschreiben_und_tauschen(Tresor& tresor, std::string const& db, fs::path const& pfad,
    std::optional<Schluessel> const& schluessel, std::string_view endung, std::string_view vorgang, Naht const& naht)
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
        return bei_vollem_speicher(std::move(aufgeloest), vorgang);
    }
    TRY(weiter(naht, Schritt::zurueckgerollt));
    if (auto kopie = umschreiben(quelle, neu, schluessel); !kopie) {
        tresor.registrieren(db, quelle);
        return ohne_kopie(neu, kopie.error(), vorgang);
    }
    quelle.schliessen();
    TRY(weiter(naht, Schritt::umgeschrieben));

    // NB: a cut inside the swap stops it as a crash would and leaves the copy for the next load; a swap that
    // failed on its own has put the old file back, or left it under the rollback name for the next load.
    bool geschnitten = false;
    auto getauscht = tauschen(pfad, neu, [&](Tauschschritt schritt) {
        auto fortgesetzt = weiter(naht, schritt == Tauschschritt::beiseite ? Schritt::beiseite : Schritt::eingesetzt);
        geschnitten = !fortgesetzt;
        return fortgesetzt;
    });
    if (!getauscht && !geschnitten)
        return ohne_kopie(neu, getauscht.error(), vorgang);
    TRY(std::move(getauscht));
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

    TRY(umschreiben_und_tauschen(tresor, db, pfad, schluessel.wert, "db.tresor-neu", voll::einschalten, naht));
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
    // The key the database opened with: the one its backups were written under.
    std::optional<Rohschluessel> alter_schluessel;
    {
        Pool const registriert = TRY(pool_von(tresor, db));
        if (registriert.schluessel())
            alter_schluessel.emplace(*registriert.schluessel());
    }

    TRY(umschreiben_und_tauschen(tresor, db, pfad, std::nullopt, "db.klartext-neu", voll::ausschalten, naht));
    (void)zustand_setzen(pfad, false);
    TRY(weiter(naht, Schritt::entmarkiert));

    // NB: the key goes only once no backup needs it; a backup that stayed encrypted keeps it stored.
    Result<void> sicherungen = {};
    if (alter_schluessel)
        sicherungen = sicherungen_entschluesseln(pfad, *alter_schluessel->wert);
    TRY(weiter(naht, Schritt::entschluesselt));
    if (sicherungen) {
        schluessel_loeschen(app.platform().keychain(), db);
        TRY(weiter(naht, Schritt::schluessel_geloescht));
    }
    TRY(neu_registrieren(tresor, db, pfad, std::nullopt, naht));
    return sicherungen;
}

} // namespace quonda_ai_lib::tresor
