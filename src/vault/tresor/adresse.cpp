// Database URL to file path.
#include "adresse.hpp"

#include "core/error_text.hpp"
#include "vault/tresor/texte.hpp"

#include <system_error>

namespace quonda_ai_lib::tresor {

namespace {

constexpr std::string_view schema_praefix = "sqlite:";

bool gueltiger_rest(std::string_view rest)
{
    // NB: ".." is refused anywhere, also inside a name such as "a..b", so that no spelling can climb out of
    // the folder. A NUL byte would cut the path short where the operating system reads it.
    return !rest.starts_with('/') && !rest.contains("..") && !rest.contains('\0');
}

} // namespace

Result<std::filesystem::path> db_pfad(App const& app, std::string_view url)
{
    if (!url.starts_with(schema_praefix))
        return fail(texte::ungueltige_adresse);
    std::string_view const rest = url.substr(schema_praefix.size());
    if (!gueltiger_rest(rest))
        return fail(texte::ungueltige_adresse);

    std::filesystem::path const ordner = TRY(app.paths().config_dir());
    std::filesystem::path pfad = ordner / std::filesystem::path(std::string(rest));

    std::error_code fehler;
    std::filesystem::create_directories(pfad.parent_path(), fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    return pfad;
}

} // namespace quonda_ai_lib::tresor
