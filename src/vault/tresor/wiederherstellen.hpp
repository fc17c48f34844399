// `tresor_wiederherstellen`: a lost keychain entry put back from the recovery key the user wrote down, once
// the key has proved that it opens the database.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "vault/tresor/tresor.hpp"

#include <string>

namespace quonda_ai_lib::tresor {

// Reads `text` as a recovery key, opens the database of `db` with it on a trial pool of one connection, and
// stores it for `db` in place of any key before. Touches neither the marker nor the vault's map: the next
// `sql_laden` finds the key. Fails with "Das sieht nicht nach einem Wiederherstellungsschlüssel aus …",
// "Dieser Schlüssel öffnet die Datenbank nicht." or the keychain's texts, storing nothing. Holds the file's
// load lock, so that no load or switch of the same file runs meanwhile.
Result<void> tresor_wiederherstellen(std::string const& db, std::string const& text, App& app, Tresor& tresor);

} // namespace quonda_ai_lib::tresor
