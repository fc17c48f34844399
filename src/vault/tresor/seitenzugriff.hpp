// What SQL may not do on a connection of the vault unless the vault itself runs it: attach or detach another
// file, or touch the key (SQLCipher's key pragmas and its cipher settings). The page's SQL is held to it; the
// vault's own statements (the rewrite's ATTACH … KEY and export) run with it lifted.
#pragma once

#include <optional>
#include <string>

struct sqlite3;

namespace quonda_ai_lib::tresor {

// SQLite's authorizer of one connection, installed once for the connection's life (installing it again
// would expire every cached statement). It decides when a statement is prepared.
class Seitenzugriff {
public:
    Seitenzugriff() = default;
    Seitenzugriff(Seitenzugriff const&) = delete;
    Seitenzugriff& operator=(Seitenzugriff const&) = delete;

    // Installs the authorizer on `db`; this object must outlive the connection.
    void einsetzen(sqlite3* db);

    // While the returned value lives, nothing is refused: for the vault's own statements only.
    class Frei {
    public:
        explicit Frei(Seitenzugriff& zugriff)
            : zugriff_(zugriff)
            , vorher_(zugriff.frei_)
        {
            zugriff_.frei_ = true;
        }
        ~Frei() { zugriff_.frei_ = vorher_; }
        Frei(Frei const&) = delete;
        Frei& operator=(Frei const&) = delete;

    private:
        Seitenzugriff& zugriff_;
        bool vorher_;
    };
    Frei freigeben() { return Frei(*this); }

    // The error text of a statement that did not prepare on `db`: the refusal in words when the authorizer
    // refused it, else SQLite's text as given.
    std::string fehler(sqlite3* db, std::string sqlite_text) const;

private:
    static int pruefen(void* selbst, int aktion, char const* a, char const* b, char const* schema, char const* ausloeser);

    bool frei_ = false;
    std::optional<std::string> verweigert_; // the last refused operation, e.g. "PRAGMA rekey"
};

} // namespace quonda_ai_lib::tresor
