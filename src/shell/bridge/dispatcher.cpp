// Name lookup and sync/async execution of command rows.
#include "dispatcher.hpp"

#include <memory>

namespace quonda_ai_lib {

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
        resolve(row->run(invocation));
        return true;
    }
    auto owned = std::make_shared<Call>(std::move(call));
    app.runtime().spawn([&app, row, owned] {
        Invocation invocation { app, row->name, owned->args, owned->window };
        owned->resolve(row->run(invocation));
    });
    return true;
}

} // namespace quonda_ai_lib
