// Opening links, folders and files on the desktop: the default browser, the file manager.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <string>

namespace quonda_ai_lib {

// Opens the path (made absolute) with the desktop's opener: a folder in the file manager, a file in its
// default application. Does not wait for what it starts.
Result<void> open_folder(App& app, std::filesystem::path const& path);

// Opens an https link in the default browser; every other text fails with "Nur https-Links erlaubt".
Result<void> open_url(std::string url, App& app);

// Creates the application data folder when missing and opens it in the file manager.
Result<void> open_app_folder(App& app);

// Opens a folder itself; anything else is shown selected in its folder.
Result<void> reveal_in_finder(std::string path, App& app);

} // namespace quonda_ai_lib
