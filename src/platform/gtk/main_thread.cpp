// Handing work to the GTK main thread, and the registry of waiting callers that the loop's end answers.
#include "main_thread.hpp"

#include "platform/gtk/compat.hpp"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace quonda_ai_lib::platform::gtk::main_thread {

namespace {

// One mutex-guarded state decides whether handed-over work may still run. `post` stamps work with
// the current generation, and an idle source compares that stamp on the main thread. `close`
// raises the generation and cancels the enlisted callers; `bind` reopens without resetting it.
struct Zustand {
    std::mutex mutex;
    std::thread::id main;
    bool closed = false;
    // Work handed over before a `close` never runs, even when a later loop iterates again.
    std::uint64_t generation = 0;
    std::vector<std::shared_ptr<detail::Waiting>> waiting;
};

Zustand& zustand()
{
    static Zustand z;
    return z;
}

} // namespace

void bind()
{
    auto& z = zustand();
    std::lock_guard lock(z.mutex);
    z.main = std::this_thread::get_id();
    z.closed = false;
}

bool is_current()
{
    auto& z = zustand();
    std::lock_guard lock(z.mutex);
    return z.main == std::this_thread::get_id();
}

void post(std::function<void()> work)
{
    std::uint64_t generation = 0;
    {
        auto& z = zustand();
        std::lock_guard lock(z.mutex);
        if (z.closed)
            return;
        generation = z.generation;
    }
    struct Auftrag {
        std::uint64_t generation;
        std::function<void()> work;
    };
    // GLib dispatches ready sources of equal priority in the order they were added, which keeps
    // the hand-over order.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* auftrag = static_cast<Auftrag*>(data);
            bool aktuell = false;
            {
                auto& z = zustand();
                std::lock_guard lock(z.mutex);
                // Work posted at generation 0 stays dropped after `close` (now 1) and a new
                // `bind`: `closed` is false again, but 0 no longer matches.
                aktuell = !z.closed && z.generation == auftrag->generation;
            }
            // Runs with the lock released, because the work may itself call `post` or
            // `is_current`, which take the same non-recursive mutex.
            if (aktuell)
                auftrag->work();
            return G_SOURCE_REMOVE;
        },
        new Auftrag { generation, std::move(work) }, [](gpointer data) { delete static_cast<Auftrag*>(data); });
}

void close()
{
    std::vector<std::shared_ptr<detail::Waiting>> waiting;
    {
        auto& z = zustand();
        std::lock_guard lock(z.mutex);
        z.closed = true;
        ++z.generation;
        waiting.swap(z.waiting);
    }
    for (auto const& w : waiting)
        w->cancel();
}

namespace detail {

bool enlist(std::shared_ptr<Waiting> const& waiting)
{
    auto& z = zustand();
    std::lock_guard lock(z.mutex);
    // Tested under the lock `close` holds while taking the list, so a caller is either in that
    // list or refused here, never left waiting in between.
    if (z.closed)
        return false;
    z.waiting.push_back(waiting);
    return true;
}

void discharge(Waiting const* waiting)
{
    auto& z = zustand();
    std::lock_guard lock(z.mutex);
    std::erase_if(z.waiting, [waiting](auto const& w) { return w.get() == waiting; });
}

} // namespace detail

} // namespace quonda_ai_lib::platform::gtk::main_thread
