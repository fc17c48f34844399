// The page's secrets (the external provider's key, the web search key, the phone sync token): one keychain
// item per name, read and written by a command pair. Values never reach a log or an error text.
#pragma once

#include "core/app.hpp"
#include "shell/bridge/command.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib {

// The keychain service of the page's secrets; the account is the secret's name.
inline constexpr std::string_view geheimnis_dienst = "ai.quonda.desktop.geheimnis";

// 1 to 64 characters of A-Z, a-z, 0-9, "_", "-" and ".".
bool geheimnis_name_gueltig(std::string_view name);

// The secret's value; none when the keychain holds none.
Result<std::optional<std::string>> geheimnis_lesen(std::string name, App& app);
// Stores the value, replacing an earlier one; none deletes the secret (a missing one is no error).
Result<void> geheimnis_setzen(std::string name, std::optional<std::string> wert, App& app);

// The pair's rows: `geheimnis_lesen {name}`, `geheimnis_setzen {name, wert}` (`wert` is required, a text or
// null).
std::vector<Command> geheimnis_commands();

} // namespace quonda_ai_lib
