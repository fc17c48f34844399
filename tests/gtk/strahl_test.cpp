// The selection shortcut on X11: Ctrl+Shift+E grabbed on the root window, and the PRIMARY selection of a
// client of the test's own read straight from it, with the CLIPBOARD selection left alone.
#include "desktop.hpp"
#include "desktop/strahl/strahl.hpp"
#include "desktop/strahl/texte.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace quonda_ai_lib::testing {
namespace {

// A client on a connection of its own that owns PRIMARY (answering with the targets it is given) and
// CLIPBOARD (with a text), and notes every request it gets as "SELECTION TARGET".
class Eigner {
public:
    // One format offered for PRIMARY: `name` is the target's atom name, `daten` the raw bytes sent
    // for it in 8-bit format, with no conversion, so a Latin-1 target must be given Latin-1 bytes.
    struct Ziel {
        std::string name;
        std::string daten;
    };

    // Returns only once the thread owns both selections, so a key press right after construction
    // finds this client as the owner.
    Eigner(std::vector<Ziel> primary, std::string clipboard)
        : primary_(std::move(primary))
        , clipboard_(std::move(clipboard))
    {
        // Started in the body, not in the initialiser list: `thread_` is declared before the flags
        // and the mutex, which `laufen` uses from its first steps.
        thread_ = std::thread([this] { laufen(); });
        while (!bereit_)
            std::this_thread::sleep_for(2ms);
    }
    ~Eigner()
    {
        // The loop sees the flag after at most one 20 ms poll; the join then keeps the members
        // alive until the thread has destroyed its window, which also gives up both selections.
        stopp_ = true;
        thread_.join();
    }

    std::vector<std::string> anfragen()
    {
        std::lock_guard lock(mutex_);
        return anfragen_;
    }
    unsigned long fenster() const { return fenster_; }

private:
    // The connection is opened, used and closed on this thread alone; the test's thread sees only
    // the atomics and the locked list of requests.
    void laufen()
    {
        Display* d = XOpenDisplay(nullptr);
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        Atom const clipboard = XInternAtom(d, "CLIPBOARD", False);
        Atom const targets = XInternAtom(d, "TARGETS", False);
        XSetSelectionOwner(d, XA_PRIMARY, w, CurrentTime);
        XSetSelectionOwner(d, clipboard, w, CurrentTime);
        // Waits for the server to have handled both ownership requests before `bereit_` lets the
        // constructor return.
        XSync(d, False);
        // Stored before `bereit_`, so `fenster()` never answers 0 once the constructor is through.
        fenster_ = w;
        bereit_ = true;
        while (!stopp_) {
            // XNextEvent would block with an empty queue and `stopp_` would go unnoticed, hence
            // the short poll on the socket first.
            if (XPending(d) == 0) {
                pollfd p { .fd = ConnectionNumber(d), .events = POLLIN, .revents = 0 };
                ::poll(&p, 1, 20);
                continue;
            }
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != SelectionRequest)
                continue;
            auto const& r = e.xselectionrequest;
            char* auswahl = XGetAtomName(d, r.selection);
            char* ziel = XGetAtomName(d, r.target);
            {
                // Noted before the answer goes out, so requests that end up refused are in the
                // list too.
                std::lock_guard lock(mutex_);
                anfragen_.push_back(std::string(auswahl) + " " + ziel);
            }
            XSelectionEvent antwort {};
            antwort.type = SelectionNotify;
            antwort.requestor = r.requestor;
            antwort.selection = r.selection;
            antwort.target = r.target;
            antwort.time = r.time;
            // None tells the requestor that the conversion was refused; it stays so unless one of
            // the branches below has stored data.
            antwort.property = None;
            if (r.selection == XA_PRIMARY && r.target == targets) {
                // The list names TARGETS itself as well: an owner of UTF8_STRING and text/html
                // answers three atoms. Xlib takes 32-bit format data as an array of `long`, even
                // where a long has 64 bits.
                std::vector<long> liste { long(targets) };
                for (auto const& z : primary_)
                    liste.push_back(long(XInternAtom(d, z.name.c_str(), False)));
                XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char const*>(liste.data()), int(liste.size()));
                antwort.property = r.property;
            } else {
                std::string const* daten = nullptr;
                if (r.selection == XA_PRIMARY) {
                    for (auto const& z : primary_)
                        if (z.name == ziel)
                            daten = &z.daten;
                } else if (r.selection == clipboard && std::string(ziel) == "UTF8_STRING") {
                    // CLIPBOARD answers to UTF8_STRING only; even TARGETS is refused there, though
                    // still noted.
                    daten = &clipboard_;
                }
                if (daten != nullptr) {
                    XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<unsigned char const*>(daten->data()), int(daten->size()));
                    antwort.property = r.property;
                }
            }
            XFree(auswahl);
            XFree(ziel);
            // With an empty event mask the event goes to the client that created the requestor's
            // window.
            XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&antwort));
            XFlush(d);
        }
        XDestroyWindow(d, w);
        XCloseDisplay(d);
    }

    // Read by the thread without a lock: this and `clipboard_` are set before it starts and not
    // changed after.
    std::vector<Ziel> primary_;
    std::string clipboard_;
    std::thread thread_;
    std::atomic<bool> bereit_ = false;
    std::atomic<bool> stopp_ = false;
    std::atomic<unsigned long> fenster_ = 0;
    std::mutex mutex_;
    std::vector<std::string> anfragen_;
};

