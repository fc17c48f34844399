// Fields of a JSON object argument, read with the same messages as a whole argument: a missing required field
// fails with "missing field `{key}`".
#pragma once

#include "core/json.hpp"

#include <string_view>

namespace quonda_ai_lib::plugins {

template<class T>
Result<T> field(json const& object, std::string_view key)
{
    auto it = object.find(key);
    if (it == object.end()) {
        if constexpr (is_optional_v<T>)
            return T {};
        else
            return fail("missing field `" + std::string(key) + "`");
    }
    return read_json<T>(*it);
}

inline Result<void> expect_object(json const& value, std::string_view expected)
{
    if (!value.is_object())
        return fail("invalid type: " + describe_json(value) + ", expected " + std::string(expected));
    return {};
}

} // namespace quonda_ai_lib::plugins
