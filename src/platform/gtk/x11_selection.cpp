// ICCCM selection transfer: TARGETS to learn whether the owner offers text, then the best text target,
// received whole or in INCR steps.
#include "x11_selection.hpp"

#include "core/utf8.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace quonda_ai_lib::platform::gtk {

namespace {

using Clock = std::chrono::steady_clock;

// Reads the PRIMARY selection as UTF-8 over a connection that lives for one `read`. `read` asks
// the owner for TARGETS, then tries the offered text types from best to worst until an answer can
// be turned into text. For each request `anfordern` has the owner write to one property of an
// unmapped window, `warten` waits for the event and `holen` fetches the bytes. All requests of one
// `read` share a single deadline, and once a wait has run out, a read that found no text ends as
// an empty selection.
class Verbindung {
public:
    Verbindung()
        : display_(XOpenDisplay(nullptr))
    {
    }
    ~Verbindung()
    {
        if (display_ != nullptr) {
            // The window goes first, since destroying it needs the open connection.
            if (fenster_ != 0)
                XDestroyWindow(display_, fenster_);
            XCloseDisplay(display_);
        }
    }
    Verbindung(Verbindung const&) = delete;
    Verbindung& operator=(Verbindung const&) = delete;

    Display* display() const { return display_; }
    // Created on the first call and never mapped; it only receives the property. The display must
    // be open, which `read` checks before it builds a `Leser`.
    Window fenster()
    {
        if (fenster_ == 0) {
            fenster_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
            // INCR transfers are paced by PropertyNotify, which arrives only with this mask;
            // SelectionNotify needs no mask.
            XSelectInput(display_, fenster_, PropertyChangeMask);
        }
        return fenster_;
    }

private:
    Display* display_;
    Window fenster_ = 0;
};

// A property as Xlib hands it out. `format` is 8, 16 or 32 bits per item, or 0 when the property
// does not exist; items of format 32 take sizeof(long) bytes each in `bytes`.
struct Eigenschaft {
    Atom typ = None;
    int format = 0;
    std::string bytes;
};

class Leser {
public:
    Leser(Verbindung& verbindung, Clock::time_point frist)
        : d_(verbindung.display())
        , w_(verbindung.fenster())
        , frist_(frist)
        , ziel_(XInternAtom(d_, "QUONDA_SELECTION", False))
        , incr_(XInternAtom(d_, "INCR", False))
    {
    }

    // The owner's answer for `target`: none when it refused or did not answer in time.
    std::optional<Eigenschaft> anfordern(Atom target)
    {
        // Removes what an earlier request may have left, since all requests share this one
        // property.
        XDeleteProperty(d_, w_, ziel_);
        XConvertSelection(d_, XA_PRIMARY, target, ziel_, w_, CurrentTime);
        XFlush(d_);
        XEvent event;
        if (!warten(event, [&](XEvent const& e) {
                return e.type == SelectionNotify && e.xselection.requestor == w_ && e.xselection.selection == XA_PRIMARY;
            }))
            return std::nullopt;
        // None in place of the property is how an owner refuses a target.
        if (event.xselection.property == None)
            return std::nullopt;
        auto ganz = holen();
        if (!ganz || ganz->typ != incr_)
            return ganz;
        // INCR: deleting the property (done by `holen`) asks for each next piece; an empty piece ends it.
        Eigenschaft stuecke;
        for (;;) {
            // Deleting the property raises PropertyNotify as well, with state PropertyDelete, so
            // only a new value counts as a piece.
            if (!warten(event, [&](XEvent const& e) {
                    return e.type == PropertyNotify && e.xproperty.window == w_ && e.xproperty.atom == ziel_
                        && e.xproperty.state == PropertyNewValue;
                }))
                return std::nullopt;
            auto stueck = holen();
            if (!stueck)
                return std::nullopt;
            if (stueck->bytes.empty())
                return stuecke;
            stuecke.typ = stueck->typ;
            stuecke.format = stueck->format;
            stuecke.bytes += stueck->bytes;
        }
    }

    // Whether an answer did not come in time.
    bool zu_spaet() const { return zu_spaet_; }

private:
    template<class Passt>
    bool warten(XEvent& event, Passt const& passt)
    {
        for (;;) {
            // Events that do not match are dropped. INCR relies on this: the PropertyNotify of the
            // owner's first write comes before its SelectionNotify and would otherwise pass for
            // the first piece.
            while (XPending(d_) > 0) {
                XNextEvent(d_, &event);
                if (passt(event))
                    return true;
            }
            // Looked at only when the queue is empty, so an answer already received counts even
            // after the deadline. The cast cuts off fractions: with 0.6 ms left `rest` is 0 and
            // the wait ends, so poll never gets a negative timeout, which would mean waiting
            // forever.
            auto const rest = std::chrono::duration_cast<std::chrono::milliseconds>(frist_ - Clock::now());
            if (rest.count() <= 0) {
                zu_spaet_ = true;
                return false;
            }
            // Data, timeout and interruption all lead back to the top of the loop, where the queue
            // and the clock decide.
            pollfd p { .fd = ConnectionNumber(d_), .events = POLLIN, .revents = 0 };
            ::poll(&p, 1, int(rest.count()));
        }
    }

