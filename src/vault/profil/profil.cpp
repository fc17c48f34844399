// The profile commands and the active profile's database URL and data folder.
#include "profil.hpp"

#include "core/unix_time.hpp"
#include "core/utf8.hpp"
#include "texte.hpp"
#include "vault/profil/ordner_entfernen.hpp"

#include <algorithm>

namespace quonda_ai_lib::profil {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t laengster_name = 40;

// A name as stored: trimmed of Unicode white space, cut to its first 40 scalar values; none when blank.
std::optional<std::string> name_aus(std::string_view eingabe)
{
    std::string_view name = trim_white_space(eingabe);
    if (name.empty())
        return std::nullopt;
    return std::string(first_scalars(name, laengster_name));
}

// The first entry with exactly this id.
Profil* eintrag_von(Verzeichnis& verzeichnis, std::string_view id)
{
    auto it = std::ranges::find(verzeichnis.liste, id, &Profil::id);
    return it == verzeichnis.liste.end() ? nullptr : &*it;
}

bool ist_haupt(std::string_view id)
{
    return id == texte::haupt_id;
}

std::string db_url_von(std::string_view id)
{
    if (ist_haupt(id))
        return "sqlite:quonda.db";
    return "sqlite:profile/" + std::string(id) + "/quonda.db";
}

} // namespace

Result<Verzeichnis> profil_liste(App const& app)
{
    return laden(app);
}

Result<std::string> profil_neu(std::string const& name, App const& app)
{
    auto gespeichert = name_aus(name);
    if (!gespeichert)
        return fail(texte::name_fehlt);
    Verzeichnis verzeichnis = laden(app);
    std::string id = "p" + std::to_string(unix_millis());
    verzeichnis.liste.push_back({ .id = id, .name = std::move(*gespeichert) });
    verzeichnis.aktiv = id;
    TRY(speichern(app, verzeichnis));
    return id;
}

Result<void> profil_wechseln(std::string const& id, App const& app)
{
    Verzeichnis verzeichnis = laden(app);
    if (eintrag_von(verzeichnis, id) == nullptr)
        return fail(texte::unbekanntes_profil);
    verzeichnis.aktiv = id;
    return speichern(app, verzeichnis);
}

Result<void> profil_umbenennen(std::string const& id, std::string const& name, App const& app)
{
    auto gespeichert = name_aus(name);
    if (!gespeichert)
        return fail(texte::name_fehlt);
    Verzeichnis verzeichnis = laden(app);
    Profil* eintrag = eintrag_von(verzeichnis, id);
    if (eintrag == nullptr)
        return fail(texte::unbekanntes_profil);
    eintrag->name = std::move(*gespeichert);
    return speichern(app, verzeichnis);
}

Result<void> profil_loeschen(std::string const& id, App const& app)
{
    Verzeichnis verzeichnis = laden(app);
    if (ist_haupt(id))
        return fail(texte::hauptprofil_loeschen);
    if (id == verzeichnis.aktiv)
        return fail(texte::offenes_profil_loeschen);
    // NB: "haupt" was refused above; what passes is "p" and at most 20 digits, "p" alone included.
    if (!id_gueltig(id))
        return fail(texte::ungueltiges_profil);

    // NB: the configuration and the data folder are one folder here; the second pass then finds nothing.
    for (auto ordner : { app.paths().config_dir(), app.paths().data_dir() }) {
        if (ordner)
            TRY(ordner_entfernen(*ordner / "profile" / id));
    }

    std::erase_if(verzeichnis.liste, [&](Profil const& profil) { return profil.id == id; });
    return speichern(app, verzeichnis);
}

Result<std::string> profil_db_url(App const& app)
{
    return db_url_von(laden(app).aktiv);
}

std::string aktive_db_url(App const& app)
{
    std::string aktiv = laden(app).aktiv;
    if (!ist_haupt(aktiv)) {
        if (auto ordner = app.paths().config_dir()) {
            std::error_code ignoriert;
            fs::create_directories(*ordner / "profile" / aktiv, ignoriert);
        }
    }
    return db_url_von(aktiv);
}

Result<fs::path> datenordner(App const& app)
{
    fs::path daten = TRY(app.paths().data_dir());
    std::string aktiv = laden(app).aktiv;
    if (ist_haupt(aktiv))
        return daten;
    return daten / "profile" / aktiv;
}

} // namespace quonda_ai_lib::profil
