// The swap of the backend's source tree and the carrying over of the user's folders.
#include "baum_tausch.hpp"

#include "core/atomic_write.hpp"
#include "core/error_text.hpp"

#include <string>
#include <vector>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace {

constexpr char const* nutzer_ordner[] = { "models", "custom_nodes", "input", "output" };

bool da(fs::path const& pfad)
{
    std::error_code fehler;
    return fs::exists(fs::symlink_status(pfad, fehler));
}

// Moves the user's folder `name` from the tree `von` into the tree `nach`: the folder of that name that `nach`
// brought along makes way, and its entries that the user's folder lacks move in afterwards (a newer version's
// new model folders, say). Answers whether there was a folder to move.
Result<bool> ordner_mitnehmen(fs::path const& von, fs::path const& nach, std::string const& name)
{
    auto const quelle = von / name;
    if (!da(quelle))
        return false;
    auto const ziel = nach / name;
    auto const mitgeliefert = nach / (name + ".mitgeliefert");
    std::error_code fehler;
    fs::remove_all(mitgeliefert, fehler);
    bool const platz_gemacht = da(ziel);
    if (platz_gemacht)
        TRY(umbenennen(ziel, mitgeliefert));
    if (auto ok = umbenennen(quelle, ziel); !ok) {
        if (platz_gemacht)
            (void)umbenennen(mitgeliefert, ziel);
        return fail(ok.error());
    }
    if (platz_gemacht) {
        // NB: best effort: what the new version brought is not the user's and may be lost.
        if (fs::is_directory(ziel, fehler)) {
            for (fs::directory_iterator it(mitgeliefert, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
                auto const hin = ziel / it->path().filename();
                std::error_code egal;
                if (!da(hin))
                    fs::rename(it->path(), hin, egal);
            }
        }
        fs::remove_all(mitgeliefert, fehler);
    }
    return true;
}

} // namespace

Result<void> tausch_aufraeumen(fs::path const& studio)
{
    auto const aktuell = studio / "ComfyUI";
    auto const vorher = studio / "ComfyUI.vorher";
    if (!da(vorher))
        return {};
    if (!da(aktuell))
        return umbenennen(vorher, aktuell);
    for (auto const* name : nutzer_ordner)
        (void)TRY(ordner_mitnehmen(vorher, aktuell, name));
    std::error_code fehler;
    fs::remove_all(vorher, fehler);
    return {};
}

Result<void> baum_tauschen(fs::path const& studio, fs::path const& neu, TauschNaht const& naht)
{
    TRY(tausch_aufraeumen(studio));
    auto const aktuell = studio / "ComfyUI";
    auto const vorher = studio / "ComfyUI.vorher";
    auto const nach = [&](TauschSchritt schritt) -> Result<void> { return naht ? naht(schritt) : Result<void> {}; };

    bool const alter_baum = da(aktuell);
    if (alter_baum) {
        TRY(umbenennen(aktuell, vorher));
        if (auto ok = nach(TauschSchritt::beiseite); !ok) {
            (void)umbenennen(vorher, aktuell);
            return ok;
        }
    }
    if (auto ok = umbenennen(neu, aktuell); !ok) {
        if (alter_baum)
            (void)umbenennen(vorher, aktuell);
        return ok;
    }

    std::vector<std::string> mitgenommen;
    auto rueckgaengig = [&](std::string grund) -> Result<void> {
        bool alle_zurueck = true;
        for (auto const& name : mitgenommen)
            alle_zurueck = umbenennen(aktuell / name, vorher / name) && alle_zurueck;
        // NB: a user folder that could not go back keeps the new tree where it is; the next swap's clean-up
        // carries the rest over to it.
        if (alle_zurueck && umbenennen(aktuell, neu) && alter_baum)
            (void)umbenennen(vorher, aktuell);
        return fail(std::move(grund));
    };

    if (auto ok = nach(TauschSchritt::hinein); !ok)
        return rueckgaengig(ok.error());
    if (alter_baum) {
        for (auto const* name : nutzer_ordner) {
            auto bewegt = ordner_mitnehmen(vorher, aktuell, name);
            if (!bewegt)
                return rueckgaengig(bewegt.error());
            if (*bewegt)
                mitgenommen.emplace_back(name);
        }
    }
    if (auto ok = nach(TauschSchritt::mitgenommen); !ok)
        return rueckgaengig(ok.error());

    std::error_code fehler;
    fs::remove_all(vorher, fehler);
    return {};
}

} // namespace quonda_ai_lib::studio
