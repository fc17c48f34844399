// The desktop's file and message dialogs, each modal to the window that asked for it.
//
// Every call waits until the user has answered, so callers run it off the command thread. The desktop
// implementation hands it to the main thread and waits there for the answer.
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::platform {

// A named group of file extensions ("Bilder": png, jpg), without dots.
struct DialogFilter {
    std::string name;
    std::vector<std::string> extensions;
    bool operator==(DialogFilter const&) const = default;
};

struct OpenDialog {
    std::optional<std::string> title;
    std::optional<std::string> default_path;
    // Folders instead of files.
    bool directory = false;
    bool multiple = false;
    std::vector<DialogFilter> filters;
    bool operator==(OpenDialog const&) const = default;
};

struct SaveDialog {
    std::optional<std::string> title;
    std::optional<std::string> default_path;
    std::vector<DialogFilter> filters;
    bool operator==(SaveDialog const&) const = default;
};

enum class MessageKind { Info, Warning, Error };

// A message box with an OK button and, when `cancel_label` is set, a second one.
struct MessageDialog {
    std::string message;
    std::optional<std::string> title;
    MessageKind kind = MessageKind::Info;
    std::string ok_label;
    std::optional<std::string> cancel_label;
    bool operator==(MessageDialog const&) const = default;
};

// How the user left a message box: one of its buttons, or closing it.
enum class MessageAnswer { Ok, Cancel, Closed };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen paths; none when the user cancelled. Without `multiple` at most one.
    virtual Result<std::vector<std::filesystem::path>> open(std::string_view window, OpenDialog const& dialog) = 0;
    // The chosen path; none when the user cancelled.
    virtual Result<std::optional<std::filesystem::path>> save(std::string_view window, SaveDialog const& dialog) = 0;
    virtual Result<MessageAnswer> message(std::string_view window, MessageDialog const& dialog) = 0;
};

} // namespace quonda_ai_lib::platform
