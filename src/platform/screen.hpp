// A picture of the whole screen, as the desktop shows it at this moment.
#pragma once

#include "core/result.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace quonda_ai_lib::platform {

// 8-bit red, green and blue for each pixel, rows from top to bottom without padding.
struct ScreenImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;
};

struct ScreenError {
    enum class Art {
        Unerreichbar, // the desktop could not be reached at all
        Fehlgeschlagen, // it was reached, but did not hand out its picture
    };
    Art art = Art::Unerreichbar;
    std::string message;
};

class Screen {
public:
    virtual ~Screen() = default;
    // Blocks while the picture is read; never call it on the main thread.
    virtual std::expected<ScreenImage, ScreenError> capture() = 0;
};

// For platforms without a screen to read.
class UnavailableScreen final : public Screen {
public:
    std::expected<ScreenImage, ScreenError> capture() override
    {
        return std::unexpected(ScreenError { ScreenError::Art::Unerreichbar, "no screen is available" });
    }
};

} // namespace quonda_ai_lib::platform
