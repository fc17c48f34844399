// A headless screen: the picture (or the failure) the test gives, and how often it was read.
#pragma once

#include "platform/screen.hpp"

#include <mutex>

namespace quonda_ai_lib::platform::headless {

class HeadlessScreen final : public Screen {
public:
    // At first a black screen of 1920 by 1080 pixels.
    HeadlessScreen();

    std::expected<ScreenImage, ScreenError> capture() override;

    void set(ScreenImage bild);
    void make_fail(ScreenError fehler);
    int captures() const;

private:
    mutable std::mutex mutex_;
    std::expected<ScreenImage, ScreenError> bild_;
    int captures_ = 0;
};

} // namespace quonda_ai_lib::platform::headless
