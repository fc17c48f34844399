// `SchemaDb`: a fresh SQLCipher database in a temporary folder that tests bring up to a chosen schema version,
// one migration per transaction with foreign keys on, so that they can stop half-way, add a user's data and go
// on. It stands in for the migrator and keeps no record of the versions inside the database.
#pragma once

#include "core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace quonda_ai_lib::testing {

// One column value as text; NULL is nullopt.
using Value = std::optional<std::string>;
using Row = std::vector<Value>;

// A row as one line for comparisons: values as code points (see code_points.hpp), NULL as NULL, " | " between.
std::string show(Row const& row);

class SchemaDb {
public:
    // Refuses a library without SQLCipher (empty `PRAGMA cipher_version`).
    static Result<SchemaDb> open();

    SchemaDb(SchemaDb&&) noexcept = default;
    SchemaDb& operator=(SchemaDb&&) noexcept = default;
    ~SchemaDb() = default;

    // Applies the migrations after the current version up to `version`, each in a transaction of its own.
    // A failing migration is rolled back and leaves the version at the one before it.
    Result<void> migrate_to(std::int64_t version);
    std::int64_t version() const { return version_; }

    // Runs statements; `exec` fails the test when they fail, `try_exec` answers the error.
    void exec(std::string_view sql);
    Result<void> try_exec(std::string_view sql);
    // The rows of one query as text; a failure fails the test and answers no rows.
    std::vector<Row> rows(std::string_view sql);
    // The first column of the first row; nullopt also when there is no row.
    Value value(std::string_view sql);

    sqlite3* handle() { return db_.get(); }

private:
    struct Folder {
        std::filesystem::path path;
        explicit Folder(std::filesystem::path p) : path(std::move(p)) { }
        Folder(Folder&& other) noexcept : path(std::exchange(other.path, {})) { }
        Folder& operator=(Folder&& other) noexcept
        {
            std::swap(path, other.path);
            return *this;
        }
        ~Folder();
    };
    struct Close {
        void operator()(sqlite3* db) const;
    };

    SchemaDb(Folder folder, std::unique_ptr<sqlite3, Close> db);

    Folder folder_; // declared first: the connection closes before the folder goes
    std::unique_ptr<sqlite3, Close> db_;
    std::int64_t version_ = 0;
};

} // namespace quonda_ai_lib::testing
