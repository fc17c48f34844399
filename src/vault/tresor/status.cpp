// `tresor_status` and `tresor_vorbereiten`.
#include "status.hpp"

#include "vault/tresor/adresse.hpp"
#include "vault/tresor/markierung.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/schluessel_texte.hpp"
#include "vault/tresor/wiederherstellung.hpp"

#include <array>
#include <fstream>
#include <string_view>

namespace quonda_ai_lib::tresor {

namespace {

// Whether the database file is evidently encrypted: it begins with 16 bytes that are not the header every
// plain SQLite file begins with. An empty, short, missing or unreadable file is not evidently encrypted.
bool kopf_verschluesselt(std::filesystem::path const& pfad)
{
    constexpr std::string_view klartext_kopf { "SQLite format 3\0", 16 };
    std::ifstream datei(pfad, std::ios::binary);
    std::array<char, klartext_kopf.size()> kopf {};
    if (!datei.read(kopf.data(), kopf.size()))
        return false;
    return std::string_view(kopf.data(), kopf.size()) != klartext_kopf;
}

} // namespace

void to_json(ordered_json& out, TresorStatus const& status)
{
    out = ordered_json::object();
    out["verschluesselt"] = status.verschluesselt;
    out["schluessel_da"] = status.schluessel_da;
}

Result<TresorStatus> tresor_status(std::string const& db, App& app)
{
    std::filesystem::path pfad = TRY(db_pfad(app, db));
    return TresorStatus {
        .verschluesselt = ist_verschluesselt(pfad),
        .schluessel_da = schluessel_lesen(app.platform().keychain(), db).has_value(),
    };
}

Result<std::string> tresor_vorbereiten(std::string const& db, App& app)
{
    std::filesystem::path pfad = TRY(db_pfad(app, db));
    if (ist_verschluesselt(pfad) || kopf_verschluesselt(pfad))
        return fail(texte::schon_verschluesselt);
    Tresorschluessel schluessel = TRY(schluessel_erzeugen());
    TRY(schluessel_speichern(app.platform().keychain(), db, schluessel.bytes()));
    return wiederherstellungsschluessel(schluessel.bytes());
}

} // namespace quonda_ai_lib::tresor
