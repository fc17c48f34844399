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
//      in time; at most `max_verbindungen` connections are served at once, at most `max_pro_peer` of them
//      for one peer address. A peer's further connections wait, unread, for one of its own to end: one
//      address cannot take the slots of the others.
//   5. The token is never logged.
//
//   step                                   function
//   start / rebind / keep with new token   sync_start
//   accept, one thread per connection      annahme_schleife (server.cpp)
//   a peer's next waiting connection       naechste_verbindung (server.cpp)
//   read head, check, wait, answer         bedienen (server.cpp)
//   hand in the interface's answer         sync_antwort
//   stop taking requests                   sync_stop
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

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

    // One peer address: its connections being served, and those that wait for one of them to end.
    struct Gegenstelle {
        std::size_t aktiv = 0;
        std::deque<int> wartend;
    };

    // The connections being served, so that the end can close them and wait for their threads; and the peer
    // addresses with connections being served or waiting (a waiting one implies `max_pro_peer` served).
    std::mutex verbindungen_mutex;
    std::condition_variable verbindungen_signal;
    std::set<int> verbindungen;
    std::map<std::uint32_t, Gegenstelle> gegenstellen;
    std::atomic<bool> beendet = false;
};

Server& server(App& app);

// "{address}:{port}" to show for pairing, or an error text.
Result<std::string> sync_start(std::string token_neu, bool nur_kabel, App& app);
Result<void> sync_stop(App& app);
Result<void> sync_antwort(std::uint64_t id, std::string body, App& app);

} // namespace quonda_ai_lib::sync
