// The application's compiled-in configuration: its identity, the windows it describes, the development
// server of the web interface and the default window icon. Nothing of it is read at run time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quonda_ai_lib::start {

// A window the application describes, in the framework's own terms. Sizes are logical pixels of the inner
// area (the web view).
struct WindowConfig {
    std::string_view label;
    // The page from the embedded assets.
    std::string_view url;
    std::string_view title;
    double width = 800;
    double height = 600;
    bool resizable = true;
    // Focused when it is first shown.
    bool focus = true;
    bool focusable = true;
    // Shown once built.
    bool visible = true;
    // The window and its web view draw no background of their own.
    bool transparent = false;
    // Title bar and frame.
    bool decorations = true;
    bool alwaysOnTop = false;
    bool visibleOnAllWorkspaces = false;
    // Native file drops reach the page as drag-and-drop events with their paths.
    bool dragDropEnabled = true;
};

struct Konfiguration {
    std::string_view productName = "Quonda.ai";
    std::string_view version = "0.40.0";
    std::string_view identifier = "ai.quonda.desktop";
    // The web interface's development server; pages come from it only in debug builds that ask for it.
    std::string_view devUrl = "http://localhost:1420/";
    // The window the application creates by itself at start.
    WindowConfig dancer;
};

Konfiguration konfiguration();

// The description of the window with this label, for windows built at run time as well as "dancer"; none
// for a label the application does not describe.
std::optional<WindowConfig> fenster(std::string_view label);

inline constexpr int fenstersymbol_seite = 32;
using Fenstersymbol = std::array<std::uint8_t, fenstersymbol_seite * fenstersymbol_seite * 4>;

// The default window icon: 32 by 32 pixels, RGBA, rows from the top.
Fenstersymbol const& fenstersymbol();

} // namespace quonda_ai_lib::start
