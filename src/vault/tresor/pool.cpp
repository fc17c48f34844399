// The connection pool: borrowing and giving back, waiting in line, closing, and the reaper of idle connections.
#include "pool.hpp"

#include "vault/tresor/texte.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quonda_ai_lib::tresor {

namespace {

using Uhr = std::chrono::steady_clock;

// A caller waiting in line: served with a connection, or with room to open one.
struct Wartender {
    // One condition variable per waiter, so a handover wakes exactly the caller it serves. The
    // object lives on that caller's stack, and `wartende` holds a bare pointer to it.
    std::condition_variable geweckt;
    std::unique_ptr<Verbindung> verbindung;
    // The room is already counted in `anzahl`, so the waiter opens its connection without counting
    // again.
    bool platz = false;
};

} // namespace

std::filesystem::path kanonische_datei(std::filesystem::path const& pfad)
{
    std::error_code fehler;
    auto gefunden = std::filesystem::weakly_canonical(pfad, fehler);
    if (fehler)
        return std::filesystem::absolute(pfad, fehler).lexically_normal();
    return gefunden;
}

struct PoolVerbindung::Kern {
    Kern(std::filesystem::path p, std::optional<Schluessel> s, std::uint32_t m, PoolZeiten z)
        : pfad(std::move(p))
        , schluessel(s)
        , max(m)
        , zeiten(z)
    {
        aufraeumer = std::thread([this] { aufraeumen(); });
    }

    // Borrowed connections share ownership of this object, so none is out when it is destroyed.
    // `ende` is set under the mutex so the reaper cannot miss it between its check and its wait.
    // After the join no other thread touches `frei`.
    ~Kern()
    {
        {
            std::lock_guard lock(mutex);
            ende = true;
        }
        geaendert.notify_all();
        aufraeumer.join();
        frei.clear();
        if (schluessel)
            OPENSSL_cleanse(schluessel->data(), schluessel->size());
    }

    // Gives room for one connection to the first waiter, or frees it. Called after a connection was closed
    // or did not open.
    void platz_freigeben(std::unique_lock<std::mutex>&)
    {
        // The caller holds the lock. When a waiter takes the room, `anzahl` stays as it is: at 4
        // of 4, closing one connection leaves 4, one of them about to be opened.
        if (!geschlossen && !wartende.empty()) {
            Wartender* erster = wartende.front();
            wartende.pop_front();
            erster->platz = true;
            erster->geweckt.notify_one();
            return;
        }
        --anzahl;
        geaendert.notify_all();
    }

    void zuruecknehmen(std::unique_ptr<Verbindung> verbindung)
    {
        // Done before locking, so work on the connection does not hold up other callers.
        bool behalten = verbindung->aufraeumen()
            && Uhr::now() - verbindung->erstellt() < zeiten.lebensdauer;
        std::unique_lock lock(mutex);
        if (behalten && !geschlossen) {
            verbindung->benutzt();
            if (!wartende.empty()) {
                Wartender* erster = wartende.front();
                wartende.pop_front();
                // Handed over directly, without passing through `frei`, so a later caller cannot
                // overtake the queue.
                erster->verbindung = std::move(verbindung);
                erster->geweckt.notify_one();
            } else {
                frei.push_back(std::move(verbindung));
                // Wakes the reaper, which must take the new idle connection's deadline into
                // account.
                geaendert.notify_all();
            }
            return;
        }
        // Closing happens outside the lock, and the room is released only afterwards.
        lock.unlock();
        verbindung.reset();
        lock.lock();
        platz_freigeben(lock);
    }

    // The reaper: closes idle connections once their idle time or lifetime is over.
    void aufraeumen()
    {
        std::unique_lock lock(mutex);
        while (!ende) {
            auto const jetzt = Uhr::now();
            auto frist = Uhr::time_point::max();
            std::vector<std::unique_ptr<Verbindung>> abgelaufen;
            for (auto it = frei.begin(); it != frei.end();) {
                // The earlier limit counts. With 10 minutes idle and 30 of lifetime, a connection
                // opened at minute 0 and last used at minute 25 expires at 30, not 35.
                auto const ablauf = std::min((*it)->zuletzt() + zeiten.leerlauf, (*it)->erstellt() + zeiten.lebensdauer);
                if (ablauf <= jetzt) {
                    abgelaufen.push_back(std::move(*it));
                    it = frei.erase(it);
                } else {
                    frist = std::min(frist, ablauf);
                    ++it;
                }
            }
            if (!abgelaufen.empty()) {
                lock.unlock();
                std::size_t const n = abgelaufen.size();
                abgelaufen.clear();
                lock.lock();
                for (std::size_t i = 0; i < n; ++i)
                    platz_freigeben(lock);
                // The lock was released meanwhile, so `ende` and the idle list are looked at
                // afresh before sleeping.
                continue;
            }
            // With nothing idle there is no deadline, and the reaper sleeps until notified. A
            // spurious wake-up only costs another pass.
            if (frist == Uhr::time_point::max())
                geaendert.wait(lock);
            else
                geaendert.wait_until(lock, frist);
        }
    }

    std::filesystem::path const pfad;
    std::filesystem::path datei;
    // Not const, so that the destructor can wipe it.
    std::optional<Schluessel> schluessel;
    std::uint32_t const max;
    PoolZeiten const zeiten;

    mutable std::mutex mutex;
    std::condition_variable geaendert; // a connection closed or went idle, or the pool ends
    std::deque<std::unique_ptr<Verbindung>> frei; // idle, most recently used last
    std::deque<Wartender*> wartende;
    std::uint32_t anzahl = 0;
    bool geschlossen = false;
    bool ende = false;
    std::thread aufraeumer; // last: started when every other member is ready
};

