// The vault's state: migrations with their checksums, and the map of open pools.
#include "tresor.hpp"

#include "core/text_format.hpp"
#include "vault/tresor/texte.hpp"

#include <algorithm>
#include <mutex>

namespace quonda_ai_lib::tresor {

namespace {

// The checksums are computed once, when the vault is constructed. description and sql stay views,
// so the text behind them must outlive the vault.
std::vector<Migration> mit_pruefsummen(std::vector<schema::Migration> const& schema)
{
    std::vector<Migration> liste;
    liste.reserve(schema.size());
    for (schema::Migration const& m : schema) {
        liste.push_back(Migration {
            .version = m.version,
            .description = m.description,
            .kind = m.kind,
            .sql = m.sql,
            .checksum = sha384(m.sql),
            .no_transaction = false,
        });
    }
    return liste;
}

} // namespace

Tresor::Tresor(std::vector<schema::Migration> const& schema)
    : migrationen_(mit_pruefsummen(schema))
{
}

PoolZeiten Tresor::zeiten() const
{
    std::shared_lock lock(mutex_);
    return zeiten_;
}

void Tresor::zeiten_setzen(PoolZeiten const& zeiten)
{
    std::unique_lock lock(mutex_);
    zeiten_ = zeiten;
}

std::optional<Pool> Tresor::nachschlagen(std::string_view url) const
{
    std::shared_lock lock(mutex_);
    auto it = pools_.find(url);
    if (it == pools_.end())
        return std::nullopt;
    // Answers a copy of the handle, which may outlive the entry; its pool can be closed by the
    // time the caller uses it.
    return it->second;
}

std::optional<Pool> Tresor::pool_der_datei(std::filesystem::path const& pfad) const
{
    // Resolved before the lock is taken, so that work on the path holds up no other lookup.
    std::filesystem::path const datei = kanonische_datei(pfad);
    std::shared_lock lock(mutex_);
    for (auto const& [url, pool] : pools_) {
        if (pool.datei() == datei)
            return pool;
    }
    return std::nullopt;
}

void Tresor::registrieren(std::string const& url, Pool const& pool)
{
    std::vector<Pool> ersetzt; // dropped after the lock is released
    std::unique_lock lock(mutex_);
    for (auto& [schluessel, eingetragen] : pools_) {
        // With "sqlite:quonda.db" and "sqlite:./quonda.db" both loaded, registering a new pool
        // under one also moves the other to it; otherwise the other URL would keep handing out the
        // old pool.
        if (eingetragen.datei() == pool.datei() && !(eingetragen == pool)) {
            ersetzt.push_back(eingetragen);
            eingetragen = pool;
        }
    }
    // try_emplace leaves an existing entry as it is, so the pool is assigned below. That also
    // covers a URL whose old pool lay on a different file, which the loop passes over.
    auto [it, neu] = pools_.try_emplace(url, pool);
    if (!neu) {
        ersetzt.push_back(it->second);
        it->second = pool;
    }
    lock.unlock();
}

std::optional<Pool> Tresor::zurueckziehen(std::string_view url)
{
    std::unique_lock lock(mutex_);
    auto it = pools_.find(url);
    if (it == pools_.end())
        return std::nullopt;
    // Copied before the erase, which destroys the entry behind the iterator while the predicate
    // still compares against this pool's file.
    Pool pool = it->second;
    std::erase_if(pools_, [&](auto const& eintrag) { return eintrag.second.datei() == pool.datei(); });
    return pool;
}

std::vector<Pool> Tresor::alle_zurueckziehen()
{
    std::unique_lock lock(mutex_);
    std::vector<Pool> pools;
    for (auto const& [_, pool] : pools_) {
        if (std::ranges::none_of(pools, [&](Pool const& p) { return p.datei() == pool.datei(); }))
            pools.push_back(pool);
    }
    pools_.clear();
    return pools;
}

std::unique_lock<std::mutex> Tresor::laden_sperren(std::filesystem::path const& pfad)
{
    std::filesystem::path datei = kanonische_datei(pfad);
    std::mutex* sperre = nullptr;
    {
        std::lock_guard lock(ladesperren_mutex_);
        auto& eintrag = ladesperren_[std::move(datei)];
        if (!eintrag)
            eintrag = std::make_unique<std::mutex>();
        // The pointer stays valid after the map's lock is released, because entries are never
        // removed.
        sperre = eintrag.get();
    }
    // Waits outside the map's lock, so a long load of one file does not block loads of others. The
    // mutex is not recursive: a thread that already holds a file's lock must not ask for it again.
    return std::unique_lock(*sperre);
}

Result<Pool> pool_von(Tresor const& tresor, std::string_view url)
{
    if (auto pool = tresor.nachschlagen(url))
        return *std::move(pool);
    return fail(format_text(texte::nicht_geoeffnet, { url }));
}

} // namespace quonda_ai_lib::tresor
