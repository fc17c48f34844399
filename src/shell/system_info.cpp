// System information from /proc/meminfo; the architecture and system are those of the build.
#include "system_info.hpp"

#include "core/numbers.hpp"
#include "core/utf8.hpp"

#include <fstream>
#include <sstream>

namespace quonda_ai_lib {

namespace {

#if defined(__x86_64__)
// Chosen when the program is compiled; a build for any other architecture stops at the `#error`
// below.
constexpr char const* build_arch = "x86_64";
#elif defined(__aarch64__)
constexpr char const* build_arch = "aarch64";
#else
#    error "unknown architecture"
#endif

std::optional<std::uint64_t> read_mem_total()
{
    std::ifstream file("/proc/meminfo");
    if (!file)
        return std::nullopt;
    // Files in /proc report a size of 0, so the text is read to its end instead of by size.
    std::ostringstream text;
    text << file.rdbuf();
    return mem_total_bytes(text.str());
}

} // namespace

std::optional<std::uint64_t> mem_total_bytes(std::string_view meminfo)
{
    static constexpr std::string_view label = "MemTotal:";
    static constexpr std::string_view unit = "kB";
    while (!meminfo.empty()) {
        auto feed = meminfo.find('\n');
        // Without a further line feed `feed` is `npos` and `substr` takes the whole rest, so an
        // unterminated last line is read too.
        std::string_view line = meminfo.substr(0, feed);
        if (line.starts_with(label)) {
            std::string_view value = trim_white_space(line.substr(label.size()));
            if (!value.ends_with(unit))
                return std::nullopt;
            auto kib = parse_unsigned<std::uint64_t>(trim_white_space(value.substr(0, value.size() - unit.size())));
            // Guards the multiplication below against overflow: the largest value let through is
            // 18014398509481983.
            if (!kib || *kib > UINT64_MAX / 1024)
                return std::nullopt;
            // "MemTotal: 16384256 kB" gives 16384256 * 1024 = 16777478144 bytes.
            return *kib * 1024;
        }
        if (feed == std::string_view::npos)
            break;
        meminfo.remove_prefix(feed + 1);
    }
    return std::nullopt;
}

Result<ordered_json> system_info()
{
    ordered_json info;
    info["arch"] = build_arch;
    info["os"] = "linux";
    // An unreadable or malformed file is reported as 0, not as an error.
    info["ram_bytes"] = read_mem_total().value_or(0);
    return info;
}

Result<std::uint64_t> system_ram_gb()
{
    // The shift divides by 2^30 and rounds down: 16777478144 bytes are about 15.6 GiB and give 15.
    return read_mem_total().value_or(0) >> 30;
}

} // namespace quonda_ai_lib
