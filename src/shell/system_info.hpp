// How much memory the machine has, for the page's choice of language models.
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quonda_ai_lib {

// The "MemTotal" line of /proc/meminfo in bytes: the number between the label and the unit "kB", trimmed of
// white space, read as an unsigned decimal. None when the line is missing or its value is not such a number.
std::optional<std::uint64_t> mem_total_bytes(std::string_view meminfo);

// {"arch", "os", "ram_bytes"}: the build's architecture and system, and the total memory (0 when unknown).
Result<ordered_json> system_info();

// The total memory in whole GiB, 0 when unknown.
Result<std::uint64_t> system_ram_gb();

} // namespace quonda_ai_lib
