// The framework's update operations: the offered update, and its download and install with progress on the
// page's channel.
#pragma once

#include "core/app.hpp"
#include "shell/bridge/command.hpp"
#include "shell/update/aktualisierer.hpp"

#include <cstdint>
#include <string>

namespace quonda_ai_lib::plugins {

Result<ordered_json> updater_check(update::Angebote& angebote);
Result<void> updater_download_and_install(std::uint64_t rid, std::string const& on_event, CallingWindow window,
    update::Angebote& angebote, App& app);

} // namespace quonda_ai_lib::plugins
