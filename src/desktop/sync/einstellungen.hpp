// The phone sync server's settings: its port, size limits, time limits and connection caps. One process-wide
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
    // Head and body together, from the first read on: a peer that trickles its request in byte by byte is
    // closed without an answer once this has passed.
    std::chrono::milliseconds anfrage_zeit { 120000 };
    // The whole head, counted from the accept (a peer's connection that waits for a slot counts too): a phone
    // sends its head in one piece right after connecting, so 10 s leaves room for a poor link and no more.
    std::chrono::milliseconds kopf_zeit { 10000 };
    // The body's least rate in bytes per second, averaged over the time since the head was complete, after
    // `body_anlauf`: a body that falls behind is closed without an answer. 0 checks no rate.
    std::uint64_t body_mindestrate = 1024;
    std::chrono::milliseconds body_anlauf { 5000 };
    // A connection still reading its head may give up its slot to a newer one once it has been served this
    // long: enough for a phone's head that is already under way, short enough that slow peers rotate.
    std::chrono::milliseconds schonzeit { 500 };
    // The whole answer's write; a peer that does not take it within this time is closed.
    std::chrono::milliseconds sende_zeit { 15000 };
    std::size_t lese_block = 8192;
    std::size_t kopf_grenze = 16384;
    std::uint64_t body_grenze = 33554432;
    // How long a request waits for the interface's answer.
    std::chrono::milliseconds antwort_zeit { 40000 };
    // Connections served at once; further peers wait in the listen queue until one ends, or until the oldest
    // connection still reading its head (past its `schonzeit`) is closed to make room.
    std::size_t max_verbindungen = 64;
    // Connections of one peer address served at once; its further connections wait, up to
    // `max_wartend_pro_peer` of them, until one of its own ends or is closed to make room. Beyond that they
    // are closed at once.
    std::size_t max_pro_peer = 8;
    std::size_t max_wartend_pro_peer = 64;

    // The kernel's view of the network interfaces: one entry per interface, whose `device` link leads to the
    // device it sits on.
    std::filesystem::path netz_geraete = "/sys/class/net";
    // The search for the tethering address; none asks the machine's interfaces (tests put their own in).
    std::function<std::optional<std::string>()> kabel_suche;
};

SyncEinstellungen einstellungen();
void einstellungen_setzen(SyncEinstellungen neu);

} // namespace quonda_ai_lib::sync
