// Repairs after a cut-short switch: the rollback file put back, the marker made to match the file, copies
// beside the database removed.
#include "nach_absturz.hpp"

#include "core/error_text.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "vault/tresor/markierung.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/sicherung.hpp"
#include "vault/tresor/umschalten_texte.hpp"
#include "vault/tresor/umschreiben.hpp"

#include <openssl/crypto.h>

#include <array>
#include <fstream>
#include <system_error>

namespace quonda_ai_lib::tresor {

namespace fs = std::filesystem;

namespace {

// Whether the file opens with `schluessel` (or without a key); the trial pool is closed again.
bool oeffnet(fs::path const& pfad, std::optional<Schluessel> const& schluessel, PoolZeiten const& zeiten)
{
    auto probe = oeffnen(pfad, schluessel, 1, zeiten);
    if (!probe)
        return false;
    probe->schliessen();
    return true;
}

} // namespace

Kopf datei_kopf(fs::path const& pfad)
{
    constexpr std::string_view klartext_kopf { "SQLite format 3\0", 16 };
    std::ifstream datei(pfad, std::ios::binary);
    std::array<char, klartext_kopf.size()> kopf {};
    if (!datei.read(kopf.data(), kopf.size()))
        return Kopf::unbekannt;
    return std::string_view(kopf.data(), kopf.size()) == klartext_kopf ? Kopf::klartext : Kopf::verschluesselt;
}

Result<void> alte_datei_zurueckholen(fs::path const& pfad)
{
    fs::path const zurueck = mit_endung(pfad, "db.alt");
    std::error_code fehler;
    if (!fs::is_regular_file(zurueck, fehler))
        return {};
    auto const groesse = fs::file_size(pfad, fehler);
    bool const fehlt = fehler == std::errc::no_such_file_or_directory;
    if (!fehlt && (fehler || groesse != 0))
        return {};

    // NB: side files at the database path belong to the empty file (or to none); a journal left there would
    // be rolled back into the data once it is back.
    for (char const* anhang : { "-wal", "-shm", "-journal" })
        fs::remove(pfad.string() + anhang, fehler);
    fs::rename(zurueck, pfad, fehler);
    if (fehler)
        return fail(format_text(texte::zurueckholen_fehlgeschlagen,
            { path_text_lossy(zurueck.filename()), io_fehler_text(fehler) }));
    ordner_sichern(pfad);
    return {};
}

Result<void> markierung_richten(platform::Keychain& schluesselbund, std::string_view db, fs::path const& pfad,
    PoolZeiten const& zeiten)
{
    bool const markiert = ist_verschluesselt(pfad);
    Kopf const kopf = datei_kopf(pfad);
    if (markiert && kopf == Kopf::klartext) {
        if (oeffnet(pfad, std::nullopt, zeiten))
            return zustand_setzen(pfad, false);
        return {};
    }
    if (!markiert && kopf == Kopf::verschluesselt) {
        auto const gelesen = schluessel_lesen(schluesselbund, db);
        if (!gelesen)
            return {};
        std::optional<Schluessel> schluessel = gelesen->bytes();
        bool const passt = oeffnet(pfad, schluessel, zeiten);
        OPENSSL_cleanse(schluessel->data(), schluessel->size());
        if (passt)
            return zustand_setzen(pfad, true);
    }
    return {};
}

Result<void> reste_entfernen(fs::path const& pfad, std::optional<Schluessel> const& schluessel)
{
    datei_mit_nebendateien_entfernen(mit_endung(pfad, "db.alt"));
    if (!schluessel)
        return {};
    datei_mit_nebendateien_entfernen(mit_endung(pfad, "db.klartext-neu"));
    return sicherungen_verschluesseln(pfad, *schluessel);
}

Result<void> sicherungen_nachholen(platform::Keychain& schluesselbund, std::string_view db, fs::path const& pfad)
{
    if (!verschluesselte_sicherungen(pfad))
        return {};
    auto const gespeichert = schluessel_lesen(schluesselbund, db);
    if (!gespeichert)
        return {};
    return sicherungen_entschluesseln(pfad, gespeichert->bytes());
}

} // namespace quonda_ai_lib::tresor
