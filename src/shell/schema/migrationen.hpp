// The schema of every profile database: the migrations in version order, each with its SQL script.
//
// A script is frozen once released: the migrator records a checksum of every script it applies and refuses a
// database whose recorded checksum no longer matches. Schema changes are always a new migration with the
// next version and a new file under sql/.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::schema {

enum class MigrationKind {
    Up, // no migration has a reverse script
};

struct Migration {
    std::int64_t version;
    std::string_view description;
    // The script's bytes as embedded at build time; one or more statements, no transaction control (the
    // migrator runs each script in a transaction of its own). A NUL byte follows the view.
    std::string_view sql;
    MigrationKind kind;
};

// Versions 1 to 44, strictly ascending, without gaps.
std::vector<Migration> migrationen();

} // namespace quonda_ai_lib::schema
