// The job watcher on a Boost.Beast WebSocket client. The task blocks in its reads on a worker of the
// runtime; `abbrechen` wakes it by shutting the socket down (the descriptor stays registered, and so valid,
// until the task has let go of it).
#include "studio_lauf.hpp"

#include "einstellungen.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <utility>

namespace quonda_ai_lib::studio {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Shared by the StudioLauf handle and its task. Activity has a mutex of its own because `mutex` is
// held during an emit, and still_seit should not have to wait for that.
struct StudioLauf::Zustand {
    mutable std::mutex aktivitaet_mutex;
    Clock::time_point letzte_aktivitaet;

    // Guards the abort flag, the registered socket and every emit, so that none follows an abort.
    std::mutex mutex;
    // Goes from false to true once and is never reset; a new watch gets a new Zustand.
    bool abgebrochen = false;
    // -1 while no socket is registered; an abort then sets only the flag.
    int socket = -1;

    // Set once the task has let go of its socket, after its last event.
    std::atomic<bool> beendet = false;

    void aktiv(Clock::time_point jetzt)
    {
        std::lock_guard lock(aktivitaet_mutex);
        letzte_aktivitaet = jetzt;
    }

    // Registers the socket that an abort shuts down; false once aborted.
    bool anmelden(int fd)
    {
        // Storing the descriptor and reading the flag under one lock leaves no gap: an abort
        // either came first and is seen here, or comes later and finds the descriptor to shut
        // down.
        std::lock_guard lock(mutex);
        socket = fd;
        return !abgebrochen;
    }
    // Has to run before the socket is closed, since the system may give a closed descriptor's
    // number to something else, which a late abort would then shut down.
    void abmelden()
    {
        std::lock_guard lock(mutex);
        socket = -1;
    }
};

ordered_json StudioLaufMeldung::to_json() const
{
    ordered_json out = ordered_json::object();
    out["prompt_id"] = prompt_id;
    out["stufe"] = stufe;
    out["schritt"] = schritt;
    out["von"] = von;
    out["sek_pro_schritt"] = sek_pro_schritt;
    out["fertig"] = fertig;
    return out;
}

// Maps the node ids of the job graph to the stage shown to the user. The ids are compared as text,
// and an id not named here, such as "9", counts as saving. Renumbering a graph's nodes means
// changing this table, and seed_von too, which expects the sampler at "7".
std::string_view stufe_fuer_knoten(std::string_view knoten)
{
    if (knoten == "1" || knoten == "2" || knoten == "3" || knoten == "12")
        return "Modelle laden";
    if (knoten == "4" || knoten == "5")
        return "Text verstehen";
    if (knoten == "6" || knoten == "11" || knoten == "13" || knoten == "14" || knoten == "15")
        return "Vorbereiten";
    if (knoten == "7")
        return "Video berechnen";
    if (knoten == "8")
        return "Video zusammensetzen";
    return "Speichern";
}

namespace {

// The last report any watcher sent: a page that comes back (a reload) learns the running job's state from it.
struct LetzteMeldung {
    // The innermost lock: melden takes it while holding Zustand::mutex, and starten takes it while
    // laufenden_job_beobachten holds BEOBACHTER.mutex. Taking either of those while holding this
    // one could deadlock.
    std::mutex mutex;
    std::optional<StudioLaufMeldung> meldung;
};
LetzteMeldung LETZTE_MELDUNG;

struct SocketAdresse {
    std::string host;
    std::string port;
    std::string ziel; // path and query
};

// "ws://host:port/path?query"; the port defaults to 80.
std::optional<SocketAdresse> zerlegen(std::string_view url)
{
    constexpr std::string_view schema = "ws://";
    if (!url.starts_with(schema))
        return std::nullopt;
    url.remove_prefix(schema.size());
    auto const schnitt = url.find('/');
    std::string_view autoritaet = url.substr(0, schnitt);
    SocketAdresse adresse { .host = {}, .port = "80", .ziel = schnitt == std::string_view::npos ? "/" : std::string(url.substr(schnitt)) };
    auto const doppelpunkt = autoritaet.rfind(':');
    if (doppelpunkt != std::string_view::npos) {
        adresse.port = std::string(autoritaet.substr(doppelpunkt + 1));
        autoritaet = autoritaet.substr(0, doppelpunkt);
    }
    adresse.host = std::string(autoritaet);
    if (adresse.host.empty())
        return std::nullopt;
    return adresse;
}

// Anything but a non-negative integer becomes 0: -3, 2.5, a string and null alike. The unsigned
// case comes first so that values above the signed range are not read through int64_t.
std::uint64_t als_zahl(json const& wert)
{
    if (wert.is_number_unsigned())
        return wert.get<std::uint64_t>();
    if (wert.is_number_integer() && wert.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(wert.get<std::int64_t>());
    return 0;
}

// One watch from connecting to its last report. It lives on the task's thread, and the connection
// handlers run there too inside io.run(), so its own fields need no lock; what others touch lies
// in Zustand.
class Beobachtung {
public:
    Beobachtung(App& app, std::shared_ptr<StudioLauf::Zustand> zustand, std::string prompt_id)
        : app_(app)
        , zustand_(std::move(zustand))
        , prompt_id_(std::move(prompt_id))
    {
    }

    void laufen(std::string const& url)
    {
        auto adresse = zerlegen(url);
        if (!adresse)
            return;
        asio::io_context io;
        websocket::stream<tcp::socket> ws(io);
        // A guard object, so that the early returns after a failed connection or upgrade withdraw
        // the descriptor as well.
        struct Abmelden {
            StudioLauf::Zustand& zustand;
            ~Abmelden() { zustand.abmelden(); }
        } abmelden { *zustand_ }; // runs before `ws` closes the socket

        if (!verbinden(io, ws, *adresse))
            return;

        // Also gives stufe_ its first value, which a progress message arriving before any
        // "executing" message will repeat.
        if (!melden("Warten auf das Studio", 0, 0, false))
            return;
        beast::error_code fehler;
        beast::flat_buffer puffer;
        // Ends on a read error, which is also how an abort shows itself, or when nachricht returns
        // false. A lost connection sends no closing report; lauf_abschliessen can supply one.
        for (;;) {
            // read appends to the buffer, so without this the next message would be parsed
            // together with the one before it.
            puffer.clear();
            ws.read(puffer, fehler);
            if (fehler)
                return;
            if (!ws.got_text())
                continue;
            if (!nachricht(beast::buffers_to_string(puffer.data())))
                return;
        }
    }

private:
    // Connects and upgrades the connection within the limit of the settings; a listener that never answers
    // ends the watcher as a refused connection does.
    bool verbinden(asio::io_context& io, websocket::stream<tcp::socket>& ws, SocketAdresse const& adresse)
    {
        beast::error_code fehler;
        tcp::resolver resolver(io);
        auto const ziele = resolver.resolve(adresse.host, adresse.port, fehler);
        if (fehler)
            return false;
        auto& socket = ws.next_layer();
        bool verbunden = false;
        // Started once and never restarted, so connecting and the WebSocket upgrade share a single
        // limit.
        asio::steady_timer uhr(io, studio_einstellungen().lauf_verbindung_limit);
        // NB: cancelled, not closed: the descriptor stays registered for an abort until the task lets go of it.
        uhr.async_wait([&](beast::error_code e) {
            // A timer that was cancelled arrives with an error and does nothing. On a real expiry
            // the pending operation is cancelled, and its handler ends with `verbunden` still
            // false.
            if (!e)
                socket.cancel(e);
        });
        asio::async_connect(socket, ziele, [&](beast::error_code e, tcp::endpoint const&) {
            // An abort that came before the connection was made could not shut it down.
            if (e || !zustand_->anmelden(socket.native_handle())) {
                // Without cancelling the timer, io.run() would keep waiting for it until the
                // limit, even though the attempt is already over.
                uhr.cancel();
                return;
            }
            ws.async_handshake(adresse.host + ":" + adresse.port, adresse.ziel, [&](beast::error_code e) {
                verbunden = !e;
                uhr.cancel();
            });
        });
        // Returns only when no handler is pending, so the local variables captured by reference
        // outlive their use. The later blocking reads need no running io_context.
        io.run();
        return verbunden;
    }

    // Sends one event unless the watcher was aborted; false when it was.
    bool melden(std::string stufe, std::uint64_t schritt, std::uint64_t von, bool fertig)
    {
        // Remembered for progress messages, which carry no stage of their own.
        stufe_ = stufe;
        StudioLaufMeldung const meldung { .prompt_id = prompt_id_, .stufe = std::move(stufe), .schritt = schritt,
            .von = von, .sek_pro_schritt = sek_pro_schritt_, .fertig = fertig };
        // Held across the emit: an abort waits for an event in progress, and once abbrechen has
        // returned, this watcher sends no more.
        std::lock_guard lock(zustand_->mutex);
        if (zustand_->abgebrochen)
            return false;
        (void)app_.emit("studio-lauf", meldung.to_json());
        std::lock_guard letzte(LETZTE_MELDUNG.mutex);
        LETZTE_MELDUNG.meldung = meldung;
        return true;
    }

    // Acts on one text message; false when the watcher ends.
    bool nachricht(std::string const& text)
    {
        // The last argument turns exceptions off; malformed text comes back as a discarded value
        // and is skipped, and the watch goes on.
        json botschaft = json::parse(text, nullptr, false);
        if (botschaft.is_discarded() || !botschaft.is_object())
            return true;
        json const daten = botschaft.contains("data") ? botschaft["data"] : json(nullptr);
        if (daten.is_object()) {
            auto job = daten.find("prompt_id");
            // Only a message that names a different job is dropped. One without a prompt_id is
            // taken as belonging to this job.
            if (job != daten.end() && job->is_string() && job->get<std::string>() != prompt_id_)
                return true;
        }
        auto const art = botschaft.find("type");
        if (art == botschaft.end() || !art->is_string())
            return true;
        // A missing field reads as null, which als_zahl turns into 0. The contains check is
        // required, since operator[] on a const object must not be given an absent key.
        auto const feld = [&](char const* name) {
            return daten.is_object() && daten.contains(name) ? daten[name] : json(nullptr);
        };

        if (*art == "progress") {
            std::uint64_t const schritt = als_zahl(feld("value"));
            std::uint64_t const von = als_zahl(feld("max"));
            auto const jetzt = Clock::now();
            // The pace is the time since the previous progress message divided by the steps
            // gained: step 4 at 10 s and step 6 at 13 s give 3 / 2 = 1.5 s per step. A repeated or
            // smaller step keeps the old pace, which avoids a division by zero and an unsigned
            // wrap-around.
            if (letzter_fortschritt_ && schritt > letzter_fortschritt_->first) {
                double const sekunden
                    = std::max(0.0, std::chrono::duration<double>(jetzt - letzter_fortschritt_->second).count());
                sek_pro_schritt_ = sekunden / static_cast<double>(schritt - letzter_fortschritt_->first);
            }
            // Updated even when the step fell back, so that a count starting over is measured from
            // its own first message.
            letzter_fortschritt_ = { schritt, jetzt };
            zustand_->aktiv(jetzt);
            return melden(stufe_, schritt, von, false);
        }
        if (*art == "executing") {
            json const knoten = feld("node");
            // A null or missing node means that nothing is executing any more, which is taken as
            // the end of the job.
            if (!knoten.is_string()) {
                (void)melden("Fertig", 0, 0, true);
                return false;
            }
            zustand_->aktiv(Clock::now());
            return melden(std::string(stufe_fuer_knoten(knoten.get<std::string>())), 0, 0, false);
        }
        // `fertig` says that the job is over, not that it succeeded; only the stage text tells the
        // two apart.
        if (*art == "execution_error" || *art == "execution_interrupted") {
            (void)melden("Abgebrochen", 0, 0, true);
            return false;
        }
        return true;
    }

    App& app_;
    std::shared_ptr<StudioLauf::Zustand> zustand_;
    std::string prompt_id_;
    std::string stufe_;
    // Step and arrival time of the latest progress message; empty until the first one, which
    // therefore yields no pace.
    std::optional<std::pair<std::uint64_t, Clock::time_point>> letzter_fortschritt_;
    double sek_pro_schritt_ = 0.0;
};

std::string ersetzen(std::string text, std::string_view alt, std::string_view neu)
{
    // The search resumes behind the inserted text, so a replacement that contains `alt` is not
    // replaced again. `alt` must not be empty: it would match at every position and the loop would
    // not end.
    for (auto pos = text.find(alt); pos != std::string::npos; pos = text.find(alt, pos + neu.size()))
        text.replace(pos, alt.size(), neu);
    return text;
}

} // namespace

// Returns at once, before any connection exists; a failure to connect shows only as beendet()
// turning true. The task refers to `app` directly, which must therefore outlive it, and holds its
// own share of the state.
StudioLauf StudioLauf::starten(App& app, std::string const& basis, std::string const& client_id,
    std::string const& prompt_id)
{
    auto zustand = std::make_shared<Zustand>();
    // Lets still_seit count from the start of the watch until the first activity is noted.
    zustand->letzte_aktivitaet = Clock::now();
    {
        // A new watch begins without a report of its own.
        std::lock_guard letzte(LETZTE_MELDUNG.mutex);
        // An old finished report for the same job would make lauf_abschliessen return early and
        // withhold the closing event. Reports of other jobs stay.
        if (LETZTE_MELDUNG.meldung && LETZTE_MELDUNG.meldung->prompt_id == prompt_id)
            LETZTE_MELDUNG.meldung.reset();
    }
    std::string url = ersetzen(basis, "http://", "ws://") + "/ws?clientId=" + client_id;
    app.runtime().spawn([&app, zustand, prompt_id, url = std::move(url)] {
        Beobachtung(app, zustand, prompt_id).laufen(url);
        zustand->beendet = true;
    });
    return StudioLauf(std::move(zustand));
}

// Only "progress" and "executing" messages of the job reset this span, and it keeps growing after
// the watcher has ended.
std::chrono::steady_clock::duration StudioLauf::still_seit() const
{
    std::lock_guard lock(zustand_->aktivitaet_mutex);
    return Clock::now() - zustand_->letzte_aktivitaet;
}

// True for every way the watcher can end, a refused connection included, so it says nothing about
// the job's result.
bool StudioLauf::beendet() const
{
    return zustand_->beendet;
}

// Does not wait for the task to finish; beendet() tells that. A repeated call does no harm.
void StudioLauf::abbrechen()
{
    std::lock_guard lock(zustand_->mutex);
    zustand_->abgebrochen = true;
    if (zustand_->socket >= 0)
        ::shutdown(zustand_->socket, SHUT_RDWR);
}

// Without a slash at the end, because starten appends "/ws" directly.
std::string studio_basis()
{
    auto const einstellungen = studio_einstellungen();
    return "http://" + einstellungen.host + ":" + std::to_string(einstellungen.port);
}

namespace {

struct Beobachter {
    std::mutex mutex;
    // At most one watch, with its prompt_id. It stays filled after the watcher has ended by
    // itself, until another job replaces it or beobachter_beenden clears it.
    std::optional<std::pair<std::string, StudioLauf>> slot;
};
Beobachter BEOBACHTER;

// The sampler's seed; a sampler that carries it as "noise_seed" (LTX-Video) counts as well.
std::optional<std::uint64_t> seed_von(json const& graph)
{
    if (!graph.is_object() || !graph.contains("7") || !graph["7"].is_object())
        return std::nullopt;
    auto const& sampler = graph["7"];
    if (!sampler.contains("inputs") || !sampler["inputs"].is_object())
        return std::nullopt;
    auto const& inputs = sampler["inputs"];
    // "noise_seed" is consulted only when "seed" is absent. A "seed" that is not a non-negative
    // integer, such as a link to another node, gives nullopt.
    json const seed = inputs.contains("seed") ? inputs["seed"] : inputs.value("noise_seed", json(nullptr));
    if (seed.is_number_unsigned())
        return seed.get<std::uint64_t>();
    if (seed.is_number_integer() && seed.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(seed.get<std::int64_t>());
    return std::nullopt;
}

} // namespace

// May be called repeatedly for the same job: a matching slot returns before anything is started,
// even if that watcher has already ended.
void laufenden_job_beobachten(App& app, std::string const& prompt_id, json const& graph)
{
    std::lock_guard lock(BEOBACHTER.mutex);
    if (BEOBACHTER.slot && BEOBACHTER.slot->first == prompt_id)
        return;
    auto const seed = seed_von(graph);
    // The client id is built from the seed, so without one no watch can start; an earlier watch is
    // then left running.
    if (!seed)
        return;
    auto lauf = StudioLauf::starten(app, studio_basis(), "quonda-" + std::to_string(*seed), prompt_id);
    // The old watch is aborted before emplace replaces its handle, as the slot holds the handle
    // needed to reach it.
    if (BEOBACHTER.slot)
        BEOBACHTER.slot->second.abbrechen();
    BEOBACHTER.slot.emplace(prompt_id, std::move(lauf));
}

void lauf_melden(App& app, StudioLaufMeldung meldung)
{
    // Sending and storing happen under one lock, so neither lauf_abschliessen nor
    // letzte_meldung_wiederholen can act between the two.
    std::lock_guard lock(LETZTE_MELDUNG.mutex);
    (void)app.emit("studio-lauf", meldung.to_json());
    LETZTE_MELDUNG.meldung = std::move(meldung);
}

void lauf_abschliessen(App& app, std::string const& prompt_id, Abschluss abschluss)
{
    std::lock_guard lock(LETZTE_MELDUNG.mutex);
    auto& m = LETZTE_MELDUNG.meldung;
    // If the stored report already ended this job, a second closing event is withheld. No stored
    // report, or one of another job, does not prevent it.
    if (m && m->prompt_id == prompt_id && m->fertig)
        return;
    StudioLaufMeldung ende { .prompt_id = prompt_id, .stufe = abschluss == Abschluss::Fertig ? "Fertig" : "Abgebrochen",
        .fertig = true };
    (void)app.emit("studio-lauf", ende.to_json());
    m = std::move(ende);
}

void letzte_meldung_wiederholen(App& app, std::string const& prompt_id)
{
    std::lock_guard lock(LETZTE_MELDUNG.mutex);
    auto const& m = LETZTE_MELDUNG.meldung;
    // A finished job is not repeated, so a page that comes back is not shown an old ending as if
    // it were current.
    if (m && m->prompt_id == prompt_id && !m->fertig)
        (void)app.emit("studio-lauf", m->to_json());
}

// Names the job in the slot even when its watcher has already ended.
std::optional<std::string> beobachteter_job()
{
    std::lock_guard lock(BEOBACHTER.mutex);
    return BEOBACHTER.slot ? std::optional(BEOBACHTER.slot->first) : std::nullopt;
}

void beobachter_beenden()
{
    std::lock_guard lock(BEOBACHTER.mutex);
    if (BEOBACHTER.slot)
        BEOBACHTER.slot->second.abbrechen();
    // Once the slot is empty, the same prompt_id can be watched again.
    BEOBACHTER.slot.reset();
}

} // namespace quonda_ai_lib::studio
