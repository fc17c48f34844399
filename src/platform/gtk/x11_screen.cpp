// XGetImage of the root window, turned into plain RGB rows.
#include "x11_screen.hpp"

#include <bit>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quonda_ai_lib::platform::gtk {

namespace {

// Copies the root window's pixels into a packed RGB buffer, three bytes per pixel, top row first.
// `capture` opens a connection, reads the window's size, fetches the image and converts it row by
// row, either by picking bytes directly from one common 32-bit layout or through `XGetPixel` and
// `kanal` for other layouts. The two deleters let unique_ptr release what was acquired on each way
// out; the image goes before the connection because it is declared after it.
struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroy {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The 8-bit value of one channel of a pixel, from its mask.
std::uint8_t kanal(unsigned long pixel, unsigned long maske)
{
    // An empty mask has no lowest set bit: the shift would be as wide as the type, which is
    // undefined, so such a channel reads as 0.
    if (maske == 0)
        return 0;
    // Stretches a channel to 0..255: mask 0xf800 gives shift 11 and `hoechster` 31, so a channel
    // value of 16 becomes 16 * 255 / 31 = 131.
    int const shift = std::countr_zero(maske);
    unsigned long const hoechster = maske >> shift;
    return std::uint8_t(((pixel & maske) >> shift) * 255 / hoechster);
}

} // namespace

std::expected<ScreenImage, ScreenError> X11Screen::capture()
{
    char const* name = display_ ? display_->c_str() : nullptr;
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(name));
    if (!display)
        return std::unexpected(ScreenError {
            ScreenError::Art::Unerreichbar, std::string("cannot open display ") + XDisplayName(name) });
    Display* d = display.get();
    Window const root = DefaultRootWindow(d);
    XWindowAttributes attribute {};
    if (XGetWindowAttributes(d, root, &attribute) == 0 || attribute.width <= 0 || attribute.height <= 0)
        return std::unexpected(ScreenError { ScreenError::Art::Fehlgeschlagen, "the root window has no size" });
    std::unique_ptr<XImage, ImageDestroy> bild(
        XGetImage(d, root, 0, 0, unsigned(attribute.width), unsigned(attribute.height), AllPlanes, ZPixmap));
    if (!bild)
        return std::unexpected(ScreenError { ScreenError::Art::Fehlgeschlagen, "XGetImage gave no picture" });

    ScreenImage out { .width = std::uint32_t(bild->width), .height = std::uint32_t(bild->height), .rgb = {} };
    out.rgb.resize(std::size_t(out.width) * out.height * 3);
    auto* ziel = out.rgb.data();
    // In this layout a pixel lies in memory as blue, green, red and one unused byte, so offsets 2,
    // 1, 0 give RGB without a call per pixel.
    bool const schnell = bild->bits_per_pixel == 32 && bild->byte_order == LSBFirst && bild->red_mask == 0xff0000
        && bild->green_mask == 0xff00 && bild->blue_mask == 0xff;
    for (int y = 0; y < bild->height; ++y) {
        if (schnell) {
            // Rows start `bytes_per_line` apart, which can be more than width * 4 because of
            // padding; `ziel` simply runs on, as the output has none.
            auto const* zeile = reinterpret_cast<std::uint8_t const*>(bild->data) + std::size_t(y) * bild->bytes_per_line;
            for (int x = 0; x < bild->width; ++x, ziel += 3) {
                ziel[0] = zeile[x * 4 + 2];
                ziel[1] = zeile[x * 4 + 1];
                ziel[2] = zeile[x * 4];
            }
            continue;
        }
        for (int x = 0; x < bild->width; ++x, ziel += 3) {
            unsigned long const pixel = XGetPixel(bild.get(), x, y);
            ziel[0] = kanal(pixel, bild->red_mask);
            ziel[1] = kanal(pixel, bild->green_mask);
            ziel[2] = kanal(pixel, bild->blue_mask);
        }
    }
    return out;
}

} // namespace quonda_ai_lib::platform::gtk
