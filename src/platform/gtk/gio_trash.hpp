// The trash through GIO: the freedesktop.org trash of the user's data folder, or of the item's own volume.
#pragma once

#include "platform/trash.hpp"

namespace quonda_ai_lib::platform::gtk {

class GioTrash final : public Trash {
public:
    Result<void> move_to_trash(std::filesystem::path const& path) override;
};

} // namespace quonda_ai_lib::platform::gtk
