// File pickers and message boxes for the calling window, and the JSON forms of their options.
#include "dialog.hpp"

#include "core/utf8.hpp"
#include "shell/plugins/fields.hpp"

namespace quonda_ai_lib {

// Reads dialog options from JSON, runs the dialog for the calling window and shapes the answer for
// the page. The readers demand an object, or a string for the message kind, and return the first
// failure they meet. Picked paths come back as text, with `to_json` choosing the form of an open
// result, while a message box answers with the label of a button.
Result<platform::DialogFilter> JsonReader<platform::DialogFilter>::read(json const& value)
{
    TRY(plugins::expect_object(value, name));
    return platform::DialogFilter {
        .name = TRY(plugins::field<std::string>(value, "name")),
        .extensions = TRY(plugins::field<std::vector<std::string>>(value, "extensions")),
    };
}

Result<platform::OpenDialog> JsonReader<platform::OpenDialog>::read(json const& value)
{
    TRY(plugins::expect_object(value, name));
    // Switches that read as none become false and filters an empty list; title and default path
    // stay optional.
    return platform::OpenDialog {
        .title = TRY(plugins::field<std::optional<std::string>>(value, "title")),
        .default_path = TRY(plugins::field<std::optional<std::string>>(value, "defaultPath")),
        .directory = TRY(plugins::field<std::optional<bool>>(value, "directory")).value_or(false),
        .multiple = TRY(plugins::field<std::optional<bool>>(value, "multiple")).value_or(false),
        .filters = TRY(plugins::field<std::optional<std::vector<platform::DialogFilter>>>(value, "filters"))
                       .value_or(std::vector<platform::DialogFilter> {}),
    };
}

Result<platform::SaveDialog> JsonReader<platform::SaveDialog>::read(json const& value)
{
    TRY(plugins::expect_object(value, name));
    return platform::SaveDialog {
        .title = TRY(plugins::field<std::optional<std::string>>(value, "title")),
        .default_path = TRY(plugins::field<std::optional<std::string>>(value, "defaultPath")),
        .filters = TRY(plugins::field<std::optional<std::vector<platform::DialogFilter>>>(value, "filters"))
                       .value_or(std::vector<platform::DialogFilter> {}),
    };
}

Result<platform::MessageKind> JsonReader<platform::MessageKind>::read(json const& value)
{
    auto text = TRY(read_json<std::string>(value));
    if (text == "info")
        return platform::MessageKind::Info;
    if (text == "warning")
        return platform::MessageKind::Warning;
    if (text == "error")
        return platform::MessageKind::Error;
    return fail("unknown variant `" + text + "`, expected one of `info`, `warning`, `error`");
}

namespace plugins {

void to_json(ordered_json& out, PickedPaths const& picked)
{
    // Nothing picked gives null, even with `multiple`. One path "/a" gives ["/a"] with `multiple`
    // and plain "/a" without it.
    if (picked.paths.empty())
        out = nullptr;
    else if (picked.multiple)
        out = picked.paths;
    else
        out = picked.paths.front();
}

Result<PickedPaths> dialog_open(platform::OpenDialog options, CallingWindow caller, App& app)
{
    auto paths = TRY(app.platform().dialogs().open(caller.label, options));
    // The flag travels with the paths because `to_json` cannot tell from a single path whether the
    // page asked for a list.
    PickedPaths picked { .paths = {}, .multiple = options.multiple };
    for (auto const& path : paths)
        picked.paths.push_back(path_text_lossy(path));
    return picked;
}

Result<std::optional<std::string>> dialog_save(platform::SaveDialog options, CallingWindow caller, App& app)
{
    auto path = TRY(app.platform().dialogs().save(caller.label, options));
    // No chosen path is a success with an empty value; a failed dialog has already returned its
    // error above.
    if (!path)
        return std::optional<std::string> {};
    return std::optional<std::string>(path_text_lossy(*path));
}

Result<std::string> dialog_message(std::string message, std::optional<std::string> title,
    std::optional<platform::MessageKind> kind, std::optional<std::string> ok_label,
    std::optional<std::string> cancel_label, CallingWindow caller, App& app)
{
    // Defaults are filled in before the box opens, because the label shown is also the text
    // returned.
    platform::MessageDialog box {
        .message = std::move(message),
        .title = std::move(title),
        .kind = kind.value_or(platform::MessageKind::Info),
        .ok_label = ok_label.value_or(default_ok_label),
        .cancel_label = std::move(cancel_label),
    };
    switch (TRY(app.platform().dialogs().message(caller.label, box))) {
    case platform::MessageAnswer::Ok:
        return box.ok_label;
    case platform::MessageAnswer::Cancel:
    case platform::MessageAnswer::Closed:
        break;
    }
    // Cancelling and closing give the same answer. With labels "Yes" and "No" both return "No";
    // without a cancel label they return "Yes", the same as pressing OK.
    return box.cancel_label.value_or(box.ok_label);
}

} // namespace plugins

} // namespace quonda_ai_lib
