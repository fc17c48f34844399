// The update rows' bodies: the work is the updater's; progress goes to the calling page's channel.
#include "updater.hpp"

#include "shell/plugins/app.hpp"

namespace quonda_ai_lib::plugins {

Result<ordered_json> updater_check(update::Angebote& angebote)
{
    return update::pruefen(angebote, app_version);
}

Result<void> updater_download_and_install(std::uint64_t rid, std::string const& on_event, CallingWindow window,
    update::Angebote& angebote, App& app)
{
    auto const kanal = update::kanal_nummer(on_event);
    if (!kanal)
        return fail(invalid_args("onEvent", "plugin:updater|download_and_install", kanal.error()));
    return update::herunterladen_und_einspielen(angebote, rid, [&](ordered_json const& nachricht) {
        // NB: a lost report never fails the install.
        (void)app.platform().events().send_channel(window.label, *kanal, nachricht);
    });
}

} // namespace quonda_ai_lib::plugins
