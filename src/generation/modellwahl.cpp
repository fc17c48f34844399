// Reading the chosen models' marker files.
#include "modellwahl.hpp"

#include "studio/umgebung.hpp"

#include "core/utf8.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quonda_ai_lib::generation {

namespace fs = std::filesystem;

namespace {

// Reads a marker file in the Studio folder, trims it and answers the name only when such a
// checkpoint exists. The two public functions differ just in the marker they pass. Nothing is
// cached, so a changed marker or a removed checkpoint shows at the next call.
std::optional<std::string> gewaehlt(App& app, char const* marker)
{
    auto const studio = studio::studio_dir(app);
    if (!studio)
        return std::nullopt;
    std::ifstream in(*studio / marker, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream inhalt;
    inhalt << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    std::string const name(trim_white_space(inhalt.str()));
    if (name.empty())
        return std::nullopt;
    std::error_code fehler;
    // With the error code overload a path that cannot be examined does not throw; it counts as not
    // installed.
    if (!fs::exists(*studio / "ComfyUI" / "models" / "checkpoints" / name, fehler))
        return std::nullopt;
    return name;
}

} // namespace

std::optional<std::string> gewaehltes_bildmodell(App& app)
{
    return gewaehlt(app, "active_model.txt");
}

std::optional<std::string> gewaehltes_tonmodell(App& app)
{
    return gewaehlt(app, "active_audio_model.txt");
}

} // namespace quonda_ai_lib::generation
