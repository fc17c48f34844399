// Data locations: candidates in a fixed order, kept when they exist and were not offered already, measured
// with the folder size; removal only of what the list offers, through the desktop's trash.
#include "datenorte.hpp"

#include "content/ordner/groesse.hpp"
#include "core/utf8.hpp"
#include "platform/webview_data.hpp"
#include "shell/texte.hpp"
#include "studio/backend_stop.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace quonda_ai_lib {

namespace {

// Builds the list of folders the application keeps data in and moves chosen ones to the trash.
// Candidates pass from `kandidaten` through an existence and a duplicate check in
// `datenorte_liste`, which also measures them. `quonda_entfernen` builds the same list again and
// accepts a path only if its text is in it, so the list also limits what can be removed. The order
// there matters: check the paths, stop the backend, move, then exit.
struct Kandidat {
    std::filesystem::path pfad;
    char const* was;
    bool vorgewaehlt;
};

// Components as they name a folder: a trailing separator, doubled separators and "." add nothing.
std::vector<std::filesystem::path> components(std::filesystem::path const& path)
{
    // "/a//b/./" gives "/", "a", "b". Links and ".." are not resolved, so spellings that differ by
    // them stay different.
    std::vector<std::filesystem::path> out;
    for (auto const& part : path) {
        if (part.empty() || part == ".")
            continue;
        out.push_back(part);
    }
    return out;
}

std::vector<Kandidat> kandidaten(App& app)
{
    Paths const& paths = app.paths();
    std::vector<Kandidat> out;
    // A location that could not be determined is dropped without an error; the others are still
    // offered.
    auto add = [&](Result<std::filesystem::path> pfad, char const* was, bool vorgewaehlt) {
        if (pfad)
            out.push_back({ std::move(*pfad), was, vorgewaehlt });
    };
    add(paths.data_dir(), texte::ort_daten, true);
    add(paths.config_dir(), texte::ort_einstellungen, true);
    add(paths.local_data_dir(), texte::ort_lokale_daten, true);
    add(paths.cache_dir(), texte::ort_zwischenspeicher, true);
    add(paths.log_dir(), texte::ort_protokolle, true);
    add(platform::webview_data_dir(paths), texte::ort_browser_speicher, true);

    // Copies of an earlier installation: "ai.quonda.desktop.<something>" beside the data folder.
    if (auto data = paths.data_dir()) {
        // The dot keeps a folder named exactly `bundle_id` out of the matches.
        std::string const prefix = std::string(bundle_id) + ".";
        // With the error code, an unreadable parent folder ends the search instead of throwing.
        std::error_code ec;
        std::filesystem::directory_iterator it(data->parent_path(), ec);
        for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (it->path().filename().string().starts_with(prefix))
                add(it->path(), texte::ort_sicherung, false);
        }
    }
    if (auto const& home = paths.home())
        add(*home / ".ollama", texte::ort_ollama, false);
    return out;
}

} // namespace

void to_json(ordered_json& out, Datenort const& ort)
{
    out = ordered_json::object();
    out["pfad"] = ort.pfad;
    out["was"] = ort.was;
    out["bytes"] = ort.bytes;
    out["vorgewaehlt"] = ort.vorgewaehlt;
}

std::vector<Datenort> datenorte_liste(App& app)
{
    std::vector<Datenort> liste;
    std::vector<std::vector<std::filesystem::path>> kept;
    for (auto const& kandidat : kandidaten(app)) {
        std::error_code ec;
        if (!std::filesystem::exists(kandidat.pfad, ec))
            continue;
        auto parts = components(kandidat.pfad);
        // The earlier candidate keeps its label and preselection, so the order in `kandidaten`
        // decides when two entries name one folder.
        if (std::ranges::find(kept, parts) != kept.end())
            continue;
        kept.push_back(std::move(parts));
        liste.push_back(Datenort {
            .pfad = path_text_lossy(kandidat.pfad),
            .was = kandidat.was,
            .bytes = ordner::ordner_groesse(kandidat.pfad),
            .vorgewaehlt = kandidat.vorgewaehlt,
        });
    }
    return liste;
}

Result<std::vector<Datenort>> quonda_datenorte(App& app)
{
    return datenorte_liste(app);
}

Result<void> quonda_entfernen(std::vector<std::string> pfade, App& app)
{
    std::set<std::string> bekannt;
    for (auto& ort : datenorte_liste(app))
        bekannt.insert(std::move(ort.pfad));
    // The whole request is checked first: one unknown path fails the call before the backend stops
    // or anything moves.
    for (auto const& pfad : pfade) {
        if (!bekannt.contains(pfad))
            return fail(texte::unbekannter_ort);
    }

    studio_backend_stoppen(app);

    std::vector<std::string> fehlgeschlagen;
    // A failed move does not hold up the others, and what was moved stays in the trash even when
    // the call then fails.
    for (auto const& pfad : pfade) {
        if (!app.platform().trash().move_to_trash(pfad))
            fehlgeschlagen.push_back(pfad);
    }
    if (!fehlgeschlagen.empty()) {
        std::string text = texte::nicht_alles_im_papierkorb;
        for (std::size_t i = 0; i < fehlgeschlagen.size(); ++i)
            text += (i == 0 ? "" : ", ") + fehlgeschlagen[i];
        return fail(text);
    }

    // Reached only when no move failed, which includes an empty `pfade`.
    app.platform().lifecycle().exit(0);
    return {};
}

} // namespace quonda_ai_lib
