// A process of its own for the crash tests of switching encryption. It loads "sqlite:quonda.db" in the home
// it is given (with the key it reads from its standard input in its keychain), commits one row, and then
// ends as a crash would, by SIGKILL:
//
//   tresor_absturz_kind HOME ein SCHRITT   switching on, killed once `SCHRITT` is done
//   tresor_absturz_kind HOME aus SCHRITT   switching off, the same
//   tresor_absturz_kind HOME offen         inside a write transaction, before its journal was ever synced
//   tresor_absturz_kind HOME ueberlauf     inside a write transaction whose pages spilled into the file
//
// Standard input: the keychain's password for the URL (an empty line for none), then the recovery key typed
// back. Standard output: "bestaetigt" once the row has committed, and "schluessel <hex>" or "schluessel -"
// just before the kill: what the keychain holds then, for the test to carry into its own keychain, as a
// keychain would outlive the process. Exit code 2 with a line on standard error when something fails first.
#include "command_table.hpp"
#include "platform/headless/headless_platform.hpp"
#include "support/test_app.hpp"
#include "vault/tresor/laden.hpp"
#include "vault/tresor/schluessel.hpp"
#include "vault/tresor/sql.hpp"
#include "vault/tresor/umschalten.hpp"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

using namespace quonda_ai_lib;
using tresor::Schritt;

namespace {

constexpr char const* url = "sqlite:quonda.db";

// NB: ends at once, without the destructors of a half-used application.
[[noreturn]] int fehlschlag(std::string const& was)
{
    std::cerr << was << '\n' << std::flush;
    std::cout << std::flush;
    std::_Exit(2);
}

[[noreturn]] void absturz(platform::Keychain& schluesselbund)
{
    auto const gespeichert = tresor::schluessel_lesen(schluesselbund, url);
    std::cout << "schluessel "
              << (gespeichert ? std::string(tresor::schluessel_hex(gespeichert->bytes()).view()) : "-") << '\n'
              << std::flush;
    std::raise(SIGKILL);
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return fehlschlag("usage: tresor_absturz_kind HOME ein|aus SCHRITT | HOME offen|ueberlauf");
    std::string const aktion = argv[2];
    std::string passwort, bestaetigung;
    std::getline(std::cin, passwort);
    std::getline(std::cin, bestaetigung);

    platform::headless::HeadlessPlatform plattform;
    App app(testing::paths_in(argv[1]), plattform);
    manage_state(app);
    auto& tresor = app.managed<tresor::Tresor>();
    if (!passwort.empty()) {
        auto const schluessel = tresor::schluessel_aus_hex(passwort);
        if (!schluessel || !tresor::schluessel_speichern(plattform.keychain(), url, schluessel->bytes()))
            return fehlschlag("key not stored");
    }

    if (auto geladen = tresor::sql_laden(url, app, tresor); !geladen)
        return fehlschlag("sql_laden: " + geladen.error());
    if (auto zeile = tresor::sql_execute(url, "INSERT INTO notiz (text) VALUES ('bestätigte Zeile')", {}, tresor);
        !zeile)
        return fehlschlag("sql_execute: " + zeile.error());
    std::cout << "bestaetigt\n" << std::flush;

    if (aktion == "offen" || aktion == "ueberlauf") {
        auto pool = tresor.nachschlagen(url);
        auto verbindung = pool->holen();
        if (!verbindung)
            return fehlschlag(verbindung.error());
        // NB: "offen" changes one page, whose old content SQLite writes to the journal without syncing it; the
        // journal's header stays zero, so no reader counts it as hot. "ueberlauf" writes more pages than the
        // cache holds, which syncs the journal and writes changed pages into the file itself.
        std::string const sql = aktion == "offen"
            ? "BEGIN; UPDATE notiz SET text = 'nie bestätigt' WHERE id = 1"
            : "PRAGMA cache_size = 10; BEGIN; UPDATE notiz SET text = 'nie bestätigt'; "
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
              "INSERT INTO notiz (text) SELECT 'nie bestätigt ' || hex(zeroblob(1000)) FROM n";
        if (auto lauf = (*verbindung)->skript(sql); !lauf)
            return fehlschlag(lauf.error());
        absturz(plattform.keychain());
    }

    std::map<std::string, Schritt> const schritte {
        { "geprueft", Schritt::geprueft },
        { "zurueckgezogen", Schritt::zurueckgezogen },
        { "zurueckgerollt", Schritt::zurueckgerollt },
        { "umgeschrieben", Schritt::umgeschrieben },
        { "beiseite", Schritt::beiseite },
        { "eingesetzt", Schritt::eingesetzt },
        { "getauscht", Schritt::getauscht },
        { "markiert", Schritt::markiert },
        { "entmarkiert", Schritt::entmarkiert },
        { "entschluesselt", Schritt::entschluesselt },
        { "schluessel_geloescht", Schritt::schluessel_geloescht },
        { "registriert", Schritt::registriert },
        { "gesichert", Schritt::gesichert },
    };
    auto const gesucht = argc > 3 ? schritte.find(argv[3]) : schritte.end();
    if (gesucht == schritte.end())
        return fehlschlag("unknown step");
    tresor::Naht const naht = [&](Schritt schritt) -> Result<void> {
        if (schritt == gesucht->second)
            absturz(plattform.keychain());
        return {};
    };
    auto const umgeschaltet = aktion == "ein" ? tresor::einschalten(url, bestaetigung, app, tresor, naht)
                                              : tresor::ausschalten(url, app, tresor, naht);
    return fehlschlag(umgeschaltet ? "the step was never reached" : "switch: " + umgeschaltet.error());
}
