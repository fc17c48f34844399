// The generated application context: the configuration, the embedded asset table and the permission table,
// put together once at start on a thread of its own with a large stack.
#pragma once

#include "core/result.hpp"
#include "shell/bridge/acl.hpp"
#include "shell/start/konfiguration.hpp"

#include <cstddef>
#include <expected>
#include <string>
#include <span>

namespace quonda_ai_lib::start {

struct Kontext {
    Konfiguration konfiguration;
    // How many files the embedded asset table holds.
    std::size_t assets = 0;
    std::span<acl::Entry const> berechtigungen;
};

// Builds the context on the calling thread. Fails when the asset table lacks one of the two pages.
Result<Kontext> kontext_erzeugen();

inline constexpr std::size_t kontext_stapel = 8 * 1024 * 1024;

// Where building the context went wrong: the thread could not be made, or the context itself failed.
struct KontextFehler {
    enum class Art { Thread, Erzeugung } art;
    std::string text;
};

// Runs `kontext_erzeugen` on a thread of its own with a stack of `kontext_stapel` bytes and waits for it.
std::expected<Kontext, KontextFehler> kontext_auf_eigenem_thread();

} // namespace quonda_ai_lib::start
