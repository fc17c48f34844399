// Model lists, active-model markers and the removal of one model file.
#include "modelle.hpp"

#include "datei_schreiber.hpp"
#include "modell_texte.hpp"
#include "umgebung.hpp"

#include "core/error_text.hpp"
#include "core/utf8.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <vector>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace {

// Exact, case-sensitive spellings. The folder string a caller passes to remove_model_component
// becomes part of the path it deletes from, so a name absent here is refused there.
constexpr std::array<std::string_view, 5> modellordner { "checkpoints", "diffusion_models", "text_encoders", "vae",
    "loras" };

// Compared case-sensitively against the end of the name: "a.ckpt" is listed, "a.CKPT" is not.
constexpr std::array<std::string_view, 3> checkpoint_endungen { ".safetensors", ".ckpt", ".sft" };

fs::path modelle_dir(fs::path const& studio)
{
    return studio / "ComfyUI" / "models";
}

bool ist_checkpoint(std::string_view name)
{
    return std::ranges::any_of(checkpoint_endungen, [&](std::string_view endung) { return name.ends_with(endung); });
}

std::optional<std::string> datei_lesen(fs::path const& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream inhalt;
    // An empty file inserts nothing, which sets only the failure bit of `inhalt`; `in` stays good
    // and the result is an empty string, not nullopt.
    inhalt << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(inhalt).str();
}

std::optional<std::string> aktives_modell(App& app, char const* marker)
{
    auto studio = studio_dir(app);
    if (!studio)
        return std::nullopt;
    auto const inhalt = datei_lesen(*studio / marker);
    // Text that utf8_lossy would alter is refused as a whole, so that an altered name is never
    // looked up or shown.
    if (!inhalt || utf8_lossy(*inhalt) != *inhalt)
        return std::nullopt;
    // Trimming lets a marker with a line end, such as "a.ckpt\n", still name "a.ckpt".
    std::string const name(trim_white_space(*inhalt));
    // Checked again although marker_setzen already did so: the marker is an ordinary file, and its
    // content is about to be joined to a path.
    if (name.empty() || !gueltige_modelldatei("checkpoints", name))
        return std::nullopt;
    auto const ordner = checkpoints_dir(app);
    if (!ordner)
        return std::nullopt;
    std::error_code fehler;
    // With the error code given, a failed lookup returns false and counts as an absent model
    // instead of throwing.
    if (!fs::exists(*ordner / name, fehler))
        return std::nullopt;
    return name;
}

ordered_json modell_liste(App& app, std::optional<std::string> aktiv)
{
    std::vector<std::string> namen;
    if (auto ordner = checkpoints_dir(app)) {
        std::error_code fehler;
        fs::directory_iterator it(*ordner, fehler);
        // A folder that is missing or cannot be opened yields the end iterator and thus no names;
        // an error midway ends the loop and keeps the names found so far.
        for (; !fehler && it != fs::directory_iterator(); it.increment(fehler)) {
            auto name = path_text_lossy(it->path().filename());
            if (ist_checkpoint(name))
                namen.push_back(std::move(name));
        }
    }
    // Directory iteration has no defined order, so sorting is what keeps the list stable between
    // calls.
    std::ranges::sort(namen);
    ordered_json liste = ordered_json::array();
    // The vector goes in as one nested array, giving for example [["a.ckpt","b.sft"],"b.sft"];
    // without an active model the second place holds null.
    liste.push_back(namen);
    liste.push_back(aktiv ? ordered_json(*aktiv) : ordered_json(nullptr));
    return liste;
}

// Whether the checkpoint exists is not asked here: a marker for an absent file is stored, and
// aktives_modell answers nullopt until the file is there.
Result<void> marker_setzen(App& app, char const* marker, std::string const& filename)
{
    // NB: the name is joined to the model folder when it is read back; one that could leave it is refused now.
    if (!gueltige_modelldatei("checkpoints", filename))
        return fail(texte::ungueltige_modelldatei);
    auto const studio = TRY(studio_dir(app));
    std::error_code fehler;
    fs::create_directories(studio, fehler);
    // create_directories also returns false when the folder already exists, so only the error code
    // tells a failure.
    if (fehler)
        return fail(io_fehler_text(fehler));
    return datei_ersetzen(studio / marker, filename);
}

} // namespace

Result<fs::path> checkpoints_dir(App& app)
{
    return modelle_dir(TRY(studio_dir(app))) / "checkpoints";
}

bool modell_da(App& app, std::string_view ordner, std::string_view name)
{
    auto const studio = studio_dir(app);
    if (!studio)
        return false;
    std::error_code fehler;
    return fs::is_regular_file(modelle_dir(*studio) / ordner / name, fehler);
}

bool gueltige_modelldatei(std::string_view ordner, std::string_view name)
{
    if (std::ranges::find(modellordner, ordner) == modellordner.end())
        return false;
    // The length 3 is needed because the set contains a NUL, at which a plain literal would be cut
    // off. The leading-dot test also rules out "." and "..".
    return !name.empty() && !name.starts_with('.') && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> active_image_model(App& app)
{
    return aktives_modell(app, marker_bild);
}

std::optional<std::string> active_audio_model(App& app)
{
    return aktives_modell(app, marker_ton);
}

ordered_json image_models(App& app)
{
    return modell_liste(app, active_image_model(app));
}

ordered_json audio_models(App& app)
{
    return modell_liste(app, active_audio_model(app));
}

Result<void> set_active_image_model(std::string filename, App& app)
{
    return marker_setzen(app, marker_bild, filename);
}

Result<void> set_active_audio_model(std::string filename, App& app)
{
    return marker_setzen(app, marker_ton, filename);
}

Result<void> remove_model_component(std::string filename, std::string folder, App& app)
{
    if (!gueltige_modelldatei(folder, filename))
        return fail(texte::ungueltige_modelldatei);
    auto const studio = TRY(studio_dir(app));
    auto const pfad = modelle_dir(studio) / folder / filename;
    std::error_code fehler;
    // An absent file counts as removed, so a repeated call succeeds; a folder of that name is left
    // alone with the same answer.
    if (!fs::is_regular_file(pfad, fehler))
        return {};
    // False without an error means that the file vanished after the check above, which is the
    // wanted state as well.
    if (!fs::remove(pfad, fehler) && fehler)
        return fail(io_fehler_text(fehler));
    return {};
}

} // namespace quonda_ai_lib::studio
