// The desktop's dialogs on GTK: file choosers to open and save, and message boxes with the page's own button
// labels, each modal to the window that asked. The caller (a worker, never the main thread) waits while the
// dialog runs on the main thread without a nested loop.
#pragma once

#include "platform/dialogs.hpp"
#include "platform/gtk/gtk_windows.hpp"

namespace quonda_ai_lib::platform::gtk {

class GtkDialogs final : public Dialogs {
public:
    explicit GtkDialogs(GtkWindows& windows)
        : windows_(windows)
    {
    }

    Result<std::vector<std::filesystem::path>> open(std::string_view window, OpenDialog const& dialog) override;
    Result<std::optional<std::filesystem::path>> save(std::string_view window, SaveDialog const& dialog) override;
    Result<MessageAnswer> message(std::string_view window, MessageDialog const& dialog) override;

private:
    GtkWindows& windows_;
};

// A glob that matches the extension in any case ("png" → "*.[pP][nN][gG]").
std::string muster_fuer(std::string_view extension);

} // namespace quonda_ai_lib::platform::gtk
