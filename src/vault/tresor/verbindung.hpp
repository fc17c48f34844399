// One SQLCipher connection of a pool: opening with its pragmas, running a script, and the cache of prepared
// statements that the connection keeps for the SQL texts it runs again.
#pragma once

#include "core/result.hpp"
#include "vault/tresor/pragma.hpp"
#include "vault/tresor/seitenzugriff.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quonda_ai_lib::tresor {

class Anweisungen;

class Verbindung {
public:
    // How many SQL texts keep their prepared statements.
    static constexpr std::size_t cache_groesse = 100;
    // How long a statement retries while another connection holds the file locked.
    static constexpr std::chrono::milliseconds besetzt_warten { 5000 };

    // Opens (and creates) the file for reading and writing, then runs "PRAGMA key = …; " when a key is given
    // and "PRAGMA foreign_keys = ON; " before anything else; a keyed connection also keeps temporary data in
    // memory only. Refuses a library that is not SQLCipher. From then on the connection refuses to attach,
    // detach or touch the key (`zugriff`). Errors are SQLite's texts.
    static Result<std::unique_ptr<Verbindung>> oeffnen(std::filesystem::path const& pfad,
        std::optional<Schluessel> const& schluessel);

    ~Verbindung();
    Verbindung(Verbindung const&) = delete;
    Verbindung& operator=(Verbindung const&) = delete;

    sqlite3* roh() const { return db_; }

    // What statements prepared on this connection may do; the vault lifts it for its own statements.
    Seitenzugriff& zugriff() { return zugriff_; }

    // Runs every statement of `sql` in order, discarding rows; the first failure ends it with SQLite's text.
    Result<void> skript(std::string_view sql);

    // The statements of `sql`, taken from the cache or prepared as they are reached. The result must not
    // outlive the connection's loan from its pool.
    Anweisungen vorbereiten(std::string_view sql);

    // Called by the pool when the connection comes back: resets what a caller left behind (an open
    // transaction is rolled back). False when the connection should be closed instead of kept.
    bool aufraeumen();

    std::chrono::steady_clock::time_point erstellt() const { return erstellt_; }
    std::chrono::steady_clock::time_point zuletzt() const { return zuletzt_; }
    void benutzt() { zuletzt_ = std::chrono::steady_clock::now(); }

    // For tests: the number of SQL texts in the cache.
    std::size_t im_cache() const { return cache_.size(); }

private:
    friend class Anweisungen;

    // The prepared statements of one SQL text; `rest` is where its unprepared part begins.
    struct Eintrag {
        std::string text;
        std::vector<sqlite3_stmt*> anweisungen;
        std::size_t rest = 0;
        bool ausgeliehen = false;
    };
    using Liste = std::list<Eintrag>;

    explicit Verbindung(sqlite3* db);
    void zurueckgeben(Liste::iterator eintrag);
    void kuerzen();
    static void freigeben(Eintrag& eintrag);

    sqlite3* db_;
    Seitenzugriff zugriff_;
    std::chrono::steady_clock::time_point erstellt_;
    std::chrono::steady_clock::time_point zuletzt_;
    Liste cache_; // most recently used first
    std::unordered_map<std::string_view, Liste::iterator> index_; // views into the entries' texts
};

// The statements of one SQL text on one connection, borrowed from its cache. Statement `i` is prepared only
// when it is asked for, after the statements before it have run (a text may create a table and then use it).
// Giving it back resets every statement and clears its bindings.
class Anweisungen {
public:
    Anweisungen(Anweisungen&& other) noexcept;
    Anweisungen& operator=(Anweisungen&&) = delete;
    ~Anweisungen();

    // Statement `index` (from 0), or null past the last one; a statement that does not prepare fails with
    // SQLite's text, one the connection's `zugriff` refuses with the refusal in words.
    Result<sqlite3_stmt*> anweisung(std::size_t index);

private:
    friend class Verbindung;
    Anweisungen(Verbindung& verbindung, Verbindung::Liste::iterator eintrag);
    // A text that is borrowed already gets an entry of its own, freed when it is given back.
    Anweisungen(Verbindung& verbindung, std::unique_ptr<Verbindung::Eintrag> eigener);

    Verbindung::Eintrag& eintrag() { return eigener_ ? *eigener_ : *eintrag_; }

    Verbindung* verbindung_;
    Verbindung::Liste::iterator eintrag_;
    std::unique_ptr<Verbindung::Eintrag> eigener_;
};

} // namespace quonda_ai_lib::tresor
