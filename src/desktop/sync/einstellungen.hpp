// The phone sync server's settings: its port, size limits, time limits and connection cap. One process-wide
// value, read afresh by every start and every connection, so tests can use a free port and small limits.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quonda_ai_lib::sync {

struct SyncEinstellungen {
    std::uint16_t port = 47821;
    // How long the accept loop waits for a connection before it looks at its run flag again.
    std::chrono::milliseconds annahme_takt { 120 };
    // Every single read of a connection; a peer silent for longer is closed without an answer.
    std::chrono::milliseconds lese_zeit { 15000 };
    // The whole answer's write; a peer that does not take it within this time is closed.
    std::chrono::milliseconds sende_zeit { 15000 };
    std::size_t lese_block = 8192;
    std::size_t kopf_grenze = 16384;
    std::uint64_t body_grenze = 33554432;
    // How long a request waits for the interface's answer.
    std::chrono::milliseconds antwort_zeit { 40000 };
    // Connections served at once; further peers wait in the listen queue until one ends.
    std::size_t max_verbindungen = 64;

    // The routing table that names the interface of the default route.
    std::filesystem::path route_datei = "/proc/net/route";
    // The search for the tethering address; none asks the machine's interfaces (tests put their own in).
    std::function<std::optional<std::string>()> kabel_suche;
};

SyncEinstellungen einstellungen();
void einstellungen_setzen(SyncEinstellungen neu);

} // namespace quonda_ai_lib::sync
