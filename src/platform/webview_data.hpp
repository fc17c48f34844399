// Where the web view keeps its website data (local storage, IndexedDB, cookies): a folder of its own beside
// the application data folder, so that each can be removed on its own. The GTK shell configures WebKitGTK
// with it; the web view's cache goes inside the application cache folder.
#pragma once

#include "core/paths.hpp"

namespace quonda_ai_lib::platform {

inline Result<std::filesystem::path> webview_data_dir(Paths const& paths)
{
    return TRY(paths.data_dir()).parent_path() / "webkitgtk" / bundle_id;
}

} // namespace quonda_ai_lib::platform
