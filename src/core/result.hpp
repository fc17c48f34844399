// Errors as values: every fallible function returns `Result<T>`, an expected value or a user-facing text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <string>
#include <utility>

namespace quonda_ai_lib {

template<class T = void>
struct [[nodiscard]] Result : std::expected<T, std::string> {
    using std::expected<T, std::string>::expected;
    Result(std::expected<T, std::string> other)
        : std::expected<T, std::string>(std::move(other))
    {
    }
};

// The failure half of a `Result`: `return fail("Studio konnte nicht starten: " + why);`
inline std::unexpected<std::string> fail(std::string text)
{
    return std::unexpected<std::string>(std::move(text));
}

[[noreturn]] inline void programming_error(char const* what, char const* file, int line)
{
    std::fprintf(stderr, "quonda: programming error at %s:%d: %s\n", file, line, what);
    std::abort();
}

} // namespace quonda_ai_lib

// Passes a failure up to the caller; otherwise evaluates to the value (GCC statement expression).
#define TRY(expression)                                                                   \
    ({                                                                                    \
        auto&& _try_result = (expression);                                                \
        if (!_try_result.has_value())                                                     \
            return ::quonda_ai_lib::fail(std::move(_try_result).error());                 \
        std::move(_try_result).value();                                                   \
    })

// A broken invariant of the program itself, never of its input: abort at once.
#define MUST(condition)                                                                   \
    do {                                                                                  \
        if (!(condition))                                                                 \
            ::quonda_ai_lib::programming_error(#condition, __FILE__, __LINE__);           \
    } while (0)
