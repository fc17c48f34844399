// What the page's own SQL may not do on a connection of the vault: attach or detach another file, or touch
// the key (SQLCipher's key pragmas and its cipher settings). The vault's own statements (the rewrite's
// ATTACH … KEY, the key pragma of a new connection) run outside and are not affected.
#pragma once

#include <optional>
#include <string>

struct sqlite3;

namespace quonda_ai_lib::tresor {

// Installs SQLite's authorizer on `db` for as long as it lives; statements prepared meanwhile that attach,
// detach or name a key pragma fail to prepare.
class Seitenzugriff {
public:
    explicit Seitenzugriff(sqlite3* db);
    ~Seitenzugriff();
    Seitenzugriff(Seitenzugriff const&) = delete;
    Seitenzugriff& operator=(Seitenzugriff const&) = delete;

    // The error text of a statement that did not prepare: the refusal in words when the authorizer refused
    // it, else SQLite's text as given.
    std::string fehler(std::string sqlite_text) const;

private:
    static int pruefen(void* selbst, int aktion, char const* a, char const* b, char const* schema, char const* ausloeser);

    sqlite3* db_;
    std::optional<std::string> verweigert_; // the last refused operation, e.g. "PRAGMA rekey"
};

} // namespace quonda_ai_lib::tresor
