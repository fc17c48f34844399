// `sql_select` of 10,000 rows × 8 columns through the command path (bridge, worker, pool, cached statement,
// rows to JSON), against a plain prepare/step/column loop that reads the same rows of the same file into
// memory. Both run in every iteration; the counter "ratio" is command path time / plain loop time.
#include "command_table.hpp"
#include "platform/headless/headless_platform.hpp"
#include "shell/bridge/bridge.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <variant>
#include <vector>

using namespace quonda_ai_lib;

namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

// Times one query along two paths over the same database file: the sql_select command, and a bare
// SQLite loop on a separate connection. Umgebung sets up an application in a temporary home, and
// its aufruf turns the bridge's callback into a blocking call. The table must be filled through
// the commands before the direct connection opens, because that open does not create the file.
// Each iteration runs both paths one after the other and adds up their times separately for the
// counters.
constexpr int zeilen = 10'000;
constexpr char const* url = "sqlite:bench.db";
constexpr char const* abfrage = "SELECT id, parent_id, label, type, position, gewicht, favorite, created_at FROM knoten";

struct Umgebung {
    fs::path home;
    platform::headless::HeadlessPlatform platform;
    std::unique_ptr<App> app;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<Bridge> bridge;

    Umgebung()
    {
        // mkdtemp replaces the six X characters in place, so the string must be writable and holds
        // the real directory name afterwards.
        std::string muster = (fs::temp_directory_path() / "quonda-bench-XXXXXX").string();
        if (::mkdtemp(muster.data()) == nullptr)
            std::abort();
        home = muster;
        // Only HOME gets an answer, and other variables read as unset, so the caller's environment
        // does not steer the paths. The lambda reads home, which therefore has to be assigned
        // first.
        app = std::make_unique<App>(Paths::from_environment([this](char const* name) -> std::optional<std::string> {
            if (std::string_view(name) == "HOME")
                return home.string();
            return std::nullopt;
        }),
            platform);
        manage_state(*app);
        dispatcher = std::make_unique<Dispatcher>(command_table());
        bridge = std::make_unique<Bridge>(*app, *dispatcher);
    }

    ~Umgebung()
    {
        // The bridge refers to app and dispatcher, so it goes first, then the runtime is shut
        // down, and only then is the directory deleted. The error_code overload keeps a failed
        // deletion from throwing out of the destructor.
        bridge.reset();
        app->runtime().shutdown();
        std::error_code ignoriert;
        fs::remove_all(home, ignoriert);
    }

    Answer aufruf(std::string const& name, json args)
    {
        // The callback captures this local promise by reference; blocking in get() keeps the frame
        // alive until the answer has been set.
        std::promise<Answer> versprechen;
        auto antwort = versprechen.get_future();
        bridge->submit(Call { name, std::move(args), CallingWindow { "dancer" },
            [&versprechen](Answer wert) { versprechen.set_value(std::move(wert)); } });
        return antwort.get();
    }

    fs::path datei() const { return *app->paths().config_dir() / "bench.db"; }
};

void pruefen(Answer const& antwort)
{
    // Aborting on a failed command keeps an error answer from being counted as a fast result.
    if (!antwort) {
        std::fprintf(stderr, "sql_select_bench: %s\n", antwort.error().c_str());
        std::abort();
    }
}

