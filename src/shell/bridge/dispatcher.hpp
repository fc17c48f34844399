// The command dispatcher: finds a row by its exact name and runs it, synchronously in the calling thread or
// as a task on the worker pool, answering through the call's resolver exactly once. A body that throws
// answers `interner_fehler` and is logged to standard error.
#pragma once

#include "shell/bridge/command.hpp"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace quonda_ai_lib {

using Resolver = std::function<void(Answer)>;

struct Call {
    std::string name;
    Payload args;
    CallingWindow window;
    Resolver resolve;
};

// The answer of a call whose body threw: "Interner Fehler: <what>".
std::string interner_fehler(std::string_view what);

class Dispatcher {
public:
    // A doubled name is a programming error.
    explicit Dispatcher(std::vector<Command> table);

    // Takes the call over when its name is known; returns false and leaves the call untouched otherwise.
    bool dispatch(App& app, Call& call) const;

    Command const* find(std::string_view name) const;
    std::vector<Command> const& table() const { return table_; }

private:
    std::vector<Command> table_;
    std::unordered_map<std::string_view, std::size_t> by_name_;
};

} // namespace quonda_ai_lib
