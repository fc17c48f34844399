// The connection pool of one database file: a shared handle to up to `max` SQLCipher connections that
// callers borrow one at a time.
//
// Invariants (under the pool's mutex):
//   1. `anzahl` counts the connections that exist or are being opened: idle, borrowed, or promised to a
//      waiter. It never exceeds `max`, and it drops only after the connection's file handle is closed, so
//      `schliessen` returns when no connection of the pool is open any more.
//   2. While callers wait, no connection is idle and `anzahl == max`: a connection that comes back, or the
//      room left by one that was closed, goes to the first waiter (first come, first served).
//   3. After `schliessen` no acquisition succeeds; borrowed connections are closed as they come back.
//
// Transitions of one connection:
//   being opened  --Pool::holen (room left), or room handed to a waiter--> borrowed
//   borrowed      --PoolVerbindung destroyed--> idle, or straight to the first waiter, or closed (pool closed,
//                                               lifetime over, transaction not ending)
//   idle          --Pool::holen--> borrowed
//   idle          --reaper (idle or lifetime limit), Pool::schliessen, last handle dropped--> closed
#pragma once

#include "core/result.hpp"
#include "vault/tresor/pragma.hpp"
#include "vault/tresor/verbindung.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace quonda_ai_lib::tresor {

using namespace std::chrono_literals;

// The time limits of a pool; tests shorten them.
struct PoolZeiten {
    // How long `holen` waits for a free connection.
    std::chrono::milliseconds warten = 30s;
    // An idle connection is closed after this long without use.
    std::chrono::milliseconds leerlauf = 10min;
    // A connection is retired this long after it was opened.
    std::chrono::milliseconds lebensdauer = 30min;
};

class Pool;

// The name by which pools know their file: the absolute path with links and dots resolved as far as it exists.
std::filesystem::path kanonische_datei(std::filesystem::path const& pfad);

// A borrowed connection; going out of scope gives it back to its pool. Keeps the pool alive meanwhile.
class PoolVerbindung {
public:
    PoolVerbindung(PoolVerbindung&&) noexcept = default;
    PoolVerbindung& operator=(PoolVerbindung&&) = delete;
    ~PoolVerbindung();

    Verbindung& operator*() const { return *verbindung_; }
    Verbindung* operator->() const { return verbindung_.get(); }

private:
    friend class Pool;
    struct Kern;
    PoolVerbindung(std::shared_ptr<Kern> kern, std::unique_ptr<Verbindung> verbindung);

    std::shared_ptr<Kern> kern_;
    std::unique_ptr<Verbindung> verbindung_;
};

class Pool {
public:
    // Creates the pool and opens its first connection, which goes back to the pool idle. `max` is at least 1.
    static Result<Pool> erstellen(std::filesystem::path const& pfad, std::optional<Schluessel> const& schluessel,
        std::uint32_t max, PoolZeiten const& zeiten);

    // A connection, idle or newly opened, or after waiting in line up to `zeiten().warten`. Fails with the
    // time-out text, the closed text, or SQLite's text when a new connection does not open.
    Result<PoolVerbindung> holen() const;

    // Refuses every later acquisition (waiters fail at once), closes the idle connections and waits until
    // every borrowed one has come back and is closed. The caller must not hold a connection of this pool.
    void schliessen() const;

    std::filesystem::path const& pfad() const;
    // `kanonische_datei` of the path when the pool was created: one file, one name.
    std::filesystem::path const& datei() const;
    PoolZeiten const& zeiten() const;
    // The key every connection is opened with; none for a plain file. Another pool on the same file opens
    // with it (a switch of encryption reads the old file through a pool of its own).
    std::optional<Schluessel> const& schluessel() const;

    // For tests: connections open or being opened, and callers waiting in line.
    std::size_t offen() const;
    std::size_t wartend() const;

    // The same pool, not the same file.
    friend bool operator==(Pool const& a, Pool const& b) { return a.kern_ == b.kern_; }

private:
    using Kern = PoolVerbindung::Kern;
    explicit Pool(std::shared_ptr<Kern> kern);

    std::shared_ptr<Kern> kern_;
};

} // namespace quonda_ai_lib::tresor