// The rows of a node table as the interface keeps them: ids, a parent, a label, a type, a position, a
// weight, a flag and a time stamp.
void fuellen(Umgebung& u)
{
    pruefen(u.aufruf("sql_laden", { { "db", url } }));
    pruefen(u.aufruf("sql_execute", { { "db", url }, { "values", json::array() },
        { "query", "CREATE TABLE knoten (id TEXT PRIMARY KEY, parent_id TEXT, label TEXT NOT NULL, type TEXT NOT NULL, "
                   "position INTEGER NOT NULL, gewicht REAL, favorite INTEGER NOT NULL, created_at TEXT NOT NULL "
                   "DEFAULT (datetime('now')))" } }));
    // The bound value ends the recursion, giving i from 1 to 10,000. For i = 25 the parent is
    // n-00000002 by integer division, position is 8, gewicht 6.25 and favorite 1; for i = 30 the
    // parent is NULL.
    pruefen(u.aufruf("sql_execute", { { "db", url }, { "values", { zeilen } },
        { "query", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1) "
                   "INSERT INTO knoten (id, parent_id, label, type, position, gewicht, favorite) "
                   "SELECT printf('n-%08d-2f1c-4a7e-9b3d', i), CASE WHEN i % 10 = 0 THEN NULL ELSE printf('n-%08d', i / 10) END, "
                   "'Bereich Nummer ' || i, 'branch', i % 17, i * 0.25, i % 2 FROM n" } }));
}

using Wert = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<unsigned char>>;

// Prepare, step, and read every column by its storage class into memory.
std::size_t einfache_schleife(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, abfrage, -1, &stmt, nullptr) != SQLITE_OK)
        std::abort();
    std::vector<std::vector<Wert>> ergebnis;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        int const spalten = sqlite3_column_count(stmt);
        // The reference stays valid while the row is filled, since ergebnis grows only at the next
        // step.
        std::vector<Wert>& zeile = ergebnis.emplace_back();
        zeile.reserve(static_cast<std::size_t>(spalten));
        for (int c = 0; c < spalten; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                zeile.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                zeile.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                // The byte count gives the length, so the text is copied without searching for its
                // end.
                zeile.emplace_back(std::string(reinterpret_cast<char const*>(sqlite3_column_text(stmt, c)),
                    static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                break;
            case SQLITE_BLOB: {
                auto const* b = static_cast<unsigned char const*>(sqlite3_column_blob(stmt, c));
                zeile.emplace_back(std::vector<unsigned char>(b, b + sqlite3_column_bytes(stmt, c)));
                break;
            }
            // NULL lands here and becomes monostate, as parent_id does in every tenth row.
            default:
                zeile.emplace_back();
            }
        }
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(ergebnis.data());
    return ergebnis.size();
}

void BM_sql_select_gegen_schleife(benchmark::State& state)
{
    Umgebung u;
    fuellen(u);
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of yielding a new, empty
    // database.
    if (sqlite3_open_v2(u.datei().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    json const args = { { "db", url }, { "query", abfrage }, { "values", json::array() } };

    Uhr::duration schleife {}, befehl {};
    for (auto _ : state) {
        auto const a = Uhr::now();
        std::size_t const n = einfache_schleife(db);
        auto const b = Uhr::now();
        Answer const antwort = u.aufruf("sql_select", args);
        auto const c = Uhr::now();
        // The checks come after the last clock reading, so they count towards neither path's sum,
        // though they do fall within the benchmark's own iteration time.
        pruefen(antwort);
        // Both paths must deliver all 10,000 rows, and the first row of the answer must have the
        // eight selected columns; otherwise the two times would not be comparable.
        if (n != zeilen || antwort->size() != zeilen || (*antwort)[0].size() != 8)
            std::abort();
        schleife += b - a;
        befehl += c - b;
    }
    // Closed before u leaves scope, because its destructor deletes the file.
    sqlite3_close(db);

    // Averages a sum over the iterations. With 60 ms summed over 3 iterations it gives 20; in the
    // ratio the iteration count cancels out.
    auto ms = [&](Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations()); };
    state.counters["schleife_ms"] = ms(schleife);
    state.counters["befehl_ms"] = ms(befehl);
    state.counters["ratio"] = ms(befehl) / ms(schleife);
    state.SetItemsProcessed(state.iterations() * zeilen);
}

} // namespace

// Real time includes the wait for the command's answer, which this thread's CPU time would leave
// out.
BENCHMARK(BM_sql_select_gegen_schleife)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
