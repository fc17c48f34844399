// Opening a SQLCipher connection, running scripts, and the per-connection statement cache.
#include "verbindung.hpp"

#include "vault/tresor/texte.hpp"

#include <sqlite3.h>

namespace quonda_ai_lib::tresor {

namespace {

Result<std::string> einzelner_text(sqlite3* db, char const* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    std::string text;
    int const schritt = sqlite3_step(stmt);
    if (schritt == SQLITE_ROW) {
        if (auto const* wert = sqlite3_column_text(stmt, 0))
            text = reinterpret_cast<char const*>(wert);
    } else if (schritt != SQLITE_DONE) {
        std::string fehler = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return fail(fehler);
    }
    sqlite3_finalize(stmt);
    return text;
}

} // namespace

Verbindung::Verbindung(sqlite3* db)
    : db_(db)
    , erstellt_(std::chrono::steady_clock::now())
    , zuletzt_(erstellt_)
{
}

Verbindung::~Verbindung()
{
    for (Eintrag& eintrag : cache_)
        freigeben(eintrag);
    sqlite3_close_v2(db_);
}

Result<std::unique_ptr<Verbindung>> Verbindung::oeffnen(std::filesystem::path const& pfad,
    std::optional<Schluessel> const& schluessel)
{
    sqlite3* roh = nullptr;
    // NB: no URI flag: a path is a file name, never a "file:" URI with options.
    int const geoeffnet = sqlite3_open_v2(pfad.c_str(), &roh,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Verbindung> verbindung(roh ? new Verbindung(roh) : nullptr);
    if (geoeffnet != SQLITE_OK)
        return fail(roh ? sqlite3_errmsg(roh) : sqlite3_errstr(geoeffnet));
    sqlite3_busy_timeout(roh, static_cast<int>(besetzt_warten.count()));

    // NB: the key must be the first statement; SQLCipher reads the file with it on the first access.
    // Temporary tables and sort files of an encrypted database would otherwise reach the disk unencrypted.
    GeheimerText pragmas;
    if (schluessel) {
        GeheimerText const literal(pragma_wert(*schluessel));
        pragmas.text.reserve(256); // no reallocation leaves a copy of the key behind
        pragmas.text += "PRAGMA key = ";
        pragmas.text += literal.text;
        pragmas.text += "; ";
    }
    pragmas.text += "PRAGMA foreign_keys = ON; ";
    if (schluessel)
        pragmas.text += "PRAGMA temp_store = MEMORY; ";
    TRY(verbindung->skript(pragmas.text));

    // NB: the plain libsqlite3 that the webview loads exports the same symbols; a connection made by it would
    // ignore the key and write the data in the clear.
    std::string const version = TRY(einzelner_text(roh, "PRAGMA cipher_version"));
    if (version.empty())
        return fail(texte::kein_sqlcipher);
    verbindung->zugriff_.einsetzen(roh);
    return verbindung;
}

Result<void> Verbindung::skript(std::string_view sql)
{
    // NB: the copy may hold a key (the pragmas, an ATTACH … KEY).
    GeheimerText const text { std::string(sql) };
    char* meldung = nullptr;
    if (sqlite3_exec(db_, text.text.c_str(), nullptr, nullptr, &meldung) != SQLITE_OK) {
        std::string fehler = meldung ? meldung : sqlite3_errmsg(db_);
        sqlite3_free(meldung);
        return fail(fehler);
    }
    return {};
}

Anweisungen Verbindung::vorbereiten(std::string_view sql)
{
    auto gefunden = index_.find(sql);
    if (gefunden != index_.end()) {
        Liste::iterator eintrag = gefunden->second;
        if (eintrag->ausgeliehen) {
            auto eigener = std::make_unique<Eintrag>();
            eigener->text = std::string(sql);
            return Anweisungen(*this, std::move(eigener));
        }
        cache_.splice(cache_.begin(), cache_, eintrag);
        eintrag->ausgeliehen = true;
        return Anweisungen(*this, eintrag);
    }
    cache_.emplace_front();
    cache_.front().text = std::string(sql);
    cache_.front().ausgeliehen = true;
    index_.emplace(cache_.front().text, cache_.begin());
    kuerzen();
    return Anweisungen(*this, cache_.begin());
}

void Verbindung::zurueckgeben(Liste::iterator eintrag)
{
    for (sqlite3_stmt* stmt : eintrag->anweisungen) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    eintrag->ausgeliehen = false;
    kuerzen();
}

void Verbindung::kuerzen()
{
    auto it = cache_.end();
    while (cache_.size() > cache_groesse && it != cache_.begin()) {
        --it;
        if (it->ausgeliehen)
            continue;
        index_.erase(it->text);
        freigeben(*it);
        it = cache_.erase(it);
    }
}

void Verbindung::freigeben(Eintrag& eintrag)
{
    for (sqlite3_stmt* stmt : eintrag.anweisungen)
        sqlite3_finalize(stmt);
    eintrag.anweisungen.clear();
}

bool Verbindung::aufraeumen()
{
    for (Eintrag const& eintrag : cache_)
        MUST(!eintrag.ausgeliehen);
    // NB: a caller's BEGIN without COMMIT would otherwise hold the file's lock for every later user of
    // this connection.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return sqlite3_get_autocommit(db_) != 0;
}

Anweisungen::Anweisungen(Verbindung& verbindung, Verbindung::Liste::iterator eintrag)
    : verbindung_(&verbindung)
    , eintrag_(eintrag)
{
}

Anweisungen::Anweisungen(Verbindung& verbindung, std::unique_ptr<Verbindung::Eintrag> eigener)
    : verbindung_(&verbindung)
    , eigener_(std::move(eigener))
{
}

Anweisungen::Anweisungen(Anweisungen&& other) noexcept
    : verbindung_(std::exchange(other.verbindung_, nullptr))
    , eintrag_(other.eintrag_)
    , eigener_(std::move(other.eigener_))
{
}

Anweisungen::~Anweisungen()
{
    if (verbindung_ == nullptr)
        return;
    if (eigener_)
        Verbindung::freigeben(*eigener_);
    else
        verbindung_->zurueckgeben(eintrag_);
}

Result<sqlite3_stmt*> Anweisungen::anweisung(std::size_t index)
{
    Verbindung::Eintrag& e = eintrag();
    while (e.anweisungen.size() <= index && e.rest < e.text.size()) {
        char const* anfang = e.text.data() + e.rest;
        char const* ende = nullptr;
        sqlite3_stmt* stmt = nullptr;
        int const laenge = static_cast<int>(e.text.size() - e.rest);
        unsigned const flags = eigener_ ? 0 : SQLITE_PREPARE_PERSISTENT;
        Seitenzugriff& zugriff = verbindung_->zugriff_;
        zugriff.beginnen();
        if (sqlite3_prepare_v3(verbindung_->db_, anfang, laenge, flags, &stmt, &ende) != SQLITE_OK) {
            zugriff.zulassen(verbindung_->db_, nullptr, std::string_view(anfang, static_cast<std::size_t>(laenge)));
            return fail(zugriff.fehler(sqlite3_errmsg(verbindung_->db_)));
        }
        // NB: a refused statement never enters the cache, so it is checked again the next time.
        if (!zugriff.zulassen(verbindung_->db_, stmt, {})) {
            sqlite3_finalize(stmt);
            return fail(zugriff.fehler({}));
        }
        e.rest = static_cast<std::size_t>(ende - e.text.data());
        // Blanks and comments between statements prepare to nothing.
        if (stmt != nullptr)
            e.anweisungen.push_back(stmt);
    }
    if (index < e.anweisungen.size())
        return e.anweisungen[index];
    return nullptr;
}

} // namespace quonda_ai_lib::tresor