    // The whole property, deleted once read.
    std::optional<Eigenschaft> holen()
    {
        Eigenschaft out;
        long versatz = 0;
        for (;;) {
            Atom typ = None;
            int format = 0;
            unsigned long anzahl = 0;
            unsigned long danach = 0;
            unsigned char* daten = nullptr;
            // Reads up to 1 << 20 units of 4 bytes, 4 MiB, at a time and leaves the property in
            // place until the last part has been fetched.
            if (XGetWindowProperty(d_, w_, ziel_, versatz, 1L << 20, False, AnyPropertyType, &typ, &format, &anzahl,
                    &danach, &daten)
                != Success)
                return std::nullopt;
            // Xlib stores items of format 32 as C longs, 8 bytes each on 64-bit Linux, while the
            // server counts 4. Ten such items append 80 bytes there but move the offset by 10
            // units.
            std::size_t const breite = format == 32 ? sizeof(long) : std::size_t(format / 8);
            if (daten != nullptr) {
                out.bytes.append(reinterpret_cast<char const*>(daten), anzahl * breite);
                XFree(daten);
            }
            out.typ = typ;
            out.format = format;
            // Offsets count 32-bit units of the server's data.
            versatz += long(anzahl * std::size_t(format) / 32);
            // A part without items would not move the offset, so it ends the loop as well.
            if (danach == 0 || anzahl == 0)
                break;
        }
        // Flushed at once because during INCR the owner waits for this deletion before it writes
        // the next piece.
        XDeleteProperty(d_, w_, ziel_);
        XFlush(d_);
        return out;
    }

    Display* d_;
    Window w_;
    Clock::time_point frist_;
    Atom ziel_;
    Atom incr_;
    bool zu_spaet_ = false;
};

// Latin-1 bytes equal the first 256 Unicode code points, so those from 0x80 on become two bytes:
// 0xE9 turns into 0xC3 0xA9.
std::string latin1_als_utf8(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Compound text (and whatever else Xlib can turn into text) through Xlib's own converter.
std::optional<std::string> mit_xlib(Display* display, Eigenschaft const& e)
{
    XTextProperty property {
        .value = reinterpret_cast<unsigned char*>(const_cast<char*>(e.bytes.data())),
        .encoding = e.typ,
        .format = e.format,
        .nitems = e.bytes.size(),
    };
    char** liste = nullptr;
    int anzahl = 0;
    // Errors are negative. A positive result counts characters that could not be converted and
    // still comes with a list, so it is accepted.
    if (Xutf8TextPropertyToTextList(display, &property, &liste, &anzahl) < Success || liste == nullptr)
        return std::nullopt;
    std::string out;
    // Several strings in one property are joined with nothing between them.
    for (int i = 0; i < anzahl; ++i)
        out += liste[i];
    XFreeStringList(liste);
    return utf8_lossy(out);
}

} // namespace

Result<SelectedText> X11Selection::read()
{
    Verbindung verbindung;
    Display* d = verbindung.display();
    if (d == nullptr)
        return fail("cannot open the X display");
    // Without an owner nothing is selected and there is nobody to ask, so no request is sent.
    if (XGetSelectionOwner(d, XA_PRIMARY) == None)
        return SelectedText {};

    Atom const utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom const plain_utf8 = XInternAtom(d, "text/plain;charset=utf-8", False);
    Atom const text = XInternAtom(d, "TEXT", False);
    Atom const compound = XInternAtom(d, "COMPOUND_TEXT", False);
    Atom const plain = XInternAtom(d, "text/plain", False);
    // Best first.
    std::array const textarten { utf8, plain_utf8, Atom(XA_STRING), text, compound, plain };

    Leser leser(verbindung, Clock::now() + geduld_);
    std::vector<Atom> angebot;
    if (auto targets = leser.anfordern(XInternAtom(d, "TARGETS", False)); targets && targets->format == 32) {
        // `holen` kept each atom as a long, so the count is bytes / sizeof(long): 48 bytes are 6
        // atoms where a long has 8 bytes.
        auto const* atome = reinterpret_cast<long const*>(targets->bytes.data());
        for (std::size_t i = 0; i < targets->bytes.size() / sizeof(long); ++i)
            angebot.push_back(Atom(atome[i]));
    } else {
        // An owner that does not list its targets is asked for text straight away.
        angebot = { utf8, Atom(XA_STRING) };
    }

    for (Atom art : textarten) {
        if (std::find(angebot.begin(), angebot.end(), art) == angebot.end())
            continue;
        auto antwort = leser.anfordern(art);
        if (!antwort)
            continue;
        // The type of the answer picks the conversion, not the target asked for: with TEXT the
        // owner chooses the encoding itself.
        if (antwort->typ == utf8 || antwort->typ == plain_utf8 || antwort->typ == plain)
            return SelectedText { .art = SelectedText::Art::Text, .text = utf8_lossy(antwort->bytes) };
        if (antwort->typ == XA_STRING)
            return SelectedText { .art = SelectedText::Art::Text, .text = latin1_als_utf8(antwort->bytes) };
        // Other types, such as compound text, go through Xlib; if that fails, the next target is
        // tried.
        if (auto umgesetzt = mit_xlib(d, *antwort))
            return SelectedText { .art = SelectedText::Art::Text, .text = std::move(*umgesetzt) };
    }
    // An owner that hangs has nothing to give; one that answered, but with nothing that is text, holds
    // something else.
    if (leser.zu_spaet())
        return SelectedText {};
    return SelectedText { .art = SelectedText::Art::KeinText, .text = {} };
}

} // namespace quonda_ai_lib::platform::gtk
