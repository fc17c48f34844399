// JSON values and the typed reader that turns a JSON value into a C++ value with serde-like messages.
//
// `json` keeps object keys sorted (generic values: graphs, bound parameters); `ordered_json` keeps them in
// insertion order (records written field by field).
#pragma once

#include "result.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace quonda_ai_lib {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Parses JSON text; the error is the parser's message.
Result<json> parse_json(std::string_view text);

// A short description of a JSON value for type messages: `string "abc"`, `integer `-3``, `map`, ...
std::string describe_json(json const& value);

template<class T>
struct JsonReader;

// Reads `value` as `T`. Failures read like "invalid type: string \"a\", expected f64".
template<class T>
Result<T> read_json(json const& value)
{
    return JsonReader<T>::read(value);
}

namespace detail {
inline std::unexpected<std::string> invalid_type(json const& value, std::string_view expected)
{
    return fail("invalid type: " + describe_json(value) + ", expected " + std::string(expected));
}
inline std::unexpected<std::string> invalid_value(json const& value, std::string_view expected)
{
    return fail("invalid value: " + describe_json(value) + ", expected " + std::string(expected));
}
} // namespace detail

template<>
struct JsonReader<json> {
    static constexpr char const* name = "any value";
    static Result<json> read(json const& value) { return value; }
};

template<>
struct JsonReader<std::string> {
    static constexpr char const* name = "a string";
    static Result<std::string> read(json const& value)
    {
        if (!value.is_string())
            return detail::invalid_type(value, name);
        return value.get<std::string>();
    }
};

template<>
struct JsonReader<bool> {
    static constexpr char const* name = "a boolean";
    static Result<bool> read(json const& value)
    {
        if (!value.is_boolean())
            return detail::invalid_type(value, name);
        return value.get<bool>();
    }
};

template<>
struct JsonReader<double> {
    static constexpr char const* name = "f64";
    static Result<double> read(json const& value)
    {
        if (!value.is_number())
            return detail::invalid_type(value, name);
        return value.get<double>();
    }
};

template<>
struct JsonReader<std::int64_t> {
    static constexpr char const* name = "i64";
    static Result<std::int64_t> read(json const& value)
    {
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return detail::invalid_value(value, name);
            return static_cast<std::int64_t>(u);
        }
        if (value.is_number_integer())
            return value.get<std::int64_t>();
        return detail::invalid_type(value, name);
    }
};

template<>
struct JsonReader<std::uint64_t> {
    static constexpr char const* name = "u64";
    static Result<std::uint64_t> read(json const& value)
    {
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>();
        // NB: a value built in C++ from a signed int is stored signed even when it is not negative.
        if (value.is_number_integer()) {
            if (value.get<std::int64_t>() >= 0)
                return static_cast<std::uint64_t>(value.get<std::int64_t>());
            return detail::invalid_value(value, name);
        }
        return detail::invalid_type(value, name);
    }
};

template<class T>
struct JsonReader<std::vector<T>> {
    static constexpr char const* name = "a sequence";
    static Result<std::vector<T>> read(json const& value)
    {
        if (!value.is_array())
            return detail::invalid_type(value, name);
        std::vector<T> out;
        out.reserve(value.size());
        for (auto const& element : value)
            out.push_back(TRY(JsonReader<T>::read(element)));
        return out;
    }
};

template<class T>
struct JsonReader<std::map<std::string, T>> {
    static constexpr char const* name = "a map";
    static Result<std::map<std::string, T>> read(json const& value)
    {
        if (!value.is_object())
            return detail::invalid_type(value, name);
        std::map<std::string, T> out;
        for (auto const& [key, element] : value.items())
            out.emplace(key, TRY(JsonReader<T>::read(element)));
        return out;
    }
};

// Null reads as absent.
template<class T>
struct JsonReader<std::optional<T>> {
    static constexpr char const* name = JsonReader<T>::name;
    static Result<std::optional<T>> read(json const& value)
    {
        if (value.is_null())
            return std::optional<T> {};
        return std::optional<T>(TRY(JsonReader<T>::read(value)));
    }
};

template<class T>
inline constexpr bool is_optional_v = false;
template<class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

} // namespace quonda_ai_lib
