// The phone sync server on the operating system's sockets: listener, accept loop and one thread per
// connection that reads the request, hands it to the interface and writes its answer.
#include "desktop/sync/server.hpp"

#include "core/error_text.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "desktop/sync/adressen.hpp"
#include "desktop/sync/anfrage.hpp"
#include "desktop/sync/einstellungen.hpp"
#include "desktop/sync/texte.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <map>
#include <vector>
#include <system_error>

namespace quonda_ai_lib::sync {

namespace {

using Uhr = Server::Uhr;

timeval als_timeval(std::chrono::milliseconds zeit)
{
    auto ms = std::max<std::int64_t>(zeit.count(), 1);
    return { .tv_sec = static_cast<time_t>(ms / 1000), .tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000) };
}

// Writes all of `text` within `frist`; a failure or a peer that stops reading ends the write quietly.
void antworten(int fd, int status, std::string_view grund, std::string_view body, std::chrono::milliseconds frist)
{
    auto text = antwort_text(status, grund, body);
    auto ende = Uhr::now() + frist;
    std::string_view rest = text;
    while (!rest.empty() && Uhr::now() < ende) {
        auto n = send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Appends one read of at most `block` bytes, waiting at most `lese_zeit` and never past `frist`; false on an
// error, a time-out or the end of the stream.
bool weiterlesen(int fd, std::string& gelesen, std::size_t block, std::chrono::milliseconds lese_zeit, Uhr::time_point frist)
{
    while (true) {
        auto rest = std::chrono::ceil<std::chrono::milliseconds>(frist - Uhr::now());
        auto warten = std::min(lese_zeit, rest);
        if (warten.count() <= 0)
            return false;
        pollfd p { .fd = fd, .events = POLLIN, .revents = 0 };
        auto bereit = poll(&p, 1, static_cast<int>(std::min<std::int64_t>(warten.count(), 1 << 30)));
        if (bereit < 0 && errno == EINTR)
            continue;
        if (bereit <= 0)
            return false;
        auto alt = gelesen.size();
        gelesen.resize(alt + block);
        auto n = recv(fd, gelesen.data() + alt, block, MSG_DONTWAIT);
        gelesen.resize(alt + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        return n > 0;
    }
}

// Marks the head of `fd` complete, after which it is never closed to make room; false when it was shut down
// for room first.
bool kopf_melden(Server& s, int fd)
{
    std::lock_guard lock(s.verbindungen_mutex);
    auto v = s.verbindungen.find(fd);
    if (v == s.verbindungen.end() || v->second.verdraengt)
        return false;
    v->second.kopf_fertig = true;
    return true;
}

// Serves one connection from head to answer; the caller closes it.
void bedienen(App& app, Server& s, int fd, Uhr::time_point angenommen, SyncEinstellungen const& e)
{
    auto senden = als_timeval(e.sende_zeit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &senden, sizeof senden);
    auto const frist = Uhr::now() + e.anfrage_zeit;
    auto const kopf_frist = std::min(frist, angenommen + e.kopf_zeit);

    std::string gelesen;
    std::optional<std::size_t> ende;
    while (!(ende = kopf_ende(gelesen))) {
        if (gelesen.size() > e.kopf_grenze || !weiterlesen(fd, gelesen, e.lese_block, e.lese_zeit, kopf_frist))
            return;
    }
    if (!kopf_melden(s, fd))
        return;
    auto const kopf_da = Uhr::now();
    auto kopf = kopf_zerlegen(std::string_view(gelesen).substr(0, *ende));

    if (!sync_route(kopf.anfragezeile))
        return antworten(fd, 404, "Not Found", texte::body_leer, e.sende_zeit);
    std::string token;
    {
        std::lock_guard lock(s.token_mutex);
        token = s.token;
    }
    if (!token_passt(token, kopf.token))
        return antworten(fd, 401, "Unauthorized", texte::body_token, e.sende_zeit);
    if (kopf.laenge > e.body_grenze)
        return antworten(fd, 413, "Payload Too Large", texte::body_leer, e.sende_zeit);

    gelesen.erase(0, *ende);
    while (gelesen.size() < kopf.laenge) {
        // NB: the next byte is due when the bytes so far, spread over the time since the head, reach the least
        // rate; one burst may run ahead and then pause as long as the average holds.
        auto faellig = frist;
        if (e.body_mindestrate > 0) {
            auto vorrat = std::chrono::duration<double>(static_cast<double>(gelesen.size())
                / static_cast<double>(e.body_mindestrate));
            faellig = std::min(frist, kopf_da + e.body_anlauf + std::chrono::duration_cast<Uhr::duration>(vorrat));
        }
        if (!weiterlesen(fd, gelesen, e.lese_block, e.lese_zeit, faellig))
            return;
    }
    gelesen.resize(static_cast<std::size_t>(kopf.laenge));

    auto nummer = s.naechste.fetch_add(1);
    auto kanal = std::make_shared<Kanal>();
    {
        std::lock_guard lock(s.wartend_mutex);
        s.wartend[nummer] = kanal;
    }
    ordered_json anfrage;
    anfrage["body"] = utf8_lossy(gelesen);
    anfrage["id"] = nummer;
    (void)app.emit(texte::ereignis_anfrage, anfrage);

    std::optional<std::string> antwort;
    if (!s.beendet) {
        std::unique_lock lock(kanal->mutex);
        kanal->signal.wait_for(lock, e.antwort_zeit, [&] { return kanal->antwort || kanal->abgebrochen; });
        antwort = std::move(kanal->antwort);
    }
    if (antwort)
        antworten(fd, 200, "OK", *antwort, e.sende_zeit);
    else
        antworten(fd, 504, "Gateway Timeout", texte::body_zeit, e.sende_zeit);
    std::lock_guard lock(s.wartend_mutex);
    s.wartend.erase(nummer);
}

// Whether the socket's buffer already holds a complete head (looked at, not taken).
bool kopf_liegt_bereit(int fd, std::size_t grenze)
{
    thread_local std::string blick;
    blick.resize(grenze + 4);
    auto n = recv(fd, blick.data(), blick.size(), MSG_PEEK | MSG_DONTWAIT);
    return n > 0 && kopf_ende(std::string_view(blick.data(), static_cast<std::size_t>(n)));
}

// Under `verbindungen_mutex`: shuts down the oldest connection still reading its head (of `peer` only, when
// given) that has been served for its `schonzeit` and has no complete head waiting in its buffer; its thread
// ends and gives up the slot. False when there is none.
bool verdraengen(Server& s, SyncEinstellungen const& e, std::optional<std::uint32_t> peer)
{
    auto const jetzt = Uhr::now();
    Server::Verbindung* opfer = nullptr;
    int opfer_fd = -1;
    for (auto& [fd, v] : s.verbindungen) {
        if (v.kopf_fertig || v.verdraengt || (peer && v.peer != *peer) || jetzt - v.bedient_seit < e.schonzeit)
            continue;
        // NB: a head already complete in the buffer belongs to a peer that is not slow, only its thread has not
        // yet run (a busy machine); it is not cut.
        if ((!opfer || v.angenommen < opfer->angenommen) && !kopf_liegt_bereit(fd, e.kopf_grenze)) {
            opfer = &v;
            opfer_fd = fd;
        }
    }
    if (!opfer)
        return false;
    opfer->verdraengt = true;
    shutdown(opfer_fd, SHUT_RDWR);
    return true;
}

// Under `verbindungen_mutex`: connections shut down for room whose threads have not yet ended (of `peer` only,
// when given).
std::size_t verdraengt_offen(Server const& s, std::optional<std::uint32_t> peer)
{
    return static_cast<std::size_t>(std::ranges::count_if(s.verbindungen, [&](auto const& eintrag) {
        return eintrag.second.verdraengt && (!peer || eintrag.second.peer == *peer);
    }));
}

// Under `verbindungen_mutex`: closes the peers' waiting connections whose head time has passed, and makes
// room among a peer's own for each waiting one whose head is complete in its buffer. NB: a waiting head that
// is not yet complete gets no room, so slow peers that share an address do not push each other out in turn
// while a real request waits behind them; it gets room once its head is there.
void wartende_pflegen(Server& s, SyncEinstellungen const& e)
{
    auto const jetzt = Uhr::now();
    for (auto& [peer, g] : s.gegenstellen) {
        std::erase_if(g.wartend, [&](Server::Wartend const& w) {
            if (jetzt - w.angenommen < e.kopf_zeit)
                return false;
            close(w.fd);
            return true;
        });
        if (g.wartend.empty())
            continue;
        auto const bereit = static_cast<std::size_t>(std::ranges::count_if(g.wartend,
            [&](auto const& w) { return kopf_liegt_bereit(w.fd, e.kopf_grenze); }));
        for (auto offen = verdraengt_offen(s, peer); offen < bereit && verdraengen(s, e, peer); ++offen) { }
    }
}

// Under `verbindungen_mutex`: makes a waiting place free by closing the peer's longest waiting connection whose
// head is not yet complete; false when every waiting one has its head complete (real requests, which keep
// their places).
bool langsamen_wartenden_schliessen(Server::Gegenstelle& g, SyncEinstellungen const& e)
{
    auto langsam = std::ranges::find_if(g.wartend,
        [&](auto const& w) { return !kopf_liegt_bereit(w.fd, e.kopf_grenze); });
    if (langsam == g.wartend.end())
        return false;
    close(langsam->fd);
    g.wartend.erase(langsam);
    return true;
}

// Closes a served connection and hands its slot to the peer's next waiting one, which its thread serves next:
// one whose head is already complete first, else the longest waiting. None (fd -1) when the peer has none
// waiting (or the server is ending) and the slot is given back.
Server::Wartend naechste_verbindung(Server& s, std::uint32_t peer, int fd, SyncEinstellungen const& e)
{
    Server::Wartend naechste;
    {
        std::lock_guard lock(s.verbindungen_mutex);
        s.verbindungen.erase(fd);
        auto g = s.gegenstellen.find(peer);
        if (g != s.gegenstellen.end()) {
            auto& wartend = g->second.wartend;
            if (!wartend.empty() && !s.beendet) {
                auto bereit = std::ranges::find_if(wartend,
                    [&](auto const& w) { return kopf_liegt_bereit(w.fd, e.kopf_grenze); });
                if (bereit == wartend.end())
                    bereit = wartend.begin();
                naechste = *bereit;
                wartend.erase(bereit);
                s.verbindungen[naechste.fd]
                    = { .peer = peer, .angenommen = naechste.angenommen, .bedient_seit = Uhr::now() };
            } else if (--g->second.aktiv == 0) {
                s.gegenstellen.erase(g);
            }
        }
    }
    s.verbindungen_signal.notify_all();
    close(fd);
    return naechste;
}

// Serves `fd` and then the peer's connections that wait for it, one after another.
void bedienen_bis_keine_wartet(App& app, Server& s, std::uint32_t peer, Server::Wartend w, SyncEinstellungen const& e)
{
    while (w.fd >= 0) {
        bedienen(app, s, w.fd, w.angenommen, e);
        w = naechste_verbindung(s, peer, w.fd, e);
    }
}

// Joins the connection threads that have ended.
void faeden_ernten(Server& s)
{
    std::vector<std::thread> fertig;
    {
        std::lock_guard lock(s.verbindungen_mutex);
        for (auto nummer : s.beendete_faeden) {
            auto f = s.faeden.find(nummer);
            if (f != s.faeden.end()) {
                fertig.push_back(std::move(f->second));
                s.faeden.erase(f);
            }
        }
        s.beendete_faeden.clear();
    }
    for (auto& f : fertig)
        f.join();
}

// Whether a connection waits in the listen queue.
bool anfrage_wartet(int listener)
{
    pollfd p { .fd = listener, .events = POLLIN, .revents = 0 };
    return poll(&p, 1, 0) > 0;
}

void annahme_schleife(App& app, Server& s, int listener, SyncEinstellungen e)
{
    while (s.laeuft) {
        faeden_ernten(s);
        {
            std::unique_lock lock(s.verbindungen_mutex);
            wartende_pflegen(s, e);
            if (s.verbindungen.size() >= e.max_verbindungen) {
                if (verdraengt_offen(s, std::nullopt) == 0 && anfrage_wartet(listener))
                    verdraengen(s, e, std::nullopt);
                s.verbindungen_signal.wait_for(lock, e.annahme_takt);
                continue;
            }
        }
        pollfd p { .fd = listener, .events = POLLIN, .revents = 0 };
        if (poll(&p, 1, static_cast<int>(e.annahme_takt.count())) <= 0)
            continue;
        sockaddr_in ort {};
        socklen_t laenge = sizeof ort;
        int fd = accept4(listener, reinterpret_cast<sockaddr*>(&ort), &laenge, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                std::this_thread::sleep_for(e.annahme_takt);
            continue;
        }
        std::uint32_t const peer = ort.sin_addr.s_addr;
        Server::Wartend const neu { .fd = fd, .angenommen = Uhr::now() };
        std::unique_lock lock(s.verbindungen_mutex);
        auto& g = s.gegenstellen[peer];
        if (g.aktiv >= std::max<std::size_t>(e.max_pro_peer, 1)) {
            if (g.wartend.size() >= e.max_wartend_pro_peer && !langsamen_wartenden_schliessen(g, e)) {
                close(fd);
                continue;
            }
            g.wartend.push_back(neu);
            wartende_pflegen(s, e);
            continue;
        }
        ++g.aktiv;
        s.verbindungen[fd] = { .peer = peer, .angenommen = neu.angenommen, .bedient_seit = neu.angenommen };
        try {
            // NB: the thread is filed under the lock it needs to report its end, so it is always found there.
            auto nummer = s.naechster_faden++;
            s.faeden.emplace(nummer, std::thread([&app, &s, peer, neu, nummer, e] {
                bedienen_bis_keine_wartet(app, s, peer, neu, e);
                std::lock_guard ende(s.verbindungen_mutex);
                s.beendete_faeden.push_back(nummer);
            }));
        } catch (std::system_error const&) {
            // NB: no thread for this peer; it is told so at once rather than left waiting, and so are the
            // connections that came in behind it.
            lock.unlock();
            for (auto offen = neu; offen.fd >= 0; offen = naechste_verbindung(s, peer, offen.fd, e))
                antworten(offen.fd, 503, "Service Unavailable", texte::body_leer, e.sende_zeit);
        }
    }
    close(listener);
}

Result<int> lauschen(std::string const& adresse, std::uint16_t port)
{
    auto nicht_frei = [&](std::error_code fehler) {
        return fail(format_text(texte::port_nicht_frei, { std::to_string(port), io_fehler_text(fehler) }));
    };
    sockaddr_in ort {};
    ort.sin_family = AF_INET;
    ort.sin_port = htons(port);
    if (inet_pton(AF_INET, adresse.c_str(), &ort.sin_addr) != 1)
        return nicht_frei(std::make_error_code(std::errc::invalid_argument));
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nicht_frei(last_os_error());
    int an = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &an, sizeof an);
    if (bind(fd, reinterpret_cast<sockaddr*>(&ort), sizeof ort) != 0 || listen(fd, SOMAXCONN) != 0) {
        auto fehler = last_os_error();
        close(fd);
        return nicht_frei(fehler);
    }
    return fd;
}

} // namespace

Server::~Server()
{
    {
        std::lock_guard lock(bindung_mutex);
        laeuft = false;
        if (schleife.joinable())
            schleife.join();
    }
    beendet = true;
    {
        std::lock_guard lock(verbindungen_mutex);
        for (auto const& [fd, v] : verbindungen)
            shutdown(fd, SHUT_RDWR);
        for (auto& [peer, g] : gegenstellen) {
            for (auto const& w : g.wartend)
                close(w.fd);
            g.wartend.clear();
        }
    }
    std::vector<std::shared_ptr<Kanal>> kanaele;
    {
        std::lock_guard lock(wartend_mutex);
        for (auto const& [nummer, kanal] : wartend)
            kanaele.push_back(kanal);
    }
    for (auto const& kanal : kanaele) {
        {
            std::lock_guard lock(kanal->mutex);
            kanal->abgebrochen = true;
        }
        kanal->signal.notify_all();
    }
    std::map<std::uint64_t, std::thread> alle;
    {
        std::lock_guard lock(verbindungen_mutex);
        alle.swap(faeden);
        beendete_faeden.clear();
    }
    for (auto& [nummer, faden] : alle)
        faden.join();
}

Server& server(App& app)
{
    if (auto* s = app.state().try_get<Server>())
        return *s;
    app.state().try_manage<Server>();
    return app.state().get<Server>();
}

Result<std::string> sync_start(std::string token_neu, bool nur_kabel, App& app)
{
    if (token_neu.size() < 12)
        return fail(texte::token_zu_kurz);
    std::string bind_adresse = "0.0.0.0";
    std::string gezeigt;
    if (nur_kabel) {
        auto kabel = kabel_ip_finden();
        if (!kabel)
            return fail(texte::kein_kabel);
        bind_adresse = gezeigt = *kabel;
    } else {
        gezeigt = sync_ip();
    }

    auto& s = server(app);
    {
        std::lock_guard lock(s.token_mutex);
        s.token = std::move(token_neu);
    }

    auto e = einstellungen();
    std::lock_guard lock(s.bindung_mutex);
    if (s.laeuft && s.bindung != bind_adresse)
        s.laeuft = false;
    if (!s.laeuft && s.schleife.joinable())
        s.schleife.join();
    if (!s.laeuft.exchange(true)) {
        auto listener = lauschen(bind_adresse, e.port);
        if (!listener) {
            s.laeuft = false;
            return fail(std::move(listener).error());
        }
        sockaddr_in ort {};
        socklen_t laenge = sizeof ort;
        getsockname(*listener, reinterpret_cast<sockaddr*>(&ort), &laenge);
        s.gebundener_port = ntohs(ort.sin_port);
        s.bindung = bind_adresse;
        int flags = fcntl(*listener, F_GETFL);
        if (flags < 0 || fcntl(*listener, F_SETFL, flags | O_NONBLOCK) < 0) {
            auto fehler = last_os_error();
            s.laeuft = false;
            close(*listener);
            return fail(io_fehler_text(fehler));
        }
        try {
            s.schleife = std::thread(annahme_schleife, std::ref(app), std::ref(s), *listener, e);
        } catch (std::system_error const& fehler) {
            s.laeuft = false;
            close(*listener);
            return fail(io_fehler_text(fehler.code()));
        }
    }
    return gezeigt + ":" + std::to_string(s.gebundener_port);
}

Result<void> sync_stop(App& app)
{
    auto& s = server(app);
    s.laeuft = false;
    {
        std::lock_guard lock(s.token_mutex);
        s.token.clear();
    }
    std::lock_guard lock(s.bindung_mutex);
    if (s.schleife.joinable())
        s.schleife.join();
    return {};
}

Result<void> sync_antwort(std::uint64_t id, std::string body, App& app)
{
    auto& s = server(app);
    std::shared_ptr<Kanal> kanal;
    {
        std::lock_guard lock(s.wartend_mutex);
        auto it = s.wartend.find(id);
        if (it == s.wartend.end())
            return {};
        kanal = it->second;
    }
    {
        std::lock_guard lock(kanal->mutex);
        if (!kanal->antwort)
            kanal->antwort = std::move(body);
    }
    kanal->signal.notify_all();
    return {};
}

} // namespace quonda_ai_lib::sync
