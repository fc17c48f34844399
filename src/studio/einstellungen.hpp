// The Studio runtime's settings: where uv comes from, where the backend listens and how long to wait for it.
// Tests point them at 127.0.0.1 on free ports and shorten the limits.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quonda_ai_lib::studio {

struct StudioEinstellungen {
    // The uv project's repository; release archives lie below "/releases/download/{version}/".
    std::string uv_repository = "https://github.com/astral-sh/uv";
    // Where PyTorch comes from on a machine without an NVIDIA GPU (the CPU-only wheels).
    std::string torch_cpu_index = "https://download.pytorch.org/whl/cpu";
    // Present only when an NVIDIA driver is loaded.
    std::filesystem::path nvidia_marker = "/proc/driver/nvidia/version";

    std::string host = "127.0.0.1";
    std::uint16_t port = 8188;
    std::chrono::milliseconds verbindung_limit { 300 };
    // The job watcher's connection and its WebSocket upgrade together.
    std::chrono::milliseconds lauf_verbindung_limit { 10000 };
    int neustart_runden = 40;
    std::chrono::milliseconds neustart_pause { 250 };
    std::chrono::milliseconds probe_limit { 30000 };
};

// A copy of the current settings.
StudioEinstellungen studio_einstellungen();
void studio_einstellungen_setzen(StudioEinstellungen einstellungen);

// Whether this machine has an NVIDIA GPU with its driver loaded.
bool nvidia_vorhanden();

} // namespace quonda_ai_lib::studio