// Asks on a connection of its own; answers 0 (None) if nobody owns CLIPBOARD.
unsigned long clipboard_eigner()
{
    Display* d = XOpenDisplay(nullptr);
    unsigned long const eigner = XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False));
    XCloseDisplay(d);
    return eigner;
}

// The app with its page loaded and the shortcut installed but switched off; a test switches it on
// itself.
struct Strahl {
    Desktop desktop { { .dancer_seite = "probe.html" } };

    Strahl()
    {
        EXPECT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
        strahl::installieren(desktop.app());
        EXPECT_TRUE(desktop.call("strahl_an", { { "an", false } }));
    }
    // Runs before `desktop` is destroyed, so the call still has an app to go to.
    ~Strahl() { (void)desktop.call("strahl_an", { { "an", false } }); }

    // The selection shortcut's events the page has received, as [event, payload].
    json meldungen()
    {
        return desktop
            .js(desktop.dancer(),
                "return window.seen.filter(e => e.event.startsWith('strahl-')).map(e => [e.event, e.payload]);")
            .value_or(json());
    }
    // Pumps until `anzahl` events have come; answers them.
    json warten(std::size_t anzahl, std::chrono::milliseconds zeit = 10s)
    {
        // On a timeout this is the last reading, possibly too short or null (size 0), so callers
        // check the size before they look at an entry.
        json m;
        desktop.pumpen_bis([&] {
            m = meldungen();
            return m.is_array() && m.size() >= anzahl;
        }, zeit);
        return m;
    }
};

void druecken()
{
    werkzeug({ "xdotool", "key", "--clearmodifiers", "ctrl+shift+e" });
}

