// Opening a pool and probing the file.
#include "oeffnen.hpp"

namespace quonda_ai_lib::tresor {

Result<Pool> oeffnen(std::filesystem::path const& pfad, std::optional<Schluessel> const& schluessel,
    std::uint32_t max, PoolZeiten const& zeiten)
{
    Pool pool = TRY(Pool::erstellen(pfad, schluessel, max, zeiten));
    // NB: SQLCipher takes any key without looking at the file; only the first read tells.
    {
        PoolVerbindung verbindung = TRY(pool.holen());
        TRY(verbindung->skript("SELECT count(*) FROM sqlite_master"));
    }
    return pool;
}

} // namespace quonda_ai_lib::tresor
