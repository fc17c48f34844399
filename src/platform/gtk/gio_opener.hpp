// The opener through GIO: the desktop's default applications, and the file manager's D-Bus interface for
// showing an item in its folder.
#pragma once

#include "platform/opener.hpp"

namespace quonda_ai_lib::platform::gtk {

class GioOpener final : public Opener {
public:
    Result<void> open_url(std::string_view url) override;
    Result<void> open_path(std::filesystem::path const& absolute) override;
    // Asks the file manager (org.freedesktop.FileManager1.ShowItems) to show the item selected; where no file
    // manager answers, opens the folder that holds it.
    Result<void> reveal(std::filesystem::path const& absolute) override;
};

} // namespace quonda_ai_lib::platform::gtk
