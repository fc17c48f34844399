// Rewrite through `sqlcipher_export`, verification by row counts, swap and deletion of database files.
#include "umschreiben.hpp"

#include "core/atomic_write.hpp"
#include "core/error_text.hpp"
#include "core/file_names.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/texte.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace quonda_ai_lib::tresor {

namespace {

namespace fs = std::filesystem;

struct Abschluss {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Anweisung = std::unique_ptr<sqlite3_stmt, Abschluss>;

// A statement for one use; the inventory's statements stay out of the connection's cache.
Result<Anweisung> einmalig(sqlite3* db, std::string const& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    return Anweisung(stmt);
}

std::string verdoppelt(std::string_view text, char zeichen)
{
    std::string aus;
    aus.reserve(text.size() + 2);
    for (char c : text) {
        aus += c;
        if (c == zeichen)
            aus += c;
    }
    return aus;
}

// Flushes a file or a folder to the disk. A file that cannot be opened is left to the step that uses it.
Result<void> sync(fs::path const& pfad, int art)
{
    int const fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | art);
    if (fd < 0)
        return {};
    int const ergebnis = ::fsync(fd);
    std::error_code const fehler = last_os_error();
    ::close(fd);
    if (ergebnis != 0)
        return fail(io_fehler_text(fehler));
    return {};
}

void entfernen(fs::path const& pfad)
{
    std::error_code ignoriert;
    fs::remove(pfad, ignoriert);
}

} // namespace

Result<void> umschreiben(Pool const& quelle, fs::path const& ziel, std::optional<Schluessel> const& schluessel)
{
    return umschreiben(quelle, ziel, schluessel, {});
}

Result<void> umschreiben(Pool const& quelle, fs::path const& ziel, std::optional<Schluessel> const& schluessel,
    std::function<void()> const& nach_export)
{
    // NB: a journal left beside an earlier copy would be rolled into the new one when it is opened.
    datei_mit_nebendateien_entfernen(ziel);
    auto geschrieben = [&]() -> Result<void> {
        {
            PoolVerbindung verbindung = TRY(quelle.holen());
            // NB: the vault's own ATTACH … KEY and export, which the connection refuses to the page's SQL.
            auto const frei = verbindung->zugriff().freigeben();
            // NB: an empty key makes the attached file plain.
            GeheimerText const schluessel_literal(schluessel ? pragma_wert(*schluessel) : "''");
            GeheimerText const anhaengen(format_text("ATTACH DATABASE '{}' AS ziel KEY {}",
                { verdoppelt(path_text_lossy(ziel), '\''), schluessel_literal.text }));
            TRY(verbindung->skript(anhaengen.text));
            auto exportiert = verbindung->skript("SELECT sqlcipher_export('ziel')");
            (void)verbindung->skript("DETACH DATABASE ziel");
            if (!exportiert)
                return fail(format_text(texte::umschreiben_fehlgeschlagen, { exportiert.error() }));
        }
        if (nach_export)
            nach_export();

        Pool kopie = TRY(oeffnen(ziel, schluessel, 1, quelle.zeiten()));
        Bestand const vorher = TRY(bestand(quelle));
        Bestand const nachher = TRY(bestand(kopie));
        kopie.schliessen();
        if (vorher != nachher)
            return fail(texte::kopie_weicht_ab);
        return {};
    }();
    // A copy that failed is deleted with its journal: half of a plain copy is still the user's data in the
    // clear, and on a full disk it holds the space the database needs.
    if (!geschrieben)
        datei_mit_nebendateien_entfernen(ziel);
    return geschrieben;
}

Result<Bestand> bestand(Pool const& pool)
{
    PoolVerbindung verbindung = TRY(pool.holen());
    sqlite3* db = verbindung->roh();

    std::vector<std::string> namen;
    {
        Anweisung tabellen = TRY(einmalig(db,
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        int schritt;
        while ((schritt = sqlite3_step(tabellen.get())) == SQLITE_ROW) {
            auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(tabellen.get(), 0));
            namen.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(tabellen.get(), 0)));
        }
        if (schritt != SQLITE_DONE)
            return fail(sqlite3_errmsg(db));
    }

    Bestand liste;
    for (std::string& name : namen) {
        Anweisung zaehlen = TRY(einmalig(db, "SELECT count(*) FROM \"" + verdoppelt(name, '"') + "\""));
        if (sqlite3_step(zaehlen.get()) != SQLITE_ROW)
            return fail(sqlite3_errmsg(db));
        liste.push_back({ .name = std::move(name), .zeilen = sqlite3_column_int64(zaehlen.get(), 0) });
    }
    return liste;
}

Result<void> tauschen(fs::path const& pfad, fs::path const& neu)
{
    return tauschen(pfad, neu, {});
}

Result<void> tauschen(fs::path const& pfad, fs::path const& neu,
    std::function<Result<void>(Tauschschritt)> const& zwischen)
{
    auto weiter = [&](Tauschschritt schritt) -> Result<void> {
        if (zwischen)
            return zwischen(schritt);
        return {};
    };
    fs::path const zurueck = mit_endung(pfad, "db.alt");
    datei_mit_nebendateien_entfernen(zurueck);
    // NB: the new file's contents must be on the disk before its name replaces the old file's.
    TRY(datei_sichern(neu));

    TRY(umbenennen(pfad, zurueck));
    for (char const* anhang : { "-wal", "-shm", "-journal" })
        entfernen(pfad.string() + anhang);
    ordner_sichern(pfad);
    TRY(weiter(Tauschschritt::beiseite));

    if (auto eingesetzt = umbenennen(neu, pfad); !eingesetzt) {
        (void)umbenennen(zurueck, pfad);
        ordner_sichern(pfad);
        return eingesetzt;
    }
    ordner_sichern(pfad);
    TRY(weiter(Tauschschritt::eingesetzt));
    datei_mit_nebendateien_entfernen(zurueck);
    return {};
}

Result<void> datei_sichern(fs::path const& pfad)
{
    return sync(pfad, 0);
}

void ordner_sichern(fs::path const& pfad)
{
    (void)sync(pfad.parent_path(), O_DIRECTORY);
}

void datei_mit_nebendateien_entfernen(fs::path const& pfad)
{
    entfernen(pfad);
    for (char const* anhang : { "-wal", "-shm", "-journal" })
        entfernen(pfad.string() + anhang);
}

fs::path mit_endung(fs::path const& pfad, std::string_view endung)
{
    std::string name = pfad.filename().string();
    if (auto alt = file_extension(pfad))
        name.resize(name.size() - alt->size());
    else
        name += '.';
    name += endung;
    return pfad.parent_path() / name;
}

} // namespace quonda_ai_lib::tresor
