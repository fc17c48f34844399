// Saving a cover the web interface holds, and the folder of the generated covers.
#include "media_cover.hpp"

#include "pipeline.hpp"

#include "vault/profil/profil.hpp"

#include "core/base64.hpp"
#include "core/error_text.hpp"
#include "core/unix_time.hpp"
#include "core/utf8.hpp"

#include <filesystem>

namespace quonda_ai_lib::generation {

namespace fs = std::filesystem;

// Turns Base64 text into a file below the active profile's data folder and answers paths as text.
// Saving checks the node id and decodes the text before it creates a folder, so bad input leaves
// no media folder behind. Asking for the covers folder is independent of saving and shares only
// the profile's data folder with it.
Result<std::string> save_media_cover(App& app, std::string const& knoten_id, std::string const& base64)
{
    TRY(knoten_id_pruefen(knoten_id));
    auto const bytes = TRY(base64_decode(base64));
    auto const ordner = TRY(profil::datenordner(app)) / "media" / knoten_id;
    std::error_code fehler;
    fs::create_directories(ordner, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    // The time in the name keeps earlier covers of the node. Two calls that read the same
    // nanosecond would share a name, and the later file would replace the earlier.
    auto const datei = ordner / ("cover_" + decimal_text(unix_nanos()) + ".jpg");
    TRY(datei_ersetzen(datei, std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size())));
    return path_text_lossy(datei);
}

Result<std::string> covers_dir(App& app)
{
    auto const ordner = TRY(profil::datenordner(app)) / "covers";
    std::error_code ignoriert;
    fs::create_directories(ordner, ignoriert);
    return path_text_lossy(ordner);
}

} // namespace quonda_ai_lib::generation
