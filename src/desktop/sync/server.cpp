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
#include <system_error>

namespace quonda_ai_lib::sync {

namespace {

using Uhr = std::chrono::steady_clock;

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

// Serves one connection from head to answer; the caller closes it.
void bedienen(App& app, Server& s, int fd, SyncEinstellungen const& e)
{
    auto senden = als_timeval(e.sende_zeit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &senden, sizeof senden);
    auto const frist = Uhr::now() + e.anfrage_zeit;

    std::string gelesen;
    std::optional<std::size_t> ende;
    while (!(ende = kopf_ende(gelesen))) {
        if (gelesen.size() > e.kopf_grenze || !weiterlesen(fd, gelesen, e.lese_block, e.lese_zeit, frist))
            return;
    }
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
        if (!weiterlesen(fd, gelesen, e.lese_block, e.lese_zeit, frist))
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

// Closes a served connection and answers the peer's next waiting one, which takes over its slot; -1 when the
// peer has none waiting (or the server is ending) and the slot is given back.
int naechste_verbindung(Server& s, std::uint32_t peer, int fd)
{
    int naechste = -1;
    {
        std::lock_guard lock(s.verbindungen_mutex);
        s.verbindungen.erase(fd);
        auto g = s.gegenstellen.find(peer);
        if (g != s.gegenstellen.end()) {
            if (!g->second.wartend.empty() && !s.beendet) {
                naechste = g->second.wartend.front();
                g->second.wartend.pop_front();
                s.verbindungen.insert(naechste);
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
void bedienen_bis_keine_wartet(App& app, Server& s, std::uint32_t peer, int fd, SyncEinstellungen const& e)
{
    while (fd >= 0) {
        bedienen(app, s, fd, e);
        fd = naechste_verbindung(s, peer, fd);
    }
}

void annahme_schleife(App& app, Server& s, int listener, SyncEinstellungen e)
{
    while (s.laeuft) {
        {
            std::unique_lock lock(s.verbindungen_mutex);
            if (s.verbindungen.size() >= e.max_verbindungen) {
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
        {
            std::lock_guard lock(s.verbindungen_mutex);
            auto& g = s.gegenstellen[peer];
            if (g.aktiv >= std::max<std::size_t>(e.max_pro_peer, 1)) {
                if (g.wartend.size() < e.max_wartend_pro_peer)
                    g.wartend.push_back(fd);
                else
                    close(fd);
                continue;
            }
            ++g.aktiv;
            s.verbindungen.insert(fd);
        }
        try {
            std::thread([&app, &s, peer, fd, e] { bedienen_bis_keine_wartet(app, s, peer, fd, e); }).detach();
        } catch (std::system_error const&) {
            // NB: no thread for this peer; it is told so at once rather than left waiting, and so are the
            // connections that came in behind it.
            for (int offen = fd; offen >= 0; offen = naechste_verbindung(s, peer, offen))
                antworten(offen, 503, "Service Unavailable", texte::body_leer, e.sende_zeit);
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
        for (int fd : verbindungen)
            shutdown(fd, SHUT_RDWR);
        for (auto& [peer, g] : gegenstellen) {
            for (int fd : g.wartend)
                close(fd);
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
    std::unique_lock lock(verbindungen_mutex);
    verbindungen_signal.wait(lock, [&] { return verbindungen.empty(); });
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
