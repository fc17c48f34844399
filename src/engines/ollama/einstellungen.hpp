// Where and how patiently the native side talks to Ollama: port, probes, time limits and download addresses.
// One process-wide value, read afresh by every operation, so tests can point it at 127.0.0.1 and shorten it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quonda_ai_lib {

struct OllamaEinstellungen {
    // The server is always reached on 127.0.0.1 at this port.
    std::uint16_t port = 11434;
    // A port probe counts as answered when its connection opens within this time.
    std::chrono::milliseconds probe_zeit { 400 };

    // After "serve": how often the port is probed and how long to pause after each probe that fails.
    int start_proben = 40;
    std::chrono::milliseconds start_pause { 500 };
    // Before an update: how long to wait for an ended server to leave the port.
    int ende_proben = 20;
    std::chrono::milliseconds ende_pause { 250 };

    // A pull whose stream brings nothing for this long has stalled: it fails and its stream is closed.
    std::chrono::seconds pull_stillstand { 60 };

    // The whole of each unload request, body included.
    std::chrono::milliseconds entladen_zeit { 5000 };
    // A "--version" run that takes longer is killed and counts as no version.
    std::chrono::milliseconds fassung_zeit { 10000 };

    // The release archive for this machine and the SHA-256 list published with the same release.
    std::string archiv_url;
    std::string pruefsummen_url;
    // Downloads over https only; tests serving the archive from 127.0.0.1 turn it off. Time limits and
    // redirects are the download core's.
    bool nur_https = true;

    // Installations outside the application's own copy, after the search path: checked in this order.
    std::vector<std::filesystem::path> feste_orte = { "/usr/local/bin/ollama", "/usr/bin/ollama" };
    // The search path for "ollama"; none reads PATH from the environment at each search.
    std::optional<std::string> suchpfad;

    OllamaEinstellungen();
};

OllamaEinstellungen ollama_einstellungen();
void ollama_einstellungen_setzen(OllamaEinstellungen einstellungen);

// "http://127.0.0.1:{port}"
std::string ollama_basis_url(OllamaEinstellungen const& einstellungen);

} // namespace quonda_ai_lib
