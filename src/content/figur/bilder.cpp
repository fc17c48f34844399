// The character store's commands on the character's folder and the Studio's covers folder.
#include "bilder.hpp"

#include "core/base64.hpp"
#include "core/error_text.hpp"
#include "core/utf8.hpp"
#include "figur.hpp"
#include "shell/oeffnen.hpp"
#include "texte.hpp"
#include "vault/profil/ordner_entfernen.hpp"
#include "vault/profil/profil.hpp"

#include <algorithm>
#include <sys/stat.h>
#include <system_error>

namespace quonda_ai_lib::figur {

namespace {

// Carries out the page's requests on one character's pictures: saving, deleting, showing the
// folder and listing painted variants. Saving decodes and checks the picture before any folder is
// made, so a refused picture leaves nothing on disk. Paths in the character's folder come from
// `ordner`, which refuses an invalid id; the listing reads the shared covers folder instead and
// checks the id itself.
Result<std::vector<std::uint8_t>> png_lesen(std::string const& base64_png)
{
    auto bytes = TRY(base64_decode(base64_png));
    if (!ist_png(bytes))
        return fail(texte::kein_png);
    return bytes;
}

// Shared end of both save commands. `datei` is joined to the path unchecked, so callers pass a
// fixed name or a pose that `pruefe_pose` has accepted.
Result<std::string> bild_speichern(App const& app, std::string const& id, std::string_view datei,
    std::vector<std::uint8_t> const& bytes)
{
    auto const pfad = TRY(ordner(app, id));
    TRY(ordner_anlegen(pfad));
    auto const ziel = pfad / datei;
    TRY(datei_schreiben(ziel, bytes));
    return path_text_lossy(ziel);
}

// The modification time, with 1970 standing in when it cannot be read. A link is not followed.
std::int64_t geaendert_ns(std::filesystem::path const& pfad)
{
    struct stat info {};
    if (::lstat(pfad.c_str(), &info) != 0)
        return 0;
    // Seconds and nanoseconds become one number, so pictures saved within the same second can
    // still be ordered: 2 s and 5 ns give 2,000,000,005.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

} // namespace

Result<std::string> figur_ordner(std::string const& id, App& app)
{
    return path_text_lossy(TRY(ordner(app, id)));
}

Result<void> figur_ordner_zeigen(std::string const& id, App& app)
{
    auto const pfad = TRY(ordner(app, id));
    TRY(ordner_anlegen(pfad));
    return open_folder(app, pfad);
}

Result<std::string> figur_pose_speichern(std::string const& id, std::string const& pose, std::string const& base64_png,
    App& app)
{
    TRY(pruefe_pose(pose));
    auto const bytes = TRY(png_lesen(base64_png));
    return bild_speichern(app, id, pose + ".png", bytes);
}

Result<std::string> figur_vorlage_speichern(std::string const& id, std::string const& base64_png, App& app)
{
    auto const bytes = TRY(png_lesen(base64_png));
    return bild_speichern(app, id, vorlage_datei, bytes);
}

Result<void> figur_pose_loeschen(std::string const& id, std::string const& pose, App& app)
{
    TRY(pruefe_pose(pose));
    auto const datei = TRY(ordner(app, id)) / (pose + ".png");
    std::error_code fehler;
    if (!std::filesystem::is_regular_file(datei, fehler))
        return {};
    // `remove` answers false without an error when the file vanished after the check above; that
    // counts as done, and only a real error is reported.
    if (!std::filesystem::remove(datei, fehler) && fehler)
        return fail(io_fehler_text(fehler));
    return {};
}

Result<void> figur_loeschen(std::string const& id, App& app)
{
    // The id check inside `ordner` matters most here: an empty id would otherwise name "figuren"
    // itself, and the removal takes everything below the path.
    return profil::ordner_entfernen(TRY(ordner(app, id)));
}

Result<std::vector<std::string>> figur_varianten(std::string const& id, App& app)
{
    if (!gueltige_id(id))
        return fail(texte::ungueltige_figur);
    auto const covers = TRY(profil::datenordner(app)) / "covers";

    struct Bild {
        std::filesystem::path pfad;
        std::int64_t geaendert;
    };
    std::vector<Bild> bilder;
    std::string const praefix = id + "-";
    std::error_code fehler;
    std::filesystem::directory_iterator eintraege(covers, fehler);
    // A covers folder that is missing or cannot be opened means no pictures yet, not a failure.
    if (fehler)
        return std::vector<std::string> {};
    for (auto it = std::filesystem::begin(eintraege); it != std::filesystem::end(eintraege); it.increment(fehler)) {
        if (fehler)
            break;
        auto const name = path_text_lossy(it->path().filename());
        if (!name.starts_with(praefix) || !name.ends_with(".png"))
            continue;
        // For the id "eigen-5", "eigen-5-17.png" is kept while "eigen-5-pose-winkt-17.png" is
        // skipped.
        if (std::string_view(name).substr(praefix.size()).starts_with("pose-"))
            continue;
        bilder.push_back({ it->path(), geaendert_ns(it->path()) });
    }
    // Equal times keep the order in which the folder listed them; a picture with an unreadable
    // time counts as 0 and sinks to the end.
    std::ranges::stable_sort(bilder, std::ranges::greater {}, &Bild::geaendert);

    std::vector<std::string> pfade;
    pfade.reserve(bilder.size());
    for (auto const& bild : bilder)
        pfade.push_back(path_text_lossy(bild.pfad));
    return pfade;
}

} // namespace quonda_ai_lib::figur
