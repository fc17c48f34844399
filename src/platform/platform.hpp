// Everything the commands reach of the desktop, as interfaces; `gtk/` implements them for the product and
// `headless/` for tests and the browser host.
#pragma once

#include "platform/cursor.hpp"
#include "platform/dialogs.hpp"
#include "platform/events.hpp"
#include "platform/keychain.hpp"
#include "platform/lifecycle.hpp"
#include "platform/opener.hpp"
#include "platform/screen.hpp"
#include "platform/shortcuts.hpp"
#include "platform/trash.hpp"
#include "platform/tray.hpp"
#include "platform/windows.hpp"

namespace quonda_ai_lib::platform {

class Platform {
public:
    virtual ~Platform() = default;
    virtual Events& events() = 0;
    virtual Windows& windows() = 0;
    virtual Cursor& cursor() = 0;
    virtual Opener& opener() = 0;
    virtual Trash& trash() = 0;
    virtual Lifecycle& lifecycle() = 0;
    virtual Keychain& keychain() = 0;
    virtual Tray& tray() = 0;
    virtual Dialogs& dialogs() = 0;
    // Where a platform has no global shortcuts, cannot read other applications' selection or has no screen to
    // read, these fail.
    virtual Shortcuts& shortcuts()
    {
        static UnavailableShortcuts keine;
        return keine;
    }
    virtual Selection& selection()
    {
        static UnavailableSelection keine;
        return keine;
    }
    virtual Screen& screen()
    {
        static UnavailableScreen keiner;
        return keiner;
    }
};

} // namespace quonda_ai_lib::platform
