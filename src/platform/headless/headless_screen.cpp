// The headless screen.
#include "headless_screen.hpp"

namespace quonda_ai_lib::platform::headless {

// Holds either a picture or an error in one field, which the setters replace and each capture
// copies out under the lock.
HeadlessScreen::HeadlessScreen()
    : bild_(ScreenImage { .width = 1920, .height = 1080, .rgb = std::vector<std::uint8_t>(1920 * 1080 * 3) })
{
}

std::expected<ScreenImage, ScreenError> HeadlessScreen::capture()
{
    std::lock_guard lock(mutex_);
    // Counted before the result is known, so failed captures count as well.
    ++captures_;
    return bild_;
}

void HeadlessScreen::set(ScreenImage bild)
{
    std::lock_guard lock(mutex_);
    bild_ = std::move(bild);
}

void HeadlessScreen::make_fail(ScreenError fehler)
{
    std::lock_guard lock(mutex_);
    bild_ = std::unexpected(std::move(fehler));
}

int HeadlessScreen::captures() const
{
    std::lock_guard lock(mutex_);
    return captures_;
}

} // namespace quonda_ai_lib::platform::headless
