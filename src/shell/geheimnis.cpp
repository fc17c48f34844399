// The page's secrets in the keychain.
#include "geheimnis.hpp"

#include "core/text_format.hpp"
#include "shell/texte.hpp"

#include <algorithm>

namespace quonda_ai_lib {

namespace {

Result<platform::KeychainEntry> eintrag(std::string_view name)
{
    if (!geheimnis_name_gueltig(name))
        return fail(texte::geheimnis_name_ungueltig);
    return platform::keychain_entry(geheimnis_dienst, name);
}

// `wert`: required, a text or null. A missing key must not read as null, which deletes the secret.
struct WertArg {
    using type = std::optional<std::string>;
    Result<type> take(Invocation const& call) const
    {
        json wert = TRY(json_arg<json>("wert").take(call));
        auto read = read_json<type>(wert);
        if (!read)
            return fail(invalid_args("wert", call.name, read.error()));
        return std::move(*read);
    }
};

} // namespace

bool geheimnis_name_gueltig(std::string_view name)
{
    return !name.empty() && name.size() <= 64 && std::ranges::all_of(name, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == '.';
    });
}

Result<std::optional<std::string>> geheimnis_lesen(std::string name, App& app)
{
    auto entry = TRY(eintrag(name));
    auto gelesen = app.platform().keychain().read(entry);
    if (!gelesen)
        return fail(format_text(texte::geheimnis_nicht_gelesen, { gelesen.error() }));
    if (!*gelesen)
        return std::optional<std::string> {};
    return std::optional<std::string>((*gelesen)->view());
}

Result<void> geheimnis_setzen(std::string name, std::optional<std::string> wert, App& app)
{
    auto entry = TRY(eintrag(name));
    auto& keychain = app.platform().keychain();
    if (!wert) {
        auto entfernt = keychain.remove(entry);
        if (!entfernt)
            return fail(format_text(texte::geheimnis_nicht_geloescht, { entfernt.error() }));
        return {};
    }
    auto gesetzt = keychain.set(entry, *wert);
    if (!gesetzt)
        return fail(format_text(texte::geheimnis_nicht_gespeichert, { gesetzt.error() }));
    return {};
}

std::vector<Command> geheimnis_commands()
{
    // The keychain may wait for the desktop's secret store (or for the user to unlock it): off the command
    // thread.
    return {
        command("geheimnis_lesen", Mode::Async, geheimnis_lesen, json_arg<std::string>("name"), app()),
        command("geheimnis_setzen", Mode::Async, geheimnis_setzen, json_arg<std::string>("name"), WertArg {},
            app()),
    };
}

} // namespace quonda_ai_lib