PoolVerbindung::PoolVerbindung(std::shared_ptr<Kern> kern, std::unique_ptr<Verbindung> verbindung)
    : kern_(std::move(kern))
    , verbindung_(std::move(verbindung))
{
}

PoolVerbindung::~PoolVerbindung()
{
    // A moved-from handle holds no connection and gives nothing back.
    if (verbindung_)
        kern_->zuruecknehmen(std::move(verbindung_));
}

Pool::Pool(std::shared_ptr<Kern> kern)
    : kern_(std::move(kern))
{
}

Result<Pool> Pool::erstellen(std::filesystem::path const& pfad, std::optional<Schluessel> const& schluessel,
    std::uint32_t max, PoolZeiten const& zeiten)
{
    // With 0 there would never be room, and each `holen` would wait out its time limit.
    MUST(max >= 1);
    Pool pool(std::make_shared<Kern>(pfad, schluessel, max, zeiten));
    {
        // Borrowed only to make a failing open surface here; the end of the block gives it back.
        PoolVerbindung erste = TRY(pool.holen());
    }
    pool.kern_->datei = kanonische_datei(pfad);
    return pool;
}

Result<PoolVerbindung> Pool::holen() const
{
    Kern& k = *kern_;
    auto const frist = Uhr::now() + k.zeiten.warten;
    std::unique_lock lock(k.mutex);
    if (k.geschlossen)
        return fail(texte::pool_geschlossen);

    bool neu = false;
    // Takes the most recently used connection, so surplus ones stay unused at the front and reach
    // their idle limit.
    if (k.wartende.empty() && !k.frei.empty()) {
        std::unique_ptr<Verbindung> verbindung = std::move(k.frei.back());
        k.frei.pop_back();
        return PoolVerbindung(kern_, std::move(verbindung));
    }
    if (k.wartende.empty() && k.anzahl < k.max) {
        // Counted before the lock is released for opening. With `max` 2 and one connection open, a
        // second caller makes it 2 and a third has to queue.
        ++k.anzahl;
        neu = true;
    } else {
        Wartender ich;
        k.wartende.push_back(&ich);
        ich.geweckt.wait_until(lock, frist, [&] { return ich.verbindung || ich.platz || k.geschlossen; });
        // Looked at before the time-out, so a connection handed over at the last moment is used
        // rather than lost.
        if (ich.verbindung)
            return PoolVerbindung(kern_, std::move(ich.verbindung));
        if (!ich.platz) {
            // Whoever serves a waiter removes it from the queue. An unserved one removes itself
            // here, or its pointer would outlive it.
            std::erase(k.wartende, &ich);
            return fail(k.geschlossen ? texte::pool_geschlossen : texte::pool_zeitueberschreitung);
        }
        neu = true;
    }

    MUST(neu);
    // The pool may have closed between the handover of room and this wake-up. Giving the room back
    // lets `schliessen` count down to 0.
    if (k.geschlossen) {
        k.platz_freigeben(lock);
        return fail(texte::pool_geschlossen);
    }
    // A slow open must not block others, so it runs unlocked and `geschlossen` is checked again
    // afterwards. The time limit covers only the wait in line, not the open.
    lock.unlock();
    auto geoeffnet = Verbindung::oeffnen(k.pfad, k.schluessel);
    lock.lock();
    if (!geoeffnet || k.geschlossen) {
        if (geoeffnet) {
            lock.unlock();
            geoeffnet->reset();
            lock.lock();
        }
        // After a failed open the next waiter gets the room and makes its own attempt.
        k.platz_freigeben(lock);
        if (!geoeffnet)
            return fail(std::move(geoeffnet).error());
        return fail(texte::pool_geschlossen);
    }
    return PoolVerbindung(kern_, std::move(*geoeffnet));
}

void Pool::schliessen() const
{
    Kern& k = *kern_;
    std::unique_lock lock(k.mutex);
    k.geschlossen = true;
    for (Wartender* wartender : k.wartende)
        wartender->geweckt.notify_one();
    // Taken out under the lock, so neither `holen` nor the reaper can reach these connections
    // while they are closed without it.
    std::deque<std::unique_ptr<Verbindung>> frei = std::move(k.frei);
    k.frei.clear();
    lock.unlock();
    std::size_t const n = frei.size();
    frei.clear();
    lock.lock();
    k.anzahl -= static_cast<std::uint32_t>(n);
    k.geaendert.notify_all();
    // With 5 open and 2 idle, `anzahl` is now 3, and this waits until those three are closed too.
    k.geaendert.wait(lock, [&] { return k.anzahl == 0; });
}

std::filesystem::path const& Pool::pfad() const
{
    // The returned references point into the shared core and stay valid only while a pool handle
    // or borrowed connection keeps it alive.
    return kern_->pfad;
}

std::filesystem::path const& Pool::datei() const
{
    return kern_->datei;
}

PoolZeiten const& Pool::zeiten() const
{
    return kern_->zeiten;
}

std::optional<Schluessel> const& Pool::schluessel() const
{
    return kern_->schluessel;
}

std::size_t Pool::offen() const
{
    std::lock_guard lock(kern_->mutex);
    return kern_->anzahl;
}

std::size_t Pool::wartend() const
{
    std::lock_guard lock(kern_->mutex);
    return kern_->wartende.size();
}

} // namespace quonda_ai_lib::tresor
