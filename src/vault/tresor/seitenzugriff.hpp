// What SQL may not do on a connection of the vault unless the vault itself runs it: attach or detach another
// file, touch the key (SQLCipher's key pragmas and its cipher settings), load an extension or write the schema
// table directly. The page's SQL is held to more: only the pragmas of an allow-list, and no VACUUM. The
// vault's own statements (the rewrite's ATTACH … KEY and export) run with it lifted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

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

    // While the returned value lives, statements are the page's: held to the pragma allow-list as well.
    class Seite {
    public:
        explicit Seite(Seitenzugriff& zugriff)
            : zugriff_(zugriff)
            , vorher_(zugriff.seite_)
        {
            zugriff_.seite_ = true;
        }
        ~Seite() { zugriff_.seite_ = vorher_; }
        Seite(Seite const&) = delete;
        Seite& operator=(Seite const&) = delete;

    private:
        Seitenzugriff& zugriff_;
        bool vorher_;
    };
    Seite fuer_seite() { return Seite(*this); }

    // Around one prepare on `db`: `beginnen` before it, `zulassen` after it with the statement (null when the
    // prepare failed or found no statement) and, after a failure, the text that failed. `zulassen` refuses
    // what the authorizer alone cannot tell: a direct write to the schema table (SQLite asks about the same
    // writes for CREATE and DROP, before it names the statement) and the page's VACUUM (which SQLite
    // authorizes only when it runs). False when the statement is refused.
    void beginnen();
    bool zulassen(sqlite3* db, sqlite3_stmt* anweisung, std::string_view text);

    // The error text of the statement of the last prepare, which failed or was not let through: the refusal in
    // words, naming what was tried and why the page may not, when it was refused, else SQLite's text as given.
    std::string fehler(std::string sqlite_text) const;

private:
    static int pruefen(void* selbst, int aktion, char const* a, char const* b, char const* schema, char const* ausloeser);

    // A refused operation, e.g. "PRAGMA rekey", and the reason for it (verweigert_texte.hpp).
    struct Verweigerung {
        std::string was;
        char const* grund;
    };

    bool frei_ = false;
    bool seite_ = false;
    std::optional<Verweigerung> verweigert_; // the refused operation of this prepare
    std::optional<std::string> schema_geschrieben_; // this prepare writes the schema table, e.g. "DELETE sqlite_master"
    bool schema_befehl_ = false; // this prepare is CREATE, DROP, ALTER, REINDEX or ANALYZE
};

} // namespace quonda_ai_lib::tresor
