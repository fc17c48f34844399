// Link and folder commands. The opener gets absolute paths only, so no path text can pass for an option.
#include "oeffnen.hpp"

#include "core/error_text.hpp"
#include "shell/texte.hpp"

#include <system_error>

namespace quonda_ai_lib {

namespace {

// Four commands that hand folders, files and links to the platform's opener. Paths go through
// `absolute_path` first and a link through its prefix check, so a failure in either returns before
// the opener is called. The two folder shortcuts end in `open_folder`.
Result<std::filesystem::path> absolute_path(std::filesystem::path const& path)
{
    std::error_code ec;
    auto made = std::filesystem::absolute(path, ec);
    if (ec)
        return fail(io_fehler_text(ec));
    return made;
}

} // namespace

Result<void> open_folder(App& app, std::filesystem::path const& path)
{
    return app.platform().opener().open_path(TRY(absolute_path(path)));
}

Result<void> open_url(std::string url, App& app)
{
    if (!url.starts_with("https://"))
        return fail(texte::nur_https);
    return app.platform().opener().open_url(url);
}

Result<void> open_app_folder(App& app)
{
    auto folder = TRY(app.paths().data_dir());
    std::error_code ignored;
    // An error here is dropped, and `open_folder` decides the outcome; an existing folder is no
    // error.
    std::filesystem::create_directories(folder, ignored);
    return open_folder(app, folder);
}

Result<void> reveal_in_finder(std::string path, App& app)
{
    std::error_code ec;
    // A missing path or a failed query counts as no directory and goes on to `reveal`.
    if (std::filesystem::is_directory(path, ec))
        return open_folder(app, path);
    return app.platform().opener().reveal(TRY(absolute_path(path)));
}

} // namespace quonda_ai_lib
