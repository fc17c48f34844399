// JSON parsing and the value descriptions used in type messages.
#include "json.hpp"

namespace quonda_ai_lib {

// Turns the parser's syntax exceptions into a failed `Result`, and describes a parsed value in a
// few words so that a typed reader can say what it found instead.
Result<json> parse_json(std::string_view text)
{
    try {
        return json::parse(text);
    } catch (json::parse_error const& error) {
        return fail(error.what());
    }
}

std::string describe_json(json const& value)
{
    // Scalars show their value, while arrays and objects are named by kind only, which keeps
    // messages short for large documents.
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
        return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned:
        // Read as unsigned because values above the signed maximum would turn negative:
        // 18446744073709551615 would print as -1.
        return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case json::value_t::string:
        return "string " + value.dump();
    case json::value_t::array:
        return "sequence";
    case json::value_t::object:
        return "map";
    case json::value_t::binary:
        return "byte array";
    case json::value_t::discarded:
        break;
    }
    return "value";
}

} // namespace quonda_ai_lib
