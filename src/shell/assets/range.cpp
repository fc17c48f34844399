// Parsing a single byte range.
#include "range.hpp"

#include "core/numbers.hpp"

#include <algorithm>
#include <cctype>

namespace quonda_ai_lib::assets {

namespace {

// Decides which bytes of a file answer a Range header and writes the matching Content-Range
// values. choose_range goes from syntax to size: text it cannot read yields the whole file, and
// only a well-formed range is then measured against the file. content_range expects a part of at
// least one byte, which choose_range ensures.
bool unit_is_bytes(std::string_view unit)
{
    return unit.size() == 5 && std::equal(unit.begin(), unit.end(), "bytes", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

} // namespace

RangeChoice choose_range(std::optional<std::string_view> header, std::uint64_t size, std::uint64_t max_length)
{
    if (!header)
        return WholeFile {};
    auto const equals = header->find('=');
    if (equals == std::string_view::npos || !unit_is_bytes(header->substr(0, equals)))
        return WholeFile {};
    std::string_view wanted = header->substr(equals + 1);
    if (wanted.find(',') != std::string_view::npos)
        return WholeFile {};
    auto const dash = wanted.find('-');
    if (dash == std::string_view::npos)
        return WholeFile {};
    std::string_view const first_text = wanted.substr(0, dash);
    std::string_view const last_text = wanted.substr(dash + 1);
    // NB: the sign that parse_unsigned accepts has no place in a range.
    if (first_text.starts_with('+') || last_text.starts_with('+'))
        return WholeFile {};

    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (first_text.empty()) {
        auto const suffix = parse_unsigned<std::uint64_t>(last_text);
        if (!suffix)
            return WholeFile {};
        // An empty file has to leave here, since size - 1 below would wrap around.
        if (*suffix == 0 || size == 0)
            return Unsatisfiable {};
        // With size 1000, "-200" gives first 800 and last 999; "-5000" is cut to the size and
        // starts at 0.
        first = size - std::min(*suffix, size);
        last = size - 1;
    } else {
        auto const from = parse_unsigned<std::uint64_t>(first_text);
        if (!from)
            return WholeFile {};
        std::optional<std::uint64_t> to;
        if (!last_text.empty()) {
            to = parse_unsigned<std::uint64_t>(last_text);
            // A reversed range such as "9-5" is malformed, so it gets the whole file even when it
            // starts past the end.
            if (!to || *to < *from)
                return WholeFile {};
        }
        if (*from >= size)
            return Unsatisfiable {};
        first = *from;
        // Here from is below size, so size is at least 1. With size 1000, "900-2000" ends at 999.
        last = std::min(to.value_or(size - 1), size - 1);
    }
    // The sum cannot overflow because last is below size. A max_length of 0 counts as 1, so a part
    // is never empty.
    std::uint64_t const length = std::min(last - first + 1, std::max<std::uint64_t>(max_length, 1));
    return ByteRange { first, length };
}

std::string content_range(ByteRange const& range, std::uint64_t size)
{
    return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.first + range.length - 1) + "/"
        + std::to_string(size);
}

std::string content_range_unsatisfiable(std::uint64_t size)
{
    return "bytes */" + std::to_string(size);
}

} // namespace quonda_ai_lib::assets
