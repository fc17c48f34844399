// Which window may call which command: the permission table the bridge checks before a call runs.
//
// Invariants:
//   1. The label is the transport's: the bridge passes the window a call came from, never a value of the call's
//      arguments.
//   2. A framework command (a name beginning "plugin:") runs only for the windows its entry names; one without
//      an entry runs for nobody, as showing and unminimising a window.
//   3. An application command runs for the application's two pages, "dancer" and "mini", unless an entry names
//      fewer windows for it.
//   4. Every other label ("studio", an empty one, anything unknown) may call nothing.
//   5. The check comes after the name lookup: a name without a row answers "Command {} not found" for every
//      window, and only a command that exists can be refused.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quonda_ai_lib::acl {

// The windows of an entry, as a set of bits.
enum Windows : unsigned {
    nobody = 0,
    dancer = 1u << 0,
    mini = 1u << 1,
    pages = dancer | mini,
};

struct Entry {
    std::string_view command;
    unsigned windows;
};

// Every entry, framework commands first.
std::span<Entry const> entries();

bool allowed(std::string_view command, std::string_view window);

// The answer to a refused call.
std::string refused(std::string_view command);

} // namespace quonda_ai_lib::acl
