// The text the user has selected in any application: the X11 PRIMARY selection, asked of its owner on a
// connection of the reader's own. Nothing is copied, no keystroke is sent and the CLIPBOARD selection is left
// alone.
#pragma once

#include "platform/shortcuts.hpp"

#include <chrono>

namespace quonda_ai_lib::platform::gtk {

class X11Selection final : public Selection {
public:
    // How long the owner may take for each answer before the selection counts as empty.
    explicit X11Selection(std::chrono::milliseconds geduld = std::chrono::milliseconds(2000))
        : geduld_(geduld)
    {
    }

    Result<SelectedText> read() override;

private:
    std::chrono::milliseconds geduld_;
};

} // namespace quonda_ai_lib::platform::gtk
