// The benchmark's view of the X display: the top-level window a process shows, and whether that window
// shows a painted page yet. Both applications are judged by the same pixels, so neither needs to report
// its own first paint.
#pragma once

#include <sys/types.h>

#include <optional>

typedef struct _XDisplay Display;

namespace quonda_bench {

class DisplayView {
public:
    // Opens $DISPLAY; none without one.
    static std::optional<DisplayView> open();
    ~DisplayView();
    DisplayView(DisplayView&& other) noexcept;
    DisplayView(DisplayView const&) = delete;
    DisplayView& operator=(DisplayView const&) = delete;
    DisplayView& operator=(DisplayView&&) = delete;

    // The largest viewable client window (at least 300 × 300, so not a tray icon) whose _NET_WM_PID is `pid`.
    std::optional<unsigned long> window_of(pid_t pid);

    // Whether the window shows more than a blank surface: below its top tenth (where a browser may draw a
    // title bar of its own), at least one sampled pixel in a hundred differs from the most common colour.
    bool painted(unsigned long window);

    // Moves the pointer to the point at `fx`, `fy` (fractions of its width and height) of `window`.
    void warp_pointer(unsigned long window, double fx, double fy);
    // Moves the pointer to the screen's bottom right corner, off any window of a benchmarked side.
    void warp_pointer_away();

private:
    explicit DisplayView(Display* display)
        : display_(display)
    {
    }
    Display* display_;
};

} // namespace quonda_bench
