// The phone sync server: `sync_start`, `sync_stop`, `sync_antwort` and the state they share with the accept
// loop and the connection threads.
//
// Invariants:
//   1. `token`, `bindung` (with the loop's thread) and `wartend` each have a mutex of their own; none is taken
//      while another is held, and none is held while a thread waits on the network or for an answer.
//   2. At most one accept loop runs; a start joins a loop that is ending before it binds anew, so a quick
//      stop and start never finds the port taken by our own old listener.
//   3. Request numbers come from one counter and are never reused; an answer for a number that no longer
//      waits is dropped.
//   4. Writes never raise SIGPIPE; every read, every write and the whole request (head and body) are bounded
//      in time; a head must be complete `kopf_zeit` after the accept, and a body keeps up `body_mindestrate`.
//   5. At most `max_verbindungen` connections are served at once, at most `max_pro_peer` of them for one
//      peer address. A peer's further connections wait, unread, for one of its own to end: one address cannot
//      take the slots of the others. A waiting connection whose head is already complete goes first.
//   6. Slow peers cannot starve real ones: when all slots are taken and another connection waits (in the
//      listen queue, or behind its own peer's cap with its head complete in its buffer), the oldest connection
//      still reading its head, served for at least `schonzeit` and without a complete head in its buffer, is
//      shut down to make room. A connection past its head is never cut for room. A peer's full waiting queue
//      drops its longest waiting incomplete head before it refuses a new connection.
//   7. Every connection thread is tracked in `faeden`; the accept loop joins those that have ended, and the
//      end joins all of them. Only the thread serving a connection closes its socket (others shut it down),
//      so a number is never reused while someone else may still act on it.
//   8. The token is never logged.
//
//   step                                   function
//   start / rebind / keep with new token   sync_start
//   accept, one thread per connection      annahme_schleife (server.cpp)
//   a peer's next waiting connection       naechste_verbindung (server.cpp)
//   close a slow head to make room         verdraengen (server.cpp)
//   join the threads that have ended       faeden_ernten (server.cpp)
//   read head, check, wait, answer         bedienen (server.cpp)
//   hand in the interface's answer         sync_antwort
//   stop taking requests                   sync_stop
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quonda_ai_lib::sync {

// One waiting request's channel: the first answer sent into it is the one taken.
struct Kanal {
    std::mutex mutex;
    std::condition_variable signal;
    std::optional<std::string> antwort;
    bool abgebrochen = false;
};

// Managed state of the application handle, created on first use. Its end stops the loop and waits for every
// connection thread.
class Server {
public:
    Server() = default;
    ~Server();
    Server(Server const&) = delete;
    Server& operator=(Server const&) = delete;

    std::mutex token_mutex;
    std::string token;

    std::mutex bindung_mutex;
    std::string bindung;
    std::uint16_t gebundener_port = 0;
    std::thread schleife;

    std::mutex wartend_mutex;
    std::map<std::uint64_t, std::shared_ptr<Kanal>> wartend;

    std::atomic<std::uint64_t> naechste = 0;
    std::atomic<bool> laeuft = false;

    using Uhr = std::chrono::steady_clock;

    // A connection being served: its peer, when it was accepted and when its service began (later than the
    // accept for one that waited behind its peer's cap), whether its head is complete, whether it was shut
    // down to make room.
    struct Verbindung {
        std::uint32_t peer = 0;
        Uhr::time_point angenommen;
        Uhr::time_point bedient_seit;
        bool kopf_fertig = false;
        bool verdraengt = false;
    };

    // A connection that waits, unread, for one of its peer's own to end.
    struct Wartend {
        int fd = -1;
        Uhr::time_point angenommen;
    };

    // One peer address: its connections being served, and those that wait for one of them to end.
    struct Gegenstelle {
        std::size_t aktiv = 0;
        std::deque<Wartend> wartend;
    };

    // The connections being served (by socket), so that the end can close them; the peer addresses with
    // connections being served or waiting (a waiting one implies `max_pro_peer` served); the connection
    // threads by number, and the numbers of those that have ended and wait to be joined.
    std::mutex verbindungen_mutex;
    std::condition_variable verbindungen_signal;
    std::map<int, Verbindung> verbindungen;
    std::map<std::uint32_t, Gegenstelle> gegenstellen;
    std::map<std::uint64_t, std::thread> faeden;
    std::vector<std::uint64_t> beendete_faeden;
    std::uint64_t naechster_faden = 0;
    std::atomic<bool> beendet = false;
};

Server& server(App& app);

// "{address}:{port}" to show for pairing, or an error text.
Result<std::string> sync_start(std::string token_neu, bool nur_kabel, App& app);
Result<void> sync_stop(App& app);
Result<void> sync_antwort(std::uint64_t id, std::string body, App& app);

} // namespace quonda_ai_lib::sync
