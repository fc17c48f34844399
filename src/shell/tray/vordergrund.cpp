// The commands that keep "dancer" in front and the tray's check mark in step.
#include "vordergrund.hpp"

#include "shell/tray/tray.hpp"

namespace quonda_ai_lib {

Result<void> vordergrund_setzen(bool an, App& app)
{
    auto& windows = app.platform().windows();
    if (!windows.exists("dancer"))
        return {};
    (void)windows.set_always_on_top("dancer", an);
    (void)windows.set_visible_on_all_workspaces("dancer", an);
    return {};
}

Result<void> vordergrund_menue(bool an, App& app)
{
    if (auto* eintrag = app.state().try_get<VorneEintrag>())
        (void)eintrag->item->set_checked(an);
    return {};
}

} // namespace quonda_ai_lib
