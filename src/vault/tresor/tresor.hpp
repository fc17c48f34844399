// `tresor::Tresor`, the vault's managed state: the schema migrations and the open pool of every loaded
// database, by database URL.
//
// Invariants:
//   1. The lock around `pools` is held for one lookup, one insertion or one removal, never while a statement
//      runs, a pool opens or closes, or a file is rewritten.
//   2. One file, one pool: every entry whose pool lies on the same file (by canonical path) holds the same
//      pool. URLs stay keys as given, byte for byte: "sqlite:quonda.db" and "sqlite:./quonda.db" are two
//      entries, and each must be loaded, but they share the pool of their file.
//   3. One load or switch of encryption at a time per file: `laden_sperren` holds a lock of its own for a
//      whole load (backup, migrations, registration) or switch, never the lock around `pools`.
#pragma once

#include "core/digest.hpp"
#include "core/result.hpp"
#include "shell/schema/migrationen.hpp"
#include "vault/tresor/pool.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::tresor {

// A migration as the migrator takes it.
struct Migration {
    std::int64_t version;
    std::string_view description;
    schema::MigrationKind kind;
    std::string_view sql;
    Sha384 checksum; // of the SQL text's bytes
    bool no_transaction;
};

class Tresor {
public:
    explicit Tresor(std::vector<schema::Migration> const& schema);

    std::vector<Migration> const& migrationen() const { return migrationen_; }

    // The time limits of the pools that the vault opens.
    PoolZeiten zeiten() const;
    void zeiten_setzen(PoolZeiten const& zeiten);

    // The pool registered under `url`, exactly as given.
    std::optional<Pool> nachschlagen(std::string_view url) const;

    // The registered pool on the file at `pfad`, under whatever URL it was loaded.
    std::optional<Pool> pool_der_datei(std::filesystem::path const& pfad) const;

    // Enters `pool` under `url`. An entry of the URL, and every entry of another URL on the same file, now
    // holds this pool; the handles they held are dropped, not closed.
    void registrieren(std::string const& url, Pool const& pool);

    // Removes the entry of `url` and every entry on the same file, and answers their pool for the caller to
    // close. None when the URL has no entry.
    std::optional<Pool> zurueckziehen(std::string_view url);

    // Removes every entry and answers each distinct pool once, for the caller to close (the end of the
    // application).
    std::vector<Pool> alle_zurueckziehen();

    // Waits until no other load of the file at `pfad` runs (under any URL) and holds it off until the lock
    // is released: two loads that overlapped would both write and prune the file's backups.
    std::unique_lock<std::mutex> laden_sperren(std::filesystem::path const& pfad);

private:
    std::vector<Migration> const migrationen_;
    mutable std::shared_mutex mutex_;
    std::map<std::string, Pool, std::less<>> pools_;
    PoolZeiten zeiten_;
    std::mutex ladesperren_mutex_;
    std::map<std::filesystem::path, std::unique_ptr<std::mutex>> ladesperren_; // by canonical file; never shrinks
};

// The pool of a loaded database, or "Datenbank nicht geöffnet: {url}".
Result<Pool> pool_von(Tresor const& tresor, std::string_view url);

} // namespace quonda_ai_lib::tresor
