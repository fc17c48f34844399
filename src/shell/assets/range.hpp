// HTTP byte ranges for the asset protocol: one range per request (RFC 9110 §14).
//
//   no Range header, another unit, a malformed or a multi-range set  → the whole file (200)
//   "bytes=a-b", "bytes=a-", "bytes=-n" that overlaps the file       → that part (206, Content-Range)
//   a range that starts at or after the end, or "bytes=-0"           → 416, Content-Range "bytes */size"
//
// A part is cut to `max_length` bytes; the Content-Range says what was sent, and media players ask on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quonda_ai_lib::assets {

struct WholeFile {
    bool operator==(WholeFile const&) const = default;
};
struct Unsatisfiable {
    bool operator==(Unsatisfiable const&) const = default;
};
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t length = 0;
    bool operator==(ByteRange const&) const = default;
};

using RangeChoice = std::variant<WholeFile, ByteRange, Unsatisfiable>;

inline constexpr std::uint64_t range_max_length = 4 * 1024 * 1024;

RangeChoice choose_range(std::optional<std::string_view> header, std::uint64_t size,
    std::uint64_t max_length = range_max_length);

// "bytes 0-99/1000" for a part; "bytes */1000" for an unsatisfiable request.
std::string content_range(ByteRange const& range, std::uint64_t size);
std::string content_range_unsatisfiable(std::uint64_t size);

} // namespace quonda_ai_lib::assets
