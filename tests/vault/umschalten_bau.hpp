// A loaded database with content for the tests of switching encryption and of recovery: calls of the vault's
// commands, the database's rows, what lies in its folder, and a restart of the vault.
#pragma once

#include "datenbank_bau.hpp"

#include "vault/tresor/nach_absturz.hpp"
#include "vault/tresor/umschalten.hpp"
#include "vault/tresor/wiederherstellung.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace quonda_ai_lib::testing {

constexpr char const* geheim = "Vertrauliche Notiz über den Garten";

// The database "sqlite:quonda.db", loaded through `sql_laden` (all migrations), with a table of its own and a
// setting, each holding a sentence that must never be readable in an encrypted file.
struct GeladeneDb {
    TestApp t;
    std::string db = "sqlite:quonda.db";
    fs::path pfad = konfiguration(t) / "quonda.db";

    GeladeneDb()
    {
        EXPECT_EQ(antwort(laden()), "\"sqlite:quonda.db\"");
        for (char const* sql : {
                 "CREATE TABLE notiz (id INTEGER PRIMARY KEY, text TEXT)",
                 "INSERT INTO notiz (text) VALUES ('Vertrauliche Notiz über den Garten'), ('zwei'), (NULL)",
                 "INSERT INTO app_settings (key, value) VALUES ('geheim', 'Vertrauliche Notiz über den Garten')",
             })
            EXPECT_TRUE(ausfuehren(sql)) << sql;
    }

    Answer laden() { return t.call("sql_laden", { { "db", db } }); }
    Answer ausfuehren(std::string const& sql, json werte = json::array())
    {
        return t.call("sql_execute", { { "db", db }, { "query", sql }, { "values", std::move(werte) } });
    }
    Answer auswahl(std::string const& sql)
    {
        return t.call("sql_select", { { "db", db }, { "query", sql }, { "values", json::array() } });
    }
    Answer einschalten(std::string const& bestaetigung)
    {
        return t.call("tresor_einschalten", { { "db", db }, { "bestaetigung", bestaetigung } });
    }
    Answer ausschalten() { return t.call("tresor_ausschalten", { { "db", db } }); }
    Answer wiederherstellen(std::string const& text)
    {
        return t.call("tresor_wiederherstellen", { { "db", db }, { "text", text } });
    }
    Answer status() { return t.call("tresor_status", { { "db", db } }); }

    // A new key stored for the database; its recovery key.
    std::string vorbereiten()
    {
        auto a = t.call("tresor_vorbereiten", { { "db", db } });
        EXPECT_TRUE(a) << a.error();
        return a ? a->get<std::string>() : std::string();
    }

    // The rows of the tables the test wrote and of the migrator's table, through the registered pool.
    std::string inhalt()
    {
        return antwort(auswahl("SELECT id, text FROM notiz ORDER BY id"))
            + antwort(auswahl("SELECT key, value FROM app_settings ORDER BY key"))
            + antwort(auswahl("SELECT count(*) AS n, max(version) AS v FROM _migrationen WHERE success = 1"));
    }

    std::optional<tresor::Tresorschluessel> gespeichert()
    {
        return tresor::schluessel_lesen(t.platform().keychain(), db);
    }

    fs::path neben(std::string_view endung) const { return tresor::mit_endung(pfad, endung); }
    fs::path markierung() const { return tresor::markierung_pfad(pfad); }

    // A restart as far as the vault is concerned: no pool is open any more. Files and keychain stay.
    void neustart()
    {
        if (auto pool = tresor_von(t).zurueckziehen(db))
            pool->schliessen();
    }
};

// Every file and folder beside the database, with the bytes of the files.
inline std::map<std::string, std::string> dateien(fs::path const& ordnerpfad)
{
    std::map<std::string, std::string> alle;
    for (auto const& eintrag : fs::directory_iterator(ordnerpfad))
        alle[eintrag.path().filename().string()] = eintrag.is_directory() ? "<Ordner>" : lesen(eintrag.path());
    return alle;
}

// A folder that is not empty, where a file is expected: renames onto it and deletions of it fail, also as root.
inline void hindernis(fs::path const& pfad)
{
    fs::create_directories(pfad / "belegt");
}

inline bool klartext(fs::path const& pfad)
{
    return tresor::datei_kopf(pfad) == tresor::Kopf::klartext;
}

// A writer beside a switch: it inserts rows into `notiz` with ids from `erste` on through the page's command
// (`sql` binds the id as its first value) until it is stopped, and keeps which ids were acknowledged and what
// the refused writes answered. The switch's seam lets it try a few times after every step.
class Schreiber {
public:
    Schreiber(GeladeneDb& d, int erste, std::string sql)
        : faden_([this, &d, erste, sql = std::move(sql)] {
            for (int id = erste;; ++id) {
                {
                    std::lock_guard lock(mutex_);
                    if (ende_)
                        return;
                }
                auto const a = d.ausfuehren(sql, json::array({ id }));
                std::lock_guard lock(mutex_);
                if (a)
                    bestaetigt.push_back(id);
                else
                    abgewiesen.push_back(a.error());
                ++versuche_;
                weiter_.notify_all();
            }
        })
    {
    }
    ~Schreiber() { anhalten(); }

    // Waits until the writer has tried `mal` more times.
    void schreiben_lassen(int mal)
    {
        std::unique_lock lock(mutex_);
        int const bis = versuche_ + mal;
        weiter_.wait(lock, [&] { return versuche_ >= bis; });
    }

    tresor::Naht naht()
    {
        return [this](tresor::Schritt) -> Result<void> {
            schreiben_lassen(3);
            return {};
        };
    }

    // Stops the writer and waits for it; the lists are read after this.
    void anhalten()
    {
        {
            std::lock_guard lock(mutex_);
            ende_ = true;
        }
        if (faden_.joinable())
            faden_.join();
    }

    std::vector<int> bestaetigt;
    std::vector<std::string> abgewiesen;

private:
    std::mutex mutex_;
    std::condition_variable weiter_;
    int versuche_ = 0;
    bool ende_ = false;
    std::thread faden_;
};

} // namespace quonda_ai_lib::testing
