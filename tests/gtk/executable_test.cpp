// The executable itself on the test's display: "dancer" as the window manager sees it (its WM_CLASS the one
// the desktop entry names, its icons), the tray menu as a tray host reads it over D-Bus, its "quit" item, the
// end on SIGTERM, and a start without a display.
#include "desktop.hpp"

#include "core/child_process.hpp"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace quonda_ai_lib::testing {
namespace {

// The tray uses two objects on one connection: the menu is read and clicked here, and the icon's
// properties are read at the path below.
constexpr char const* menu_pfad = "/org/ayatana/NotificationItem/quonda_tray/Menu";
constexpr char const* symbol_pfad = "/org/ayatana/NotificationItem/quonda_tray";

struct Programm {
    std::filesystem::path home;
    process::Child child;
};

// Starts the application with home as its HOME. The XDG names carry no value, so the tester's own
// folders stay out of it and the data lands in the default place below home, .local/share, where
// the tests look for it.
Programm starten(std::filesystem::path const& home)
{
    auto child = process::Child::spawn({
        .argv = { QUONDA_AI_EXE },
        .env = { { "HOME", home.string() }, { "XDG_DATA_HOME" }, { "XDG_CACHE_HOME" }, { "XDG_STATE_HOME" },
            { "XDG_CONFIG_HOME" } },
    });
    // An ASSERT cannot be used in a function that returns a value, and there is no Programm to
    // return without a child. The failure is recorded first so that the reason is printed before
    // the abort ends the whole test binary.
    if (!child) {
        ADD_FAILURE() << child.error();
        std::abort();
    }
    return { home, std::move(*child) };
}

// The session bus name of the connection that process `pid` exports the tray menu on.
std::optional<std::string> menu_verbindung(GDBusConnection* bus, pid_t pid)
{
    // Asks the bus for its names, then for the process behind each unique name, and finally tries
    // the menu itself. The process may hold several connections, so a matching pid alone is not
    // enough: the one that answers GetLayout is taken.
    GVariant* namen = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "ListNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
        nullptr);
    if (namen == nullptr)
        return std::nullopt;
    std::optional<std::string> gefunden;
    GVariantIter* iter = nullptr;
    g_variant_get(namen, "(as)", &iter);
    gchar* name = nullptr;
    // g_variant_iter_loop frees the previous name at each turn. Leaving the loop early would leak
    // the current one, so after a find the remaining names are skipped with continue instead of
    // break.
    while (g_variant_iter_loop(iter, "s", &name)) {
        // Unique names start with a colon. Well-known names are only further names of connections
        // that are listed by their unique name as well.
        if (name[0] != ':' || gefunden)
            continue;
        GVariant* prozess = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "GetConnectionUnixProcessID", g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        // A connection can close between the listing and this question; it is then passed over
        // like a foreign process.
        if (prozess == nullptr)
            continue;
        guint32 p = 0;
        g_variant_get(prozess, "(u)", &p);
        g_variant_unref(prozess);
        if (p != static_cast<guint32>(pid))
            continue;
        // Parent 0 is the root of the menu, depth -1 the whole tree, and the empty list asks for
        // every property. Only success matters here; menu_lesen reads the content later.
        GVariant* layout = g_dbus_connection_call_sync(bus, name, menu_pfad, "com.canonical.dbusmenu", "GetLayout",
            g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000,
            nullptr, nullptr);
        if (layout != nullptr) {
            gefunden = name;
            g_variant_unref(layout);
        }
    }
    g_variant_iter_free(iter);
    g_variant_unref(namen);
    return gefunden;
}

// The defaults are what remains when the menu leaves a property out. A plain item thus has no
// toggle type and the state -1, and counts as enabled.
struct TrayPunkt {
    std::int32_t id = 0;
    std::string label;
    std::string toggle_type;
    std::int32_t toggle_state = -1;
    bool enabled = true;
};

