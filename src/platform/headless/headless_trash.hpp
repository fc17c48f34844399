// A headless trash that really moves items into a trash folder laid out as the freedesktop.org trash
// ("files/" with the items, "info/<name>.trashinfo" with their origin), and records every request.
#pragma once

#include "platform/trash.hpp"

#include <mutex>
#include <optional>
#include <vector>

namespace quonda_ai_lib::platform::headless {

class HeadlessTrash final : public Trash {
public:
    Result<void> move_to_trash(std::filesystem::path const& path) override;

    // The trash folder to use; without one it is "Trash" in the process's XDG data folder.
    void use_folder(std::filesystem::path folder);
    // Every path it was asked to move, in order, moved or not.
    std::vector<std::filesystem::path> requests() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
    std::vector<std::filesystem::path> requests_;
};

} // namespace quonda_ai_lib::platform::headless
