// The vault's managed state: its migrations, and the map of open pools with one pool per file.
#include "support/test_app.hpp"

#include "core/digest.hpp"
#include "vault/tresor/adresse.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/tresor.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

namespace fs = std::filesystem;

// Ties the managed list to the schema's list entry by entry. The count is fixed at 44, so adding a
// migration means changing this number too.
TEST(TresorZustand, TheManagedStateCarriesTheMigrationsWithTheirChecksums)
{
    TestApp t;
    auto const& migrationen = t.app().managed<tresor::Tresor>().migrationen();
    auto const schema = schema::migrationen();
    ASSERT_EQ(migrationen.size(), 44u);
    for (std::size_t i = 0; i < migrationen.size(); ++i) {
        SCOPED_TRACE(i);
        // Versions run without gaps from 1, so the entry at index 0 is version 1 and the last one
        // is version 44.
        EXPECT_EQ(migrationen[i].version, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(migrationen[i].description, schema[i].description);
        EXPECT_EQ(migrationen[i].sql, schema[i].sql);
        // The checksum is SHA-384 over the SQL text, so any edit to a migration's text, even in
        // its blanks, changes it.
        EXPECT_EQ(migrationen[i].checksum, sha384(schema[i].sql));
        EXPECT_EQ(migrationen[i].kind, schema::MigrationKind::Up);
        EXPECT_FALSE(migrationen[i].no_transaction);
    }
}

// pool_von compares the URL as text. The spelling with "./" names the same file as the registered
// one and is still reported as not open; finding a pool by its file is the job of pool_der_datei.
TEST(TresorZustand, AnUnloadedUrlIsNotOpenAsGiven)
{
    TestApp t;
    auto& tresor = t.app().managed<tresor::Tresor>();
    auto const pfad = tresor::db_pfad(t.app(), "sqlite:quonda.db");
    ASSERT_TRUE(pfad);
    auto pool = tresor::oeffnen(*pfad, std::nullopt, 8);
    ASSERT_TRUE(pool);
    tresor.registrieren("sqlite:quonda.db", *pool);

    EXPECT_TRUE(tresor::pool_von(tresor, "sqlite:quonda.db"));
    for (char const* url : { "sqlite:./quonda.db", "sqlite:QUONDA.db", "sqlite:profile/p1/quonda.db" }) {
        SCOPED_TRACE(url);
        auto fehlt = tresor::pool_von(tresor, url);
        ASSERT_FALSE(fehlt);
        EXPECT_EQ(fehlt.error(), std::string("Datenbank nicht geöffnet: ") + url);
    }
}

// Follows two files through registration, replacement and withdrawal. The pool in the profile
// folder is the control: what happens to quonda.db must never touch its entry.
TEST(TresorZustand, TwoUrlsOfOneFileShareOnePool)
{
    TestApp t;
    auto& tresor = t.app().managed<tresor::Tresor>();
    auto const pfad = *tresor::db_pfad(t.app(), "sqlite:quonda.db");
    auto const anders = *tresor::db_pfad(t.app(), "sqlite:./quonda.db");
    auto const fremd = *tresor::db_pfad(t.app(), "sqlite:profile/p1/quonda.db");
    auto erster = tresor::oeffnen(pfad, std::nullopt, 8);
    auto fremder = tresor::oeffnen(fremd, std::nullopt, 8);
    ASSERT_TRUE(erster && fremder);
    tresor.registrieren("sqlite:quonda.db", *erster);
    tresor.registrieren("sqlite:profile/p1/quonda.db", *fremder);

    // A second spelling finds the pool of its file before anything opens it again.
    fs::create_symlink(pfad, t.home() / "verweis.db");
    for (fs::path const& name : { anders, t.home() / "verweis.db" }) {
        SCOPED_TRACE(name);
        auto gefunden = tresor.pool_der_datei(name);
        ASSERT_TRUE(gefunden);
        // Compares the pools themselves: the lookup must hand back the registered pool, not
        // another one opened on the same file.
        EXPECT_TRUE(*gefunden == *erster);
    }
    EXPECT_FALSE(tresor.pool_der_datei(t.home() / "sonst.db"));

    // A pool registered for the file under the other spelling (two loads that overlapped) replaces the
    // first one under both URLs, never next to it.
    auto zweiter = tresor::oeffnen(anders, std::nullopt, 8);
    ASSERT_TRUE(zweiter);
    // Registering does two things here: it adds the new URL and also redirects the entry for
    // "sqlite:quonda.db", which until now led to the first pool.
    tresor.registrieren("sqlite:./quonda.db", *zweiter);
    EXPECT_TRUE(*tresor.nachschlagen("sqlite:quonda.db") == *zweiter);
    EXPECT_TRUE(*tresor.nachschlagen("sqlite:./quonda.db") == *zweiter);
    EXPECT_TRUE(*tresor.nachschlagen("sqlite:profile/p1/quonda.db") == *fremder);

    // Withdrawing takes the file out under every URL, so that no entry is left on a pool being closed.
    auto zurueck = tresor.zurueckziehen("sqlite:quonda.db");
    ASSERT_TRUE(zurueck);
    EXPECT_TRUE(*zurueck == *zweiter);
    EXPECT_FALSE(tresor.nachschlagen("sqlite:quonda.db"));
    EXPECT_FALSE(tresor.nachschlagen("sqlite:./quonda.db"));
    EXPECT_TRUE(tresor.nachschlagen("sqlite:profile/p1/quonda.db"));
    // Withdrawing a URL that is no longer registered gives an empty result, so a repeated call
    // does no harm.
    EXPECT_FALSE(tresor.zurueckziehen("sqlite:quonda.db"));
}

// Withdrawal and closing are separate steps: the first removes the entry from the map, and the
// second is what ends the work of handles already given out.
TEST(TresorZustand, AHandleTakenBeforeWithdrawalWorksUntilThePoolIsClosed)
{
    TestApp t;
    auto& tresor = t.app().managed<tresor::Tresor>();
    auto pool = tresor::oeffnen(*tresor::db_pfad(t.app(), "sqlite:quonda.db"), std::nullopt, 8);
    ASSERT_TRUE(pool);
    tresor.registrieren("sqlite:quonda.db", *pool);
    auto handle = tresor::pool_von(tresor, "sqlite:quonda.db");
    ASSERT_TRUE(handle);

    auto zurueck = tresor.zurueckziehen("sqlite:quonda.db");
    ASSERT_TRUE(zurueck);
    // Overwrites the test's own handle with an error, leaving the withdrawn pool and the handle
    // from pool_von as the test's remaining references to it.
    pool = fail("dropped");
    {
        // The inner block gives the connection back before the pool is closed below.
        auto v = handle->holen();
        ASSERT_TRUE(v) << v.error();
        EXPECT_TRUE((*v)->skript("CREATE TABLE t (x)"));
    }
    // Closing goes through one handle and is seen through the other, because both refer to the
    // same pool. Later requests for a connection get an error instead of a reopened database.
    zurueck->schliessen();
    auto v = handle->holen();
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error(), "Die Datenbankverbindungen sind geschlossen");
}

} // namespace
