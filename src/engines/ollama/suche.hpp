// Finding the Ollama server executable: the candidates, their versions, the remembered choice, and whether a
// server answers on the port.
//
// The choice is cached process-wide in one of three states: unknown (not searched since start or since the
// last reset), none (searched, nothing found) and a path. A path stays until it vanishes from the disk; none
// stays until a reset. The cache's mutex is held for a whole search, version probes included.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quonda_ai_lib {

// major.minor.patch, compared in that order.
struct Fassung {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;

    auto operator<=>(Fassung const&) const = default;
    std::string text() const;
};

// The folder "ollama" in the application data folder; it is not created.
Result<std::filesystem::path> ollama_dir(App& app);

// The application's own copy, the unpacked release, and its server executable inside it.
std::filesystem::path eigene_kopie(std::filesystem::path const& ollama_ordner);
std::filesystem::path eigene_programmdatei(std::filesystem::path const& ollama_ordner);

// Whether a connection to the Ollama port on 127.0.0.1 opens within the probe time. Nothing is sent.
bool ollama_running();

// The version an executable prints for "--version", or none.
std::optional<Fassung> ollama_fassung(std::filesystem::path const& programm);

// The chosen server executable: the cached one while it exists, else the result of a new search.
std::optional<std::filesystem::path> ollama_binary(App& app);

// Forgets the choice, so that the next `ollama_binary` searches the disk again.
void ollama_wahl_zuruecksetzen();

} // namespace quonda_ai_lib
