// Finding windows by process and looking at their pixels with Xlib.
#include "screen.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace quonda_bench {

namespace {

// A window that vanishes between the lookup and the grab raises BadWindow or BadMatch; it is simply not
// painted (yet).
int ignore_errors(Display*, XErrorEvent*)
{
    // Xlib ignores this value. What counts is that the handler returns at all, since the default
    // one ends the process; the failed call then reports its failure to its caller.
    return 0;
}

// Reads a property of 32-bit items, be they window ids or a pid. Empty when the window is gone, or
// the property is absent or of another format.
std::vector<unsigned long> cardinals(Display* display, Window window, char const* name)
{
    Atom const property = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length counts 32-bit units, so at most 4096 values are read. AnyPropertyType lets one
    // function serve both window lists and cardinals.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &type, &format, &count, &rest,
            &data)
            == Success
        && data != nullptr && format == 32) {
        // Xlib delivers format 32 as an array of C longs, 8 bytes each on 64-bit Linux, so a
        // uint32_t pointer would misread it.
        auto const* longs = reinterpret_cast<unsigned long const*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

} // namespace

std::optional<DisplayView> DisplayView::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::nullopt;
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(&ignore_errors);
    return DisplayView(display);
}

DisplayView::DisplayView(DisplayView&& other) noexcept
    : display_(other.display_)
{
    // Leaves the source without a connection, so that only one destructor closes it.
    other.display_ = nullptr;
}

DisplayView::~DisplayView()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

// Relies on the window manager to maintain _NET_CLIENT_LIST on the root window; without that list
// there is no result.
std::optional<unsigned long> DisplayView::window_of(pid_t pid)
{
    Window const root = DefaultRootWindow(display_);
    std::optional<unsigned long> best;
    unsigned long best_area = 0;
    for (auto window : cardinals(display_, root, "_NET_CLIENT_LIST")) {
        auto const owner = cardinals(display_, window, "_NET_WM_PID");
        if (owner.empty() || static_cast<pid_t>(owner.front()) != pid)
            continue;
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        if (attributes.width < 300 || attributes.height < 300)
            continue;
        auto const area = static_cast<unsigned long>(attributes.width) * static_cast<unsigned long>(attributes.height);
        // Of equally large windows, the first one listed wins.
        if (area > best_area) {
            best_area = area;
            best = window;
        }
    }
    return best;
}

bool DisplayView::painted(unsigned long window)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    // Only the part of the window that lies on the screen can be read.
    int x = 0;
    int y = 0;
    Window child = None;
    // x and y become the window's origin on the screen. A 940 wide window at x = -40 on a 1280
    // wide screen gives left = 40 and right = min(940, 1320) = 940.
    XTranslateCoordinates(display_, window, attributes.root, 0, 0, &x, &y, &child);
    int const left = std::max(0, -x);
    int const top = std::max(attributes.height / 10, -y);
    int const right = std::min(attributes.width, WidthOfScreen(attributes.screen) - x);
    int const bottom = std::min(attributes.height, HeightOfScreen(attributes.screen) - y);
    // Also catches a window wholly off the screen, whose negative extent would turn into a huge
    // unsigned size below.
    if (right - left < 16 || bottom - top < 16)
        return false;
    XImage* image = XGetImage(display_, window, left, top, static_cast<unsigned>(right - left),
        static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    XSync(display_, False);
    if (image == nullptr)
        return false;
    std::unordered_map<unsigned long, std::size_t> colours;
    std::size_t samples = 0;
    // Every fourth pixel in both directions, a sixteenth of the area, is enough to judge and keeps
    // polling cheap.
    for (int row = 0; row < image->height; row += 4) {
        for (int column = 0; column < image->width; column += 4) {
            ++colours[XGetPixel(image, column, row)];
            ++samples;
        }
    }
    XDestroyImage(image);
    std::size_t most = 0;
    for (auto const& [colour, count] : colours)
        most = std::max(most, count);
    // The one percent test in integers: of 52875 samples, 529 must differ (52900 >= 52875), while
    // 528 are too few.
    return (samples - most) * 100 >= samples;
}

void DisplayView::warp_pointer(unsigned long window, double fx, double fy)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display_, window, &attributes))
        return;
    // With `window` as destination, the coordinates count from its own corner: 0.5 and 0.25 of a
    // 940 × 1000 window give 470, 250.
    XWarpPointer(display_, None, window, 0, 0, 0, 0, static_cast<int>(attributes.width * fx),
        static_cast<int>(attributes.height * fy));
    // Sends the buffered request now; otherwise it could sit in the queue while the caller sleeps.
    XSync(display_, False);
}

void DisplayView::warp_pointer_away()
{
    Window const root = DefaultRootWindow(display_);
    XWindowAttributes attributes {};
    XGetWindowAttributes(display_, root, &attributes);
    // Coordinates start at 0, so the last pixel of a 1280 × 1024 screen is 1279, 1023.
    XWarpPointer(display_, None, root, 0, 0, 0, 0, attributes.width - 1, attributes.height - 1);
    XSync(display_, False);
}

} // namespace quonda_bench