// Reads the top level of the menu, in its order, from the connection that menu_verbindung found. A
// failed call gives an empty list, which the caller notices by the count.
std::vector<TrayPunkt> menu_lesen(GDBusConnection* bus, std::string const& name)
{
    GVariant* antwort = g_dbus_connection_call_sync(bus, name.c_str(), menu_pfad, "com.canonical.dbusmenu",
        "GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    std::vector<TrayPunkt> punkte;
    if (antwort == nullptr)
        return punkte;
    // The reply holds a revision and then the layout. A layout node holds its id, its properties
    // and its children, at the positions 0, 1 and 2.
    GVariant* layout = g_variant_get_child_value(antwort, 1);
    GVariant* kinder = g_variant_get_child_value(layout, 2);
    for (gsize i = 0; i < g_variant_n_children(kinder); ++i) {
        // Each child is wrapped in a variant of its own. Unwrapping gives a separate reference, so
        // the wrapper can be released at once.
        GVariant* huelle = g_variant_get_child_value(kinder, i);
        GVariant* kind = g_variant_get_variant(huelle);
        g_variant_unref(huelle);
        TrayPunkt punkt;
        g_variant_get_child(kind, 0, "i", &punkt.id);
        GVariant* eigenschaften = g_variant_get_child_value(kind, 1);
        // "&s" lends a pointer into eigenschaften, so the text is copied into punkt before
        // eigenschaften is released. A lookup that finds nothing leaves its target untouched,
        // which preserves the defaults.
        char const* text = nullptr;
        if (g_variant_lookup(eigenschaften, "label", "&s", &text))
            punkt.label = text;
        if (g_variant_lookup(eigenschaften, "toggle-type", "&s", &text))
            punkt.toggle_type = text;
        g_variant_lookup(eigenschaften, "toggle-state", "i", &punkt.toggle_state);
        // "b" writes a gboolean, which is as wide as an int. Pointing the lookup at the bool
        // member would write past it.
        gboolean an = TRUE;
        if (g_variant_lookup(eigenschaften, "enabled", "b", &an))
            punkt.enabled = an;
        g_variant_unref(eigenschaften);
        g_variant_unref(kind);
        punkte.push_back(punkt);
    }
    g_variant_unref(kinder);
    g_variant_unref(layout);
    g_variant_unref(antwort);
    return punkte;
}

// Reads one property of the tray icon as text. A failed call and a value that is not a string both
// give an empty string, which then fails the comparison in the test.
std::string eigenschaft(GDBusConnection* bus, std::string const& name, char const* key)
{
    GVariant* antwort = g_dbus_connection_call_sync(bus, name.c_str(), symbol_pfad, "org.freedesktop.DBus.Properties",
        "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", key), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (antwort == nullptr)
        return {};
    GVariant* wert = nullptr;
    g_variant_get(antwort, "(v)", &wert);
    std::string text = g_variant_is_of_type(wert, G_VARIANT_TYPE_STRING) ? g_variant_get_string(wert, nullptr) : "";
    g_variant_unref(wert);
    g_variant_unref(antwort);
    return text;
}

// The window class the desktop entry tells docks and task switchers to expect.
std::string startup_wm_class()
{
    std::ifstream eintrag(QUONDA_DESKTOP_ENTRY);
    for (std::string zeile; std::getline(eintrag, zeile);) {
        if (zeile.starts_with("StartupWMClass="))
            return zeile.substr(std::string_view("StartupWMClass=").size());
    }
    // This failure does not stop the test, so callers also assert that the returned class is not
    // empty.
    ADD_FAILURE() << QUONDA_DESKTOP_ENTRY << " names no StartupWMClass";
    return {};
}

// Checks before it looks at the clock, so the condition is tried at least once even with no time
// left. The limit can be overrun by one pause and one check. Sleeping is fine because the
// application runs in another process and needs no main loop from this one.
template<class Check>
bool warten(Check check, std::chrono::milliseconds zeit)
{
    auto const ende = std::chrono::steady_clock::now() + zeit;
    while (!check()) {
        if (std::chrono::steady_clock::now() >= ende)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// Each test gets a new, empty home, so no setting or database of one test reaches another.
class Executable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quonda-exe-test-XXXXXX").string();
        home_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    std::filesystem::path home_;
};

TEST_F(Executable, DancerIsAnOverlayAndTheTrayQuitsWithCodeZero)
{
    auto const scratch = home_ / ".local/share/ai.quonda.desktop/tmp_captures";
    // The leftover capture must be there before the start, since its removal is what gets checked
    // once the window is up.
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch / "blick-1700000000000.png") << "png";
    auto programm = starten(home_);
    auto const pid = std::to_string(programm.child.pid());

    // The application's own window, found by the class its desktop entry names. The tray's fallback icon in
    // the window manager's tray is another window of the process, and carries that class until the tray
    // names it: it is told apart by its size.
    auto const klasse = startup_wm_class();
    ASSERT_FALSE(klasse.empty());
    // xprop prints the instance and the class, and both have to be the entry's name. The
    // comparison covers the whole output, including the line break.
    auto const wm_class = "WM_CLASS(STRING) = \"" + klasse + "\", \"" + klasse + "\"\n";
    std::vector<std::string> fenster;
    ASSERT_TRUE(warten([&] {
        // Each round counts afresh; otherwise a window seen twice would count as two and the wait
        // for exactly one could never end.
        fenster.clear();
        auto lauf = process::run_captured({ .argv = { "xdotool", "search", "--onlyvisible", "--pid", pid, "." } });
        std::istringstream ids(lauf && lauf->status.success() ? lauf->out : "");
        for (std::string id; std::getline(ids, id);) {
            if (werkzeug({ "xprop", "-id", id, "WM_CLASS" }) != wm_class)
                continue;
            auto const info = werkzeug({ "xwininfo", "-id", id });
            auto const breite = info.find("Width: ");
            // "Width: " is 7 characters long, so the number starts at breite + 7: "Width: 940"
            // gives 940 and passes, while a 24 pixel tray icon falls below 100.
            if (breite != std::string::npos && std::stoi(info.substr(breite + 7)) >= 100)
                fenster.push_back(id);
        }
        // The tray's fallback icon may be shown at a passing larger size before the tray sizes it.
        return fenster.size() == 1;
    }, 30s)) << "no visible window of the application, or more than one: " << fenster.size();
    auto const dancer = fenster.front();
    EXPECT_FALSE(std::filesystem::exists(scratch)) << "the scratch folder is emptied at start";

    std::string zustand;
    // The window manager sets these states after the window is shown, so they are awaited rather
    // than read once.
    EXPECT_TRUE(warten([&] {
        zustand = werkzeug({ "xprop", "-id", dancer, "_NET_WM_STATE" });
        return zustand.find("_NET_WM_STATE_ABOVE") != std::string::npos
            && zustand.find("_NET_WM_STATE_STICKY") != std::string::npos;
    }, 10s)) << zustand;
    // 4294967295 is 0xFFFFFFFF, the value by which window managers mark a window that is on all
    // desktops.
    EXPECT_EQ(werkzeug({ "xprop", "-id", dancer, "_NET_WM_DESKTOP" }), "_NET_WM_DESKTOP(CARDINAL) = 4294967295\n");
    // flags: decorations given; decorations: none.
    EXPECT_EQ(werkzeug({ "xprop", "-id", dancer, "_MOTIF_WM_HINTS" }),
        "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0\n");
    EXPECT_EQ(werkzeug({ "xprop", "-id", dancer, "WM_NAME" }), "WM_NAME(STRING) = \"Quonda.ai\"\n");
    // The icon for task switchers: the compiled-in 32 pixel one and the larger drawn one.
    auto const symbole = werkzeug({ "xprop", "-id", dancer, "_NET_WM_ICON" });
    EXPECT_NE(symbole.find("Icon (32 x 32)"), std::string::npos);
    EXPECT_NE(symbole.find("Icon (128 x 128)"), std::string::npos);
    auto const info = werkzeug({ "xwininfo", "-id", dancer });
    // A depth of 32 bits includes an alpha channel, which the overlay needs to be transparent
    // around the figure.
    EXPECT_NE(info.find("Depth: 32\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Width: 940\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 1000\n"), std::string::npos) << info;

    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    std::optional<std::string> name;
    // The tray reaches the bus in its own time, apart from the window, so the whole search is
    // repeated until it finds the menu.
    ASSERT_TRUE(warten([&] { return (name = menu_verbindung(bus, programm.child.pid())).has_value(); }, 20s))
        << "the tray menu is not on the session bus";
    EXPECT_EQ(eigenschaft(bus, *name, "Id"), "quonda-tray");
    EXPECT_EQ(eigenschaft(bus, *name, "Title"), "Quonda.ai");
    auto const punkte = menu_lesen(bus, *name);
    struct Erwartet {
        char const* label;
        char const* toggle_type;
        std::int32_t toggle_state;
    };
    Erwartet const erwartet[] = {
        { "Vollbildwelt öffnen / schließen", "", -1 },
        { "Quonda zeigen / verstecken", "", -1 },
        { "Quonda zurückholen", "", -1 },
        { "Mini-Quonda am Cursor an / aus", "", -1 },
        { "Immer im Vordergrund", "checkmark", 1 },
        { "Quonda beenden", "", -1 },
    };
    // The count is asserted first, because the loop uses one index for both lists and would
    // otherwise run past the shorter one.
    ASSERT_EQ(punkte.size(), std::size(erwartet));
    for (std::size_t i = 0; i < punkte.size(); ++i) {
        SCOPED_TRACE(erwartet[i].label);
        EXPECT_EQ(punkte[i].label, erwartet[i].label);
        EXPECT_EQ(punkte[i].toggle_type, erwartet[i].toggle_type);
        EXPECT_EQ(punkte[i].toggle_state, erwartet[i].toggle_state);
        EXPECT_TRUE(punkte[i].enabled);
    }

    // Clicks the last item, "Quonda beenden", by the id the menu itself gave. The 0 values fill
    // the event's data and timestamp.
    GVariant* klick = g_dbus_connection_call_sync(bus, name->c_str(), menu_pfad, "com.canonical.dbusmenu", "Event",
        g_variant_new("(isvu)", punkte.back().id, "clicked", g_variant_new_int32(0), 0u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    // The application may be gone before it replies, so a missing reply is no failure; the exit
    // status below decides.
    if (klick != nullptr)
        g_variant_unref(klick);
    g_object_unref(bus);

    std::optional<process::ExitStatus> status;
    // A failed try_wait counts as still running, so it ends in the time limit instead of passing
    // for an exit.
    ASSERT_TRUE(warten([&] { return (status = programm.child.try_wait().value_or(std::nullopt)).has_value(); }, 20s))
        << "\"Quonda beenden\" did not end the application";
    EXPECT_EQ(*status, process::ExitStatus { .code = 0 });
}

TEST_F(Executable, AnEmptyDataFolderOpensTheOnboardingInItsLargeCentredWindow)
{
    auto programm = starten(home_);
    auto const pid = std::to_string(programm.child.pid());
    auto const klasse = startup_wm_class();
    ASSERT_FALSE(klasse.empty());
    auto const wm_class = "WM_CLASS(STRING) = \"" + klasse + "\", \"" + klasse + "\"\n";
    std::string fenster;
    ASSERT_TRUE(warten([&] {
        auto lauf = process::run_captured({ .argv = { "xdotool", "search", "--onlyvisible", "--pid", pid, "." } });
        std::istringstream ids(lauf && lauf->status.success() ? lauf->out : "");
        for (std::string id; std::getline(ids, id);) {
            // A width starting with 1 is enough to pick the window: 1180 fits, 940 does not. The
            // exact geometry is awaited below, since the window may still be changing.
            if (werkzeug({ "xprop", "-id", id, "WM_CLASS" }) == wm_class && werkzeug({ "xwininfo", "-id", id }).find("Width: 1") != std::string::npos)
                fenster = id;
        }
        return !fenster.empty();
    }, 30s)) << "no visible window of the application";

    // 1180 x 800 on the 1920 x 1080 screen, centred. The new view then applies the "always in front" setting
    // (on in an empty data folder): the geometry step takes the window down for a moment, the view puts it back.
    std::string info;
    // Centred means (1920 - 1180) / 2 = 370 from the left and (1080 - 800) / 2 = 140 from the top.
    EXPECT_TRUE(warten([&] {
        info = werkzeug({ "xwininfo", "-id", fenster });
        return info.find("Width: 1180\n") != std::string::npos && info.find("Height: 800\n") != std::string::npos
            && info.find("Absolute upper-left X:  370\n") != std::string::npos
            && info.find("Absolute upper-left Y:  140\n") != std::string::npos;
    }, 30s)) << info;
    std::string zustand;
    EXPECT_TRUE(warten([&] {
        zustand = werkzeug({ "xprop", "-id", fenster, "_NET_WM_STATE" });
        return zustand.find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }, 10s)) << zustand;

    ASSERT_EQ(::kill(programm.child.pid(), SIGTERM), 0);
    std::optional<process::ExitStatus> status;
    ASSERT_TRUE(warten([&] { return (status = programm.child.try_wait().value_or(std::nullopt)).has_value(); }, 20s));
    // An unhandled SIGTERM would end the process by the signal, so code 0 shows that the
    // application caught it and left in its regular way.
    EXPECT_EQ(*status, process::ExitStatus { .code = 0 });
}

TEST_F(Executable, SigtermEndsWithCodeZeroAfterTheExitHook)
{
    auto const fehlerlog = home_ / "stderr.log";
    // Started here rather than through starten, because this test needs the error output in a
    // file.
    auto child = process::Child::spawn({
        .argv = { QUONDA_AI_EXE },
        .env = { { "HOME", home_.string() }, { "XDG_DATA_HOME" }, { "XDG_CACHE_HOME" }, { "XDG_STATE_HOME" },
            { "XDG_CONFIG_HOME" } },
    }, { .err = process::Stdio::append_to(fehlerlog) });
    ASSERT_TRUE(child) << child.error();
    auto const pid = std::to_string(child->pid());
    ASSERT_TRUE(warten([&] {
        auto lauf = process::run_captured({ .argv = { "xdotool", "search", "--onlyvisible", "--pid", pid, "." } });
        // Any visible window will do here, as it only shows that the application is far enough
        // along to be ended.
        return lauf && lauf->status.success() && !lauf->out.empty();
    }, 30s)) << "no visible window of the application";
    // The page opens its database at its start; give it the time to.
    auto const daten = home_ / ".local/share/ai.quonda.desktop";
    // Called before the signal to wait for a database and again after the exit for the list to
    // check. With the error code, a folder that does not exist yet gives an empty list instead of
    // an exception. A "-wal" file has the extension ".db-wal" and is not counted.
    auto datenbanken = [&] {
        std::vector<std::filesystem::path> gefunden;
        std::error_code ignored;
        for (auto const& eintrag : std::filesystem::recursive_directory_iterator(daten, ignored))
            if (eintrag.path().extension() == ".db")
                gefunden.push_back(eintrag.path());
        return gefunden;
    };
    (void)warten([&] { return !datenbanken().empty(); }, 15s);

    ASSERT_EQ(::kill(child->pid(), SIGTERM), 0);
    std::optional<process::ExitStatus> status;
    ASSERT_TRUE(warten([&] { return (status = child->try_wait().value_or(std::nullopt)).has_value(); }, 20s))
        << "SIGTERM did not end the application";
    EXPECT_EQ(*status, process::ExitStatus { .code = 0 });
    // Read only after the process has ended, so the log holds everything it wrote on the way out.
    std::ifstream log(fehlerlog);
    std::string const ausgabe((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ausgabe.find("threads still running"), std::string::npos) << ausgabe;
    for (auto const& db : datenbanken()) {
        SCOPED_TRACE(db.string());
        // SQLite removes the write-ahead log when the last connection closes properly, so a file
        // left behind points to a connection that was still open at the exit.
        EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal")) << "the database was closed cleanly";
    }
}

TEST_F(Executable, AStartWithoutADisplayFailsWithCode101)
{
    // Both display variables are cleared, because GTK could otherwise still open a window through
    // the other one. The time limit keeps a start that does not fail from blocking the test run.
    auto lauf = process::run_captured({
        .argv = { QUONDA_AI_EXE },
        .env = { { "HOME", home_.string() }, { "DISPLAY" }, { "WAYLAND_DISPLAY" } },
    }, { .time_limit = 30s });
    ASSERT_TRUE(lauf) << lauf.error();
    EXPECT_EQ(lauf->status, process::ExitStatus { .code = 101 });
    // Only the start of the message is fixed; the reason that follows it is left open.
    EXPECT_TRUE(lauf->err.starts_with("Fehler beim Start von Quonda.ai: ")) << lauf->err;
}

} // namespace
} // namespace quonda_ai_lib::testing
