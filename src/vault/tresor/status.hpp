// The two commands through which the page asks whether a database is encrypted and prepares its encryption.
//
// States of one database URL as `tresor_status` reports them:
//
//   verschluesselt  schluessel_da  state
//   false           false          plain, nothing prepared
//   false           true           plain with a stored key: prepared, or a switch that failed before the marker
//   true            true           encrypted, can be opened
//   true            false          encrypted, keychain entry lost: restored with the recovery key
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <string>

namespace quonda_ai_lib::tresor {

struct TresorStatus {
    bool verschluesselt = false;
    bool schluessel_da = false;

    bool operator==(TresorStatus const&) const = default;
};

// {"verschluesselt": ..., "schluessel_da": ...} in field order.
void to_json(ordered_json& out, TresorStatus const& status);

// The marker's answer and whether the keychain holds a valid key for `db`. Fails only with the path's text;
// the database need not be open, nor its file exist.
Result<TresorStatus> tresor_status(std::string const& db, App& app);

// Draws a new key, stores it for `db` in place of any key before, and answers its recovery key. The database
// is not touched. Refuses a database that is marked encrypted, and one whose file is plainly encrypted though
// its marker is missing: a new key would replace the only key of that file.
Result<std::string> tresor_vorbereiten(std::string const& db, App& app);

} // namespace quonda_ai_lib::tresor