TEST(Strahl, APressReadsThePrimarySelectionAndLeavesTheClipboardAlone)
{
    // Trimmed, this is 9000 x and a y, cut to 8000 x. Cutting before the trim would spend three
    // characters on the leading white space and leave 7997.
    std::string const lang = "\n  " + std::string(9000, 'x') + "y  \n";
    // The literal is split because a hex escape takes every hex digit after it: "\xdfe" would be
    // read as one escape.
    std::string const latin1 = "Gr\xfc\xdf" "e";
    struct Case {
        char const* what;
        std::vector<Eigner::Ziel> primary;
        json erwartet;
    };
    Case const cases[] = {
        { "a text selection arrives trimmed", { { "UTF8_STRING", "  Hallo, Welt ✓ \n" }, { "text/html", "<b>x</b>" } },
            { "strahl-text", "Hallo, Welt ✓" } },
        { "a long selection is cut to 8,000 characters after the trim", { { "UTF8_STRING", lang } },
            { "strahl-text", std::string(8000, 'x') } },
        { "an owner with Latin-1 text only", { { "STRING", latin1 } }, { "strahl-text", "Grüße" } },
        { "an owner that offers no text", { { "image/png", "\x89PNG" } },
            { "strahl-fehler", strahl::texte::kein_text } },
        { "a blank selection is nothing", { { "UTF8_STRING", " \n\t" } },
            { "strahl-fehler", strahl::texte::nichts_markiert } },
    };
    Strahl s;
    ASSERT_TRUE(s.desktop.call("strahl_an", { { "an", true } }));
    // The page keeps its events across the cases, so the n-th case waits for n of them and
    // compares the last.
    std::size_t anzahl = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new owner for each case, gone at the end of the round; it answers from its own thread
        // while `warten` pumps the app.
        Eigner eigner(c.primary, "in der Zwischenablage");
        druecken();
        auto m = s.warten(++anzahl);
        ASSERT_EQ(m.size(), anzahl);
        EXPECT_EQ(m.back(), c.erwartet);
        EXPECT_EQ(clipboard_eigner(), eigner.fenster()) << "the clipboard keeps its owner";
        for (auto const& anfrage : eigner.anfragen())
            EXPECT_TRUE(anfrage.starts_with("PRIMARY ")) << anfrage << ": only PRIMARY is asked";
    }

    // Once its owner is gone, nothing is selected.
    druecken();
    // The sixth event, after the five cases.
    auto m = s.warten(++anzahl);
    ASSERT_EQ(m.size(), anzahl);
    EXPECT_EQ(m.back(), (json { "strahl-fehler", strahl::texte::nichts_markiert }));

    auto* dancer = s.desktop.platform().windows().finden("dancer");
    ASSERT_NE(dancer, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(dancer->window())));
}

TEST(Strahl, AHeldKeyIsOnePressAndNothingComesWhileOff)
{
    Strahl s;
    Eigner eigner({ { "UTF8_STRING", "eins" } }, "");
    ASSERT_TRUE(s.desktop.call("strahl_an", { { "an", true } }));
    ASSERT_TRUE(s.desktop.call("strahl_an", { { "an", true } })) << "on twice is harmless";
    werkzeug({ "xdotool", "keydown", "ctrl+shift+e" });
    // Makes sure the first press has arrived before the time of holding begins; the result itself
    // is read anew below.
    auto m = s.warten(1);
    // Held for a while (the server's repeat starts after 660 ms), then let go.
    s.desktop.pumpen(1500ms);
    werkzeug({ "xdotool", "keyup", "ctrl+shift+e" });
    s.desktop.pumpen(500ms);
    m = s.meldungen();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], (json { "strahl-text", "eins" }));

    ASSERT_TRUE(s.desktop.call("strahl_an", { { "an", false } }));
    druecken();
    // That nothing comes can only be seen by giving it time: the count has to be still 1
    // afterwards.
    s.desktop.pumpen(1s);
    EXPECT_EQ(s.meldungen().size(), 1u) << "off: the key is no longer grabbed";
    EXPECT_TRUE(eigner.anfragen().size() >= 1);
}

TEST(Strahl, AGrabHeldByAnotherClientIsRefused)
{
    Strahl s;
    // A separate connection counts as another client to the server, which refuses a second client
    // the same key and modifiers on the same window.
    Display* anderer = XOpenDisplay(nullptr);
    Window const root = DefaultRootWindow(anderer);
    KeyCode const e = XKeysymToKeycode(anderer, XStringToKeysym("e"));
    XGrabKey(anderer, e, ControlMask | ShiftMask, root, False, GrabModeAsync, GrabModeAsync);
    // The app uses another connection, so the grab must have reached the server before the call
    // below tries its own.
    XSync(anderer, False);

    auto answer = s.desktop.call("strahl_an", { { "an", true } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "the shortcut CmdOrCtrl+Shift+E is already taken by another application");
    EXPECT_FALSE(strahl::AN.load());
    EXPECT_FALSE(s.desktop.platform().shortcuts().is_registered(strahl::texte::kuerzel));

    // Once the other client lets go, the shortcut can be had.
    XUngrabKey(anderer, e, ControlMask | ShiftMask, root);
    // Closing syncs the connection first, so the ungrab has been handled before the next attempt.
    XCloseDisplay(anderer);
    ASSERT_TRUE(s.desktop.call("strahl_an", { { "an", true } }));
    EXPECT_TRUE(strahl::AN.load());
}

} // namespace
} // namespace quonda_ai_lib::testing
