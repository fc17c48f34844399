// A fresh SQLCipher database brought up to a schema version migration by migration.
#include "schema_db.hpp"

#include "shell/schema/migrationen.hpp"
#include "support/code_points.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <system_error>

namespace quonda_ai_lib::testing {

// Lets tests walk a database through its migrations and compare what is in it. `open` creates the
// folder and the connection and checks the library's abilities before handing out a `SchemaDb`;
// `migrate_to` then moves `version_` forward, and `rows` and `value` read results as text that
// `show` makes comparable. Statements that belong to the test report failures to GoogleTest, while
// opening and migrating return them to the caller.
std::string show(Row const& row)
{
    std::string line;
    for (Value const& value : row) {
        if (!line.empty())
            line += " | ";
        line += value ? code_points(*value) : "NULL";
    }
    return line;
}

// A moved-from folder has an empty path and deletes nothing, so the directory is removed once, by
// its last owner.
SchemaDb::Folder::~Folder()
{
    if (path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void SchemaDb::Close::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

SchemaDb::SchemaDb(Folder folder, std::unique_ptr<sqlite3, Close> db)
    : folder_(std::move(folder))
    , db_(std::move(db))
{
}

Result<SchemaDb> SchemaDb::open()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quonda-schema-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return fail("no temporary folder: " + std::generic_category().message(errno));
    // From here on the folder has an owner, so the failure returns below remove it again.
    Folder folder { std::filesystem::path(pattern) };

    sqlite3* raw = nullptr;
    int const opened = sqlite3_open_v2((folder.path / "profil.db").c_str(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes the handle before the result is checked, because SQLite usually hands one out even
    // when opening fails, and it must be closed. It is null when memory ran out, hence the
    // sqlite3_errstr branch below.
    std::unique_ptr<sqlite3, Close> db(raw);
    if (opened != SQLITE_OK)
        return fail(std::string("cannot open the database: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));

    // Double-quoted string literals are refused as the packaged library refuses them, so that a script
    // that relies on them fails here and not on a user's machine.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);

    SchemaDb schema_db(std::move(folder), std::move(db));
    if (schema_db.value("PRAGMA cipher_version").value_or("").empty())
        return fail("the SQLite library linked is not SQLCipher");
    // NB: foreign keys are a property of the connection and must be set outside any transaction.
    TRY(schema_db.try_exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = OFF;"));
    if (schema_db.value("PRAGMA foreign_keys") != "1")
        return fail("foreign keys cannot be switched on");
    return schema_db;
}

Result<void> SchemaDb::try_exec(std::string_view sql)
{
    // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
    std::string const text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string error = message ? message : sqlite3_errmsg(db_.get());
        sqlite3_free(message);
        return fail(std::move(error));
    }
    return {};
}

// Runs the versions above `version_` up to the target: from 3 to 5 it applies 4 and 5. The list
// must be in ascending order, since a lower number after a higher one is skipped.
Result<void> SchemaDb::migrate_to(std::int64_t version)
{
    for (schema::Migration const& migration : schema::migrationen()) {
        if (migration.version <= version_ || migration.version > version)
            continue;
        TRY(try_exec("BEGIN"));
        if (auto applied = try_exec(migration.sql); !applied) {
            (void)try_exec("ROLLBACK");
            return fail("migration " + std::to_string(migration.version) + " failed: " + applied.error());
        }
        TRY(try_exec("COMMIT"));
        // Moved on after the commit, so a later failure leaves it at the last migration that was
        // committed.
        version_ = migration.version;
    }
    // Also reached when the target lies below the current version: nothing is undone, and the call
    // fails. A target past the last migration fails too, but the ones applied stay.
    if (version_ != version)
        return fail("no migration up to version " + std::to_string(version));
    return {};
}

void SchemaDb::exec(std::string_view sql)
{
    if (auto done = try_exec(sql); !done)
        ADD_FAILURE() << sql << "\n  failed: " << done.error();
}

// Runs the first statement in `sql`; text after it is ignored, as no tail pointer is asked for.
std::vector<Row> SchemaDb::rows(std::string_view sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.data(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << "\n  failed: " << sqlite3_errmsg(db_.get());
        return {};
    }
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    std::vector<Row> result;
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        Row row;
        for (int column = 0; column < sqlite3_column_count(raw); ++column) {
            if (sqlite3_column_type(raw, column) == SQLITE_NULL) {
                row.push_back(std::nullopt);
                continue;
            }
            auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(raw, column));
            // Takes the byte count after the conversion to text, so it fits that text and embedded
            // NULs are kept.
            row.push_back(std::string(text, std::size_t(sqlite3_column_bytes(raw, column))));
        }
        result.push_back(std::move(row));
    }
    if (step != SQLITE_DONE)
        ADD_FAILURE() << sql << "\n  failed: " << sqlite3_errmsg(db_.get());
    return result;
}

Value SchemaDb::value(std::string_view sql)
{
    std::vector<Row> found = rows(sql);
    if (found.empty() || found.front().empty())
        return std::nullopt;
    return found.front().front();
}

} // namespace quonda_ai_lib::testing
