// The framework's dialog operations: file pickers and message boxes, modal to the calling window.
#pragma once

#include "core/app.hpp"
#include "shell/bridge/command.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quonda_ai_lib {

// {name, extensions}
template<>
struct JsonReader<platform::DialogFilter> {
    static constexpr char const* name = "struct Filter";
    static Result<platform::DialogFilter> read(json const& value);
};

// {title?, defaultPath?, directory?, multiple?, filters?}
template<>
struct JsonReader<platform::OpenDialog> {
    static constexpr char const* name = "struct OpenDialogOptions";
    static Result<platform::OpenDialog> read(json const& value);
};

// {title?, defaultPath?, filters?}
template<>
struct JsonReader<platform::SaveDialog> {
    static constexpr char const* name = "struct SaveDialogOptions";
    static Result<platform::SaveDialog> read(json const& value);
};

// "info" | "warning" | "error"
template<>
struct JsonReader<platform::MessageKind> {
    static constexpr char const* name = "enum MessageKind";
    static Result<platform::MessageKind> read(json const& value);
};

namespace plugins {

// The picked paths: none (cancelled) answers null, with `multiple` a list, otherwise the one path.
struct PickedPaths {
    std::vector<std::string> paths;
    bool multiple = false;
};
void to_json(ordered_json& out, PickedPaths const& picked);

inline constexpr char const* default_ok_label = "Ok";

Result<PickedPaths> dialog_open(platform::OpenDialog options, CallingWindow caller, App& app);
Result<std::optional<std::string>> dialog_save(platform::SaveDialog options, CallingWindow caller, App& app);
// The label of the pressed button. Closing the box counts as its Cancel button, or as OK when it has none.
Result<std::string> dialog_message(std::string message, std::optional<std::string> title,
    std::optional<platform::MessageKind> kind, std::optional<std::string> ok_label,
    std::optional<std::string> cancel_label, CallingWindow caller, App& app);

} // namespace plugins

} // namespace quonda_ai_lib
