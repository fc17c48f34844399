// Name lookup and sync/async execution of command rows.
#include "dispatcher.hpp"

#include <cstdio>
#include <exception>
#include <memory>

namespace quonda_ai_lib {

namespace {

// NB: no body is meant to throw; one that does anyway (a library's exception nobody expected) answers its
// call with an error and leaves the thread serving the next one.
Answer run_guarded(Command const& row, Invocation const& invocation)
{
    std::string what;
    try {
        return row.run(invocation);
    } catch (std::exception const& error) {
        what = error.what();
    } catch (...) {
        what = "unbekannte Ausnahme";
    }
    std::fprintf(stderr, "Quonda.ai: command %.*s threw: %s\n", int(row.name.size()), row.name.data(), what.c_str());
    return fail(interner_fehler(what));
}

} // namespace

std::string interner_fehler(std::string_view what)
{
    return "Interner Fehler: " + std::string(what);
}

Dispatcher::Dispatcher(std::vector<Command> table)
    : table_(std::move(table))
{
    by_name_.reserve(table_.size());
    for (std::size_t i = 0; i < table_.size(); ++i) {
        bool inserted = by_name_.emplace(table_[i].name, i).second;
        MUST(inserted);
    }
}

Command const* Dispatcher::find(std::string_view name) const
{
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : &table_[it->second];
}

bool Dispatcher::dispatch(App& app, Call& call) const
{
    Command const* row = find(call.name);
    if (row == nullptr)
        return false;
    if (row->mode == Mode::Sync) {
        Invocation invocation { app, row->name, call.args, call.window };
        auto resolve = std::move(call.resolve);
        resolve(run_guarded(*row, invocation));
        return true;
    }
    auto owned = std::make_shared<Call>(std::move(call));
    app.runtime().spawn([&app, row, owned] {
        Invocation invocation { app, row->name, owned->args, owned->window };
        owned->resolve(run_guarded(*row, invocation));
    });
    return true;
}

} // namespace quonda_ai_lib
