// The command table's building blocks: a row names a command, its mode and its body's parameters; the row
// extracts every parameter in declared order and calls the body with typed values.
//
//     command("set_hit_box", Mode::Sync, set_hit_box, managed<HitBox>(),
//             json_arg<double>("x1"), json_arg<double>("y1"), json_arg<double>("x2"), json_arg<double>("y2"))
//
// Invariants:
//   1. Parameters are taken one after another; the first that fails answers the call and the body is not
//      called.
//   2. A missing required key, a value of the wrong type and a bytes payload fail with
//      "invalid args `{key}` for command `{name}`: {inner}".
//   3. A body returns `Result<T>`; its error text is the answer as it stands, `Result<void>` answers null, and
//      an empty `std::optional` answers null.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "core/text_format.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace quonda_ai_lib {

enum class Mode { Sync, Async };

using Bytes = std::vector<std::uint8_t>;

// The arguments of a call: a JSON object, or a raw byte payload.
using Payload = std::variant<json, Bytes>;

// A call's answer: the value it resolves with, or the text it is rejected with.
using Answer = Result<ordered_json>;

struct CallingWindow {
    std::string label;
};

// What one call hands to the parameters of its row.
struct Invocation {
    App& app;
    std::string_view name;
    Payload const& args;
    CallingWindow const& window;
};

inline std::string invalid_args(std::string_view key, std::string_view name, std::string_view inner)
{
    return format_text("invalid args `{}` for command `{}`: {}", { key, name, inner });
}

template<class T>
struct JsonArg {
    using type = T;
    std::string_view key;

    Result<T> take(Invocation const& call) const
    {
        if (std::holds_alternative<Bytes>(call.args)) {
            return fail(invalid_args(key, call.name,
                format_text("command {} expected a value for key {} but the IPC call used a bytes payload",
                    { call.name, key })));
        }
        auto const& object = std::get<json>(call.args);
        json const* value = nullptr;
        if (object.is_object()) {
            auto it = object.find(key);
            if (it != object.end())
                value = &*it;
        }
        if (value == nullptr) {
            if constexpr (is_optional_v<T>)
                return T {};
            else
                return fail(invalid_args(key, call.name,
                    format_text("command {} missing required key {}", { call.name, key })));
        }
        auto read = read_json<T>(*value);
        if (!read)
            return fail(invalid_args(key, call.name, read.error()));
        return std::move(*read);
    }
};

struct AppArg {
    using type = App&;
    Result<std::reference_wrapper<App>> take(Invocation const& call) const { return std::ref(call.app); }
};

struct WindowArg {
    using type = CallingWindow;
    Result<CallingWindow> take(Invocation const& call) const { return call.window; }
};

template<class T>
struct ManagedArg {
    using type = T&;
    Result<std::reference_wrapper<T>> take(Invocation const& call) const
    {
        return std::ref(call.app.template managed<T>());
    }
};

template<class T>
constexpr JsonArg<T> json_arg(std::string_view key) { return { key }; }
constexpr AppArg app() { return {}; }
constexpr WindowArg window() { return {}; }
template<class T>
constexpr ManagedArg<T> managed() { return {}; }

namespace detail {

template<class T>
Answer to_answer(Result<T>&& result)
{
    if (!result)
        return fail(std::move(result).error());
    if constexpr (std::is_void_v<T>)
        return ordered_json(nullptr);
    else if constexpr (std::is_same_v<T, json>)
        return ordered_json(std::move(*result));
    else if constexpr (is_optional_v<T>)
        return *result ? ordered_json(std::move(**result)) : ordered_json(nullptr);
    else
        return ordered_json(std::move(*result));
}

template<class Body, class Taken>
Answer take_and_call(Invocation const&, Body const& body, Taken&& taken)
{
    return to_answer(std::apply(body, std::forward<Taken>(taken)));
}

template<class Body, class Taken, class Param, class... Rest>
Answer take_and_call(Invocation const& call, Body const& body, Taken&& taken, Param const& param, Rest const&... rest)
{
    auto value = param.take(call);
    if (!value)
        return fail(std::move(value).error());
    return take_and_call(call, body,
        std::tuple_cat(std::forward<Taken>(taken), std::tuple<typename Param::type>(std::move(*value))), rest...);
}

} // namespace detail

struct Command {
    std::string_view name;
    Mode mode;
    std::function<Answer(Invocation const&)> run;
};

template<class Body, class... Params>
Command command(std::string_view name, Mode mode, Body body, Params... params)
{
    return Command { name, mode, [body, params...](Invocation const& call) -> Answer {
                        return detail::take_and_call(call, body, std::tuple<> {}, params...);
                    } };
}

// A row whose body is still to come: it takes its arguments like the finished command will, then refuses.
template<class... Params>
Command not_built(std::string_view name, Mode mode, Params... params)
{
    return command(name, mode, [name](auto&&...) -> Result<void> {
        return fail("Noch nicht gebaut: " + std::string(name));
    }, params...);
}

} // namespace quonda_ai_lib
