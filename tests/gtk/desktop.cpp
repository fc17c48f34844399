// The GTK test fixture.
#include "desktop.hpp"

#include "core/child_process.hpp"
#include "platform/gtk/main_thread.hpp"
#include "shell/assets/asset_table.hpp"
#include "shell/start/kontext.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <gdk/gdkx.h>

namespace quonda_ai_lib::testing {

namespace {

// Runs the application inside the test process, with the test's own thread as the GTK main thread.
// Nothing happens in a window unless that thread turns the main loop, so each wait goes through
// `pumpen` or `pumpen_bis`. A call goes from `start` through the bridge to a promise, and `answer`
// pumps until its future is ready; `js` waits in the same way for the page's callback. Pages come
// from here: the probe page first, then the embedded ones.
std::optional<std::string> seiten(std::string_view pfad)
{
    if (pfad == "probe.html")
        return std::string(probe_seite);
    return assets::get(pfad);
}

} // namespace

// Members are built in the order of their declaration: the application needs the home's paths and
// a reference to the platform, so both come before it.
Desktop::Desktop(DesktopOptionen optionen)
    : home_(make_home("quonda-gtk-test"))
    , platform_(std::make_unique<platform::gtk::GtkPlatform>())
    , app_(std::make_unique<App>(paths_in(home_), *platform_))
{
    manage_state(*app_);
    dispatcher_ = std::make_unique<Dispatcher>(dispatcher_table());
    bridge_ = std::make_unique<Bridge>(*app_, *dispatcher_);
    // A constructor cannot answer an error, so a failed step is recorded as a test failure and the
    // rest is skipped.
    auto init = platform_->init();
    if (!init) {
        ADD_FAILURE() << init.error();
        return;
    }
    auto kontext = start::kontext_erzeugen();
    if (!kontext) {
        ADD_FAILURE() << kontext.error();
        return;
    }
    // Must be set before `build`, which receives this configuration.
    kontext->konfiguration.dancer.url = optionen.dancer_seite;
    auto gebaut = platform_->build(*app_, *bridge_, *kontext,
        platform::gtk::BauOptionen { .sandbox = true, .debug = false, .entwicklung = false, .seiten = seiten });
    if (!gebaut)
        ADD_FAILURE() << gebaut.error();
}

Desktop::~Desktop()
{
    // NB: commands still waiting for the main thread are answered first, or the runtime could not stop.
    platform::gtk::main_thread::close();
    // Users go before what they use: the runtime stops while its objects still exist, then the
    // bridge goes before the dispatcher and application it refers to, and the platform last.
    app_->runtime().shutdown();
    bridge_.reset();
    dispatcher_.reset();
    app_.reset();
    platform_.reset();
    // Lets the loop finish what the destroyed windows have left in it.
    pumpen(100ms);
    // Undoes the `close` above, so that the next `Desktop` in this process can use the main thread
    // again.
    platform::gtk::main_thread::bind();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

// A reference cannot stand for "no window", so a missing one ends the process.
platform::gtk::WebviewWindow& Desktop::dancer()
{
    auto* fenster = platform_->windows().finden("dancer");
    if (fenster == nullptr)
        std::abort();
    return *fenster;
}

void Desktop::pumpen(std::chrono::milliseconds zeit)
{
    auto const ende = std::chrono::steady_clock::now() + zeit;
    while (std::chrono::steady_clock::now() < ende) {
        // FALSE means the iteration never blocks, so the deadline is kept even when no event
        // comes; the short sleep avoids a busy loop.
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(2ms);
    }
}

bool Desktop::pumpen_bis(std::function<bool()> const& fertig, std::chrono::milliseconds zeit)
{
    auto const ende = std::chrono::steady_clock::now() + zeit;
    // The condition is tested before the time, so one that already holds succeeds without turning
    // the loop.
    while (!fertig()) {
        if (std::chrono::steady_clock::now() >= ende)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool Desktop::geladen(platform::gtk::WebviewWindow& fenster, std::string const& uri)
{
    return pumpen_bis([&] {
        char const* jetzt = webkit_web_view_get_uri(fenster.view());
        // The address is already set while the page is still loading, so both are asked; it is
        // null before the first load.
        return jetzt != nullptr && uri == jetzt && !webkit_web_view_is_loading(fenster.view());
    });
}

Result<json> Desktop::js(platform::gtk::WebviewWindow& fenster, std::string const& koerper)
{
    struct Warten {
        bool fertig = false;
        Result<json> wert = fail("no answer");
    } warten;
    webkit_web_view_call_async_javascript_function(fenster.view(), koerper.c_str(), -1, nullptr, nullptr, nullptr,
        nullptr,
        [](GObject* quelle, GAsyncResult* ergebnis, gpointer data) {
            // Runs on this same thread from inside `pumpen_bis`, so `fertig` needs no lock.
            auto* w = static_cast<Warten*>(data);
            GError* fehler = nullptr;
            JSCValue* wert = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(quelle), ergebnis,
                &fehler);
            if (wert == nullptr) {
                w->wert = fail(fehler != nullptr ? fehler->message : "failed");
                if (fehler != nullptr)
                    g_error_free(fehler);
            } else {
                // `undefined` has no JSON form and becomes null, as for a script without a return
                // value.
                char* text = jsc_value_is_undefined(wert) ? nullptr : jsc_value_to_json(wert, 0);
                // Parsing without exceptions, because none may pass through the C code that calls
                // this.
                w->wert = text != nullptr ? json::parse(text, nullptr, false) : json(nullptr);
                g_free(text);
                g_object_unref(wert);
            }
            w->fertig = true;
        },
        &warten);
    if (!pumpen_bis([&] { return warten.fertig; }))
        return fail("the page did not answer");
    return warten.wert;
}

std::shared_future<Answer> Desktop::start(std::string const& name, json args, std::string fenster)
{
    // Shared with the callback, since the answer can come long after `start` has returned. It can
    // be set only once.
    auto promise = std::make_shared<std::promise<Answer>>();
    std::shared_future<Answer> answer = promise->get_future().share();
    bridge_->submit(Call {
        .name = name,
        .args = std::move(args),
        .window = CallingWindow { std::move(fenster) },
        .resolve = [promise](Answer value) { promise->set_value(std::move(value)); },
    });
    return answer;
}

Answer Desktop::answer(std::shared_future<Answer> const& answer)
{
    // Asks without blocking: a blocking wait would stop the loop that the answer may depend on.
    if (!pumpen_bis([&] { return answer.wait_for(0s) == std::future_status::ready; }))
        return fail("no answer within the time-out");
    return answer.get();
}

Answer Desktop::call(std::string const& name, json args, std::string fenster)
{
    return answer(start(name, std::move(args), std::move(fenster)));
}

unsigned long Desktop::xid(platform::gtk::WebviewWindow& fenster)
{
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(fenster.window()));
    // There is no GDK window until the widget is realised; 0 stands for that.
    return gdk != nullptr ? gdk_x11_window_get_xid(gdk) : 0;
}

std::string werkzeug(std::vector<std::string> argv)
{
    // Copied first, because `argv` is moved away before the message needs the name.
    auto const name = argv.front();
    auto lauf = process::run_captured({ .argv = std::move(argv) }, { .time_limit = 10s });
    if (!lauf || !lauf->status.success()) {
        ADD_FAILURE() << name << " failed: " << (lauf ? lauf->err : lauf.error());
        return {};
    }
    return lauf->out;
}

} // namespace quonda_ai_lib::testing
