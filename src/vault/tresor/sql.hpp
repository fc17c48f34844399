// `sql_execute` and `sql_select`: the page's own SQL text run on the pool of a loaded database, its JSON
// values bound to the parameters (`binden`) and the rows turned back into JSON (`als_json`).
//
// Parameters of one statement, in SQLite's numbering:
//   ?N, $N (N a decimal number)   value N of the list, counted from the list's start in every statement
//   ?                             the next value; the count runs on across the statements of the text
//   $name, :name, @name           refused with the SQL layer's message
//   $0                            names no value: NULL
// The slots that SQLite leaves unnamed below a "?N" that jumps ahead ("?3" alone has three) are no
// parameters: they take no value and do not advance the count of bare "?".
// A parameter past the end of the list stops the binding of its statement: it and every later parameter of
// that statement stay NULL. Surplus values are ignored.
//
// The page's SQL may not attach or detach a file or touch the key: the connection's authorizer
// (seitenzugriff.hpp) refuses the statement when it is prepared, with "Diese SQL-Anweisung ist nicht erlaubt: …"
// and the reason (verweigert_texte.hpp).
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "vault/tresor/tresor.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace quonda_ai_lib::tresor {

// The answer of `sql_execute`.
struct SqlErgebnis {
    // Rows changed by the text's INSERT, UPDATE and DELETE statements, each row once (not those of triggers).
    std::uint64_t rowsAffected = 0;
    // The connection's last inserted row id after the last statement.
    std::int64_t lastInsertId = 0;
};

// {"rowsAffected": …, "lastInsertId": …} in field order.
void to_json(ordered_json& out, SqlErgebnis const& ergebnis);

// Binds `werte` to the parameters of `anweisung`. `fragezeichen` counts the bare "?" taken so far in the
// text. Numbers are bound as REAL, texts as TEXT, true and false as their text, arrays and objects as compact
// JSON text with sorted keys, null as NULL. Fails only for parameter names it does not support.
Result<void> binden(sqlite3_stmt* anweisung, std::span<json const> werte, std::size_t& fragezeichen);

// The value of column `spalte` of the current row by its storage class: INTEGER and REAL as numbers (NaN
// and infinities as null), TEXT as a string (null when it is not UTF-8), BLOB as an array of byte values,
// NULL as null.
ordered_json als_json(sqlite3_stmt* zeile, int spalte);

// Runs the statements of `query` in order, discarding rows. Errors are SQLite's texts; the statements before
// a failing one have run. A full disk (SQLITE_FULL, or ENOSPC or EDQUOT beneath an input/output error) answers
// "Der Speicherplatz ist voll: die Änderung wurde nicht gespeichert."; `sql_select` names "die Abfrage".
Result<SqlErgebnis> sql_execute(std::string const& db, std::string const& query, std::vector<json> const& values,
    Tresor& tresor);

// Runs the statements of `query` in order and answers the rows of all of them, one object per row with a
// member per column name (a repeated name keeps its first position and takes the last value).
Result<ordered_json> sql_select(std::string const& db, std::string const& query, std::vector<json> const& values,
    Tresor& tresor);

} // namespace quonda_ai_lib::tresor
