// The phone sync server over real sockets on 127.0.0.1: protocol answers, limits, the wait for the
// interface's answer, concurrency, start and stop.
#include "desktop/sync/adressen.hpp"
#include "desktop/sync/einstellungen.hpp"
#include "desktop/sync/server.hpp"
#include "support/test_app.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Its 16 bytes are above the minimum of 12. The wrong-token cases are built around it: one differs
// in the last digit, one lacks the first byte.
std::string const token = "geheim-token-123";

// Connects from `quelle` (any address of 127.0.0.0/8 stands for another peer) or from the system's choice.
int verbinden(std::string const& host, std::uint16_t port, std::string const& quelle = "")
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port of `von` stays 0, so the system picks a free one and only the address is fixed.
    if (!quelle.empty()) {
        sockaddr_in von {};
        von.sin_family = AF_INET;
        inet_pton(AF_INET, quelle.c_str(), &von.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&von), sizeof von) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in ort {};
    ort.sin_family = AF_INET;
    ort.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &ort.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&ort), sizeof ort) != 0) {
        close(fd);
        return -1;
    }
    // A server that never answers then ends the read after 20 s and does not block the test for
    // good.
    timeval zeit { .tv_sec = 20, .tv_usec = 0 };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &zeit, sizeof zeit);
    return fd;
}

// send() may take only a part, so the rest is sent again. A failure ends it quietly, because the
// server may close before it has read everything. MSG_NOSIGNAL keeps a closed peer from raising
// SIGPIPE.
void senden(int fd, std::string_view text)
{
    while (!text.empty()) {
        auto n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Everything the server sends until it closes; empty when it closes without an answer.
std::string bis_zum_ende(int fd)
{
    std::string alles;
    char block[65536];
    while (true) {
        // The end of the stream, a reset and the receive time-out all end the loop, and what had
        // arrived by then is returned.
        auto n = recv(fd, block, sizeof block, 0);
        if (n <= 0)
            break;
        alles.append(block, static_cast<std::size_t>(n));
    }
    // The descriptor is closed here, so callers must not use it again.
    close(fd);
    return alles;
}

std::string anfragen(std::uint16_t port, std::string_view anfrage, std::string const& host = "127.0.0.1",
    std::string const& quelle = "")
{
    int fd = verbinden(host, port, quelle);
    // "refused" keeps a failed connection apart from one that was taken and closed without an
    // answer, which gives an empty string.
    if (fd < 0)
        return "refused";
    senden(fd, anfrage);
    return bis_zum_ende(fd);
}

// Content-Length counts the bytes of the body, so the server can tell where it ends without the
// client closing its side.
std::string post(std::string_view body, std::string const& tok = token)
{
    return "POST /sync HTTP/1.1\r\nAuthorization: Bearer " + tok + "\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + std::string(body);
}

struct Antwort {
    int status = 0;
    std::string body;
};

// "HTTP/1.1 " has 9 characters, so the status is the three digits from there: "HTTP/1.1 200 OK"
// gives 200. Anything else, an empty string included, gives status 0.
Antwort zerlegen(std::string const& roh)
{
    if (!roh.starts_with("HTTP/1.1 "))
        return {};
    auto kopf = roh.find("\r\n\r\n");
    return { std::stoi(roh.substr(9, 3)), kopf == std::string::npos ? "" : roh.substr(kopf + 4) };
}

std::uint16_t port_aus(std::string const& adresse)
{
    return static_cast<std::uint16_t>(std::stoi(adresse.substr(adresse.rfind(':') + 1)));
}

// Whether the server has closed `fd` (end of stream or reset); waits at most `zeit` for it.
bool geschlossen(int fd, std::chrono::milliseconds zeit)
{
    pollfd p { .fd = fd, .events = POLLIN, .revents = 0 };
    if (poll(&p, 1, static_cast<int>(zeit.count())) <= 0)
        return false;
    char c;
    // Peeking leaves a waiting byte in the queue, so an answer counts as not closed and can still
    // be read by the caller.
    return recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
}

// A peer that sends `vorab` at once and then `tropfen` one byte every 100 ms, each well within the read time,
// until the server closes the connection. True when it was closed without an answer before all was sent.
bool tropfend_senden(std::uint16_t port, std::string_view vorab, std::string_view tropfen, std::string const& quelle)
{
    int fd = verbinden("127.0.0.1", port, quelle);
    if (fd < 0)
        return false;
    senden(fd, vorab);
    bool zu = false;
    // The check also sets the pace: it waits up to 100 ms for the server to close before the next
    // byte goes out.
    for (std::size_t i = 0; i < tropfen.size() && !zu; ++i)
        zu = send(fd, &tropfen[i], 1, MSG_NOSIGNAL) != 1 || geschlossen(fd, 100ms);
    char antwort;
    // A byte waiting here would be part of an answer, and then the connection was not closed
    // silently.
    bool const ohne_antwort = recv(fd, &antwort, 1, MSG_DONTWAIT) <= 0;
    close(fd);
    return zu && ohne_antwort;
}

// Linux lists one folder per thread of the process under /proc/self/task, the calling thread
// included.
std::size_t faeden()
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
        std::filesystem::directory_iterator {}));
}

// Waits up to `versuche` × 10 ms for the process to be back at `grundlinie` threads, then says whether it is.
void faeden_zurueck(std::size_t grundlinie, int versuche)
{
    for (int i = 0; i < versuche && faeden() > grundlinie; ++i)
        std::this_thread::sleep_for(10ms);
    // Compared exactly, so `grundlinie` must be taken after the server has started; otherwise the
    // server's own thread would count as left over.
    EXPECT_EQ(faeden(), grundlinie);
}

// 2000 echo requests spread over 32 connections at once; answers how many came back right.
int zweitausend_echos(std::uint16_t port)
{
    std::atomic<int> richtig = 0;
    std::vector<std::thread> kunden;
    for (int k = 0; k < 32; ++k) {
        kunden.emplace_back([&, k] {
            // Client k takes the numbers k, k + 32, k + 64 and so on, so each of the 2000 is sent
            // once. The number is in the body, so an answer given to the wrong client is not
            // counted.
            for (int i = k; i < 2000; i += 32) {
                auto body = "r" + std::to_string(i);
                if (zerlegen(anfragen(port, post(body))).body == "echo:" + body)
                    ++richtig;
            }
        });
    }
    // The threads hold references to `richtig` and `port`, so they must end before this function
    // returns.
    for (auto& k : kunden)
        k.join();
    return richtig;
}

class SyncServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        sync::SyncEinstellungen e;
        // Port 0 lets the system choose a free port; `starten` reads the real one from the address
        // returned.
        e.port = 0;
        e.lese_zeit = 2s;
        e.sende_zeit = 2s;
        e.antwort_zeit = 5s;
        einstellen(e);
    }
    // The settings are shared by the whole process, so they go back to the defaults for the next
    // test.
    void TearDown() override { sync::einstellungen_setzen({}); }

    void einstellen(sync::SyncEinstellungen const& e) { sync::einstellungen_setzen(e); }

    // Answers every request at once: short bodies come back as they are, long ones as their size.
    void echo()
    {
        // The answer is given from within the event, before the listener returns, so tests that
        // use it need not wait for requests and answer them by hand.
        t.platform().events().add_listener([this](platform::headless::SentEvent const& e) {
            if (e.event != "sync-anfrage")
                return;
            auto body = e.payload["body"].get<std::string>();
            // Bodies from 100 bytes on come back as their size: 200 bytes give "groesse:200". That
            // keeps the answer to a body of 32 MiB short.
            auto antwort = body.size() < 100 ? "echo:" + body : "groesse:" + std::to_string(body.size());
            (void)sync::sync_antwort(e.payload["id"].get<std::uint64_t>(), antwort, t.app());
        });
    }

    std::uint16_t starten(std::string const& tok = token)
    {
        auto adresse = t.call("sync_start", { { "tokenNeu", tok }, { "nurKabel", false } });
        EXPECT_TRUE(adresse) << adresse.error();
        // After a failed start the port is 0. The expectation above has then already failed the
        // test, and the error is not read as an address.
        return adresse ? port_aus(adresse->get<std::string>()) : 0;
    }

    TestApp t;
};

} // namespace

TEST_F(SyncServer, AnswersEachRequestByPathTokenAndSize)
{
    echo();
    auto port = starten();
    auto const ok = "POST /sync HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n";
    struct Case {
        char const* what;
        std::string anfrage;
        int status;
        std::string body;
    };
    // The cases also fix the order of the checks: path, then token, then size. Another path
    // without a token gives 404, and a body that is too long without a token gives 401, not 413.
    // The limit is 32 MiB, 33554432 bytes, and is itself still allowed.
    Case const cases[] = {
        { "a GET is not the sync route", "GET /sync HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n", 404, "{}" },
        { "another path is not the sync route", "POST /other HTTP/1.1\r\n\r\n", 404, "{}" },
        { "a query after the route is served", "POST /sync?x=1 HTTP/1.1\r\nAuthorization: Bearer " + token
                + "\r\nContent-Length: 2\r\n\r\nab", 200, "echo:ab" },
        { "a longer path is served", "POST /sync/voll HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n", 200, "echo:" },
        { "no Authorization header", "POST /sync HTTP/1.1\r\nContent-Length: 2\r\n\r\nab", 401, R"({"fehler":"Token"})" },
        { "no Authorization header with an oversized length is still 401",
            "POST /sync HTTP/1.1\r\nContent-Length: 33554433\r\n\r\n", 401, R"({"fehler":"Token"})" },
        { "a lower-case bearer prefix is compared whole", "POST /sync HTTP/1.1\r\nAuthorization: bearer " + token + "\r\n\r\n",
            401, R"({"fehler":"Token"})" },
        { "a wrong token", post("x", "geheim-token-124"), 401, R"({"fehler":"Token"})" },
        { "a token one byte short", post("x", token.substr(1)), 401, R"({"fehler":"Token"})" },
        { "the bare token is accepted", "POST /sync HTTP/1.1\r\nAuthorization: " + token + "\r\n\r\n", 200, "echo:" },
        { "repeated Bearer prefixes are all removed", "POST /sync HTTP/1.1\r\nAuthorization:  Bearer Bearer  " + token
                + " \r\n\r\n", 200, "echo:" },
        { "the last Authorization header counts", "POST /sync HTTP/1.1\r\nAuthorization: Bearer falsch-falsch-1\r\n"
                "Authorization: Bearer " + token + "\r\n\r\n", 200, "echo:" },
        { "one byte above the body limit is refused before the body", ok + "Content-Length: 33554433\r\n\r\n", 413, "{}" },
        { "exactly the body limit is accepted", ok + "Content-Length: 33554432\r\n\r\n" + std::string(33554432, 'x'), 200,
            "groesse:33554432" },
        { "without Content-Length the body is empty", ok + "\r\nwird-ignoriert", 200, "echo:" },
        { "bytes beyond Content-Length are ignored", ok + "Content-Length: 3\r\n\r\nabcdef", 200, "echo:abc" },
        { "a Content-Length that is not a number counts as 0", ok + "Content-Length: -3\r\n\r\nabc", 200, "echo:" },
        { "a Content-Length beyond 64 bits counts as 0", ok + "Content-Length: 99999999999999999999\r\n\r\nabc", 200, "echo:" },
        { "header names in any case", "POST /sync HTTP/1.1\r\naUtHoRiZaTiOn: Bearer " + token
                + "\r\nCONTENT-LENGTH: +5\r\n\r\nhallo", 200, "echo:hallo" },
        { "invalid UTF-8 in the body is replaced", ok + "Content-Length: 2\r\n\r\na\xff", 200, "echo:a\xef\xbf\xbd" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto antwort = zerlegen(anfragen(port, c.anfrage));
        EXPECT_EQ(antwort.status, c.status);
        EXPECT_EQ(antwort.body, c.body);
    }
    // Pins the complete answer, headers included. The length of 12 is 5 bytes for "echo:" and 7
    // for the body.
    EXPECT_EQ(anfragen(port, post("{\"a\":1}")),
        "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 12\r\n"
        "Connection: close\r\n\r\necho:{\"a\":1}");
}

TEST_F(SyncServer, AnOversizedHeadOrAStalledPeerIsClosedWithoutAnswer)
{
    // Starts from the fixture's settings and changes only what the test needs.
    auto e = sync::einstellungen();
    e.kopf_grenze = 1024;
    // Reads of 256 bytes reach the limit of 1024 in several steps, so the limit is checked on the
    // head as it grows and not only on one large read.
    e.lese_block = 256;
    e.lese_zeit = 200ms;
    einstellen(e);
    echo();
    auto port = starten();
    struct Case {
        char const* what;
        std::string anfrage;
    };
    Case const cases[] = {
        { "a head above the limit without a blank line", "POST /sync HTTP/1.1\r\nX: " + std::string(2000, 'a') },
        { "a head that stops half way", "POST /sync HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n" },
        { "a body that stops half way", "POST /sync HTTP/1.1\r\nAuthorization: Bearer " + token
                + "\r\nContent-Length: 10\r\n\r\nabc" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Empty means connected and closed without a word; a connection that was not taken would
        // give "refused".
        EXPECT_EQ(anfragen(port, c.anfrage), "");
    }
    EXPECT_TRUE(t.events("sync-anfrage").empty());
}

TEST_F(SyncServer, WithoutAnAnswerInTimeThePhoneGets504AndALateAnswerIsDropped)
{
    auto e = sync::einstellungen();
    // No `echo` is installed in this test, so each request runs into this time.
    e.antwort_zeit = 200ms;
    einstellen(e);
    auto port = starten();

    auto erste = zerlegen(anfragen(port, post("eins")));
    EXPECT_EQ(erste.status, 504);
    EXPECT_EQ(erste.body, R"({"fehler":"Zeit"})");
    auto ereignisse = t.events("sync-anfrage");
    ASSERT_EQ(ereignisse.size(), 1u);
    // The numbers start at 0 for each application, and the interface receives the body together
    // with the number it must answer with.
    EXPECT_EQ(ereignisse[0].payload.dump(), R"({"body":"eins","id":0})");
    EXPECT_EQ(ereignisse[0].target, platform::EventTarget::all());

    // Request 0 has been given up by now, and the late answer is still accepted as a successful
    // call. The same holds below for a number that was never given out.
    auto spaet = t.call("sync_antwort", { { "id", 0 }, { "body", "spaet" } });
    ASSERT_TRUE(spaet);
    EXPECT_TRUE(spaet->is_null());
    EXPECT_TRUE(t.call("sync_antwort", { { "id", 77 }, { "body", "nie vergeben" } }));

    EXPECT_EQ(zerlegen(anfragen(port, post("zwei"))).status, 504);
    // The next request gets a new number, so a late answer to the first could not reach it.
    EXPECT_EQ(t.events("sync-anfrage").back().payload["id"], 1);
}

TEST_F(SyncServer, ConcurrentRequestsGetTheirOwnAnswers)
{
    auto port = starten();
    std::string a, b;
    std::thread erster([&] { a = anfragen(port, post("A")); });
    std::thread zweiter([&] { b = anfragen(port, post("B")); });
    // Waits up to 5 s for both requests. Neither is answered yet, so both are open at the same
    // time.
    for (int i = 0; i < 500 && t.events("sync-anfrage").size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    auto ereignisse = t.events("sync-anfrage");
    ASSERT_EQ(ereignisse.size(), 2u);
    EXPECT_NE(ereignisse[0].payload["id"], ereignisse[1].payload["id"]);
    // Answered in the reverse order of arrival.
    for (auto it = ereignisse.rbegin(); it != ereignisse.rend(); ++it) {
        // Either request may arrive first, so the answer is built from the body of its own event
        // and each thread can check that it got the one meant for it.
        auto body = it->payload["body"].get<std::string>();
        ASSERT_TRUE(t.call("sync_antwort", { { "id", it->payload["id"] }, { "body", "an " + body } }));
    }
    erster.join();
    zweiter.join();
    EXPECT_EQ(zerlegen(a).body, "an A");
    EXPECT_EQ(zerlegen(b).body, "an B");
}

TEST_F(SyncServer, TwoThousandRequestsOver32ConnectionsLoseNoneAndLeaveNoThreads)
{
    echo();
    auto port = starten();
    // Taken after the start and before the load, so only threads of the requests can be left over.
    auto const grundlinie = faeden();
    EXPECT_EQ(zweitausend_echos(port), 2000);
    faeden_zurueck(grundlinie, 500);
}

TEST_F(SyncServer, StartingTwiceKeepsOneListenerAndReplacesTheToken)
{
    echo();
    auto erste = t.call("sync_start", { { "tokenNeu", token }, { "nurKabel", false } });
    ASSERT_TRUE(erste);
    // The identity of the accept thread shows whether the second start kept the loop or replaced
    // it.
    auto schleife = sync::server(t.app()).schleife.get_id();
    auto const neu = std::string("ein-neues-token-456");
    auto zweite = t.call("sync_start", { { "tokenNeu", neu }, { "nurKabel", false } });
    ASSERT_TRUE(zweite);
    // The configured port is 0, so a second listener would most likely have got another port.
    EXPECT_EQ(*erste, *zweite);
    EXPECT_EQ(sync::server(t.app()).schleife.get_id(), schleife);
    auto port = port_aus(zweite->get<std::string>());
    // The old token must stop working at once, though the listener is the same.
    EXPECT_EQ(zerlegen(anfragen(port, post("x", token))).status, 401);
    EXPECT_EQ(zerlegen(anfragen(port, post("x", neu))).status, 200);
}

TEST_F(SyncServer, ATokenOfElevenBytesIsRefusedAndTwelveStart)
{
    auto kurz = t.call("sync_start", { { "tokenNeu", "12345678901" }, { "nurKabel", false } });
    ASSERT_FALSE(kurz);
    EXPECT_EQ(kurz.error(), "Token zu kurz");
    EXPECT_FALSE(sync::server(t.app()).laeuft);
    auto genug = t.call("sync_start", { { "tokenNeu", "123456789012" }, { "nurKabel", false } });
    ASSERT_TRUE(genug) << genug.error();
    // The address names the port that was really bound, not the 0 from the settings.
    EXPECT_EQ(genug->get<std::string>(), sync::sync_ip() + ":" + std::to_string(sync::server(t.app()).gebundener_port));
}

TEST_F(SyncServer, StopAndStartInQuickSuccessionAlwaysFindTheFixedPortFree)
{
    auto e = sync::einstellungen();
    {
        // A free port, found by binding to port 0 once.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in ort {};
        ort.sin_family = AF_INET;
        socklen_t laenge = sizeof ort;
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&ort), sizeof ort), 0);
        // Tells the port the system chose for the bind to port 0.
        getsockname(fd, reinterpret_cast<sockaddr*>(&ort), &laenge);
        e.port = ntohs(ort.sin_port);
        // Released again before the server needs it.
        close(fd);
    }
    einstellen(e);
    echo();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(starten(), e.port);
        // A served connection in each round matters: its closed socket can linger on the port, and
        // the next start must bind in spite of it.
        EXPECT_EQ(zerlegen(anfragen(e.port, post("x"))).status, 200);
        // The port must be free by the time the command answers, because the next round binds it
        // without a pause.
        ASSERT_TRUE(t.call("sync_stop"));
    }
    EXPECT_EQ(anfragen(e.port, post("x")), "refused");
}

TEST_F(SyncServer, ARequestStillBeingReadWhenTheServerStopsGets401)
{
    echo();
    auto port = starten();
    int fd = verbinden("127.0.0.1", port);
    ASSERT_GE(fd, 0);
    // The blank line is held back, so the head stays incomplete and the token is not checked yet.
    senden(fd, "POST /sync HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n");
    // Taken in and being read, not still in the listen queue that the stop closes.
    auto angenommen = [&] {
        auto& s = sync::server(t.app());
        // The server changes this list from its own threads, so it is read only under their mutex.
        std::lock_guard lock(s.verbindungen_mutex);
        return s.verbindungen.size();
    };
    for (int i = 0; i < 500 && angenommen() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(angenommen(), 1u);
    // Gives the server time to read the first part before it is stopped.
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(t.call("sync_stop"));
    // Completes the head after the stop. The token was the right one when it was sent, but it is
    // checked only now and no longer counts.
    senden(fd, "\r\n");
    EXPECT_EQ(zerlegen(bis_zum_ende(fd)).status, 401);
}

TEST_F(SyncServer, CableOnlyRebindsToTheTetheringAddressOrRefuses)
{
    echo();
    auto e = sync::einstellungen();
    // Replaces the search for a cable, so the outcome does not depend on the network interfaces of
    // the machine that runs the test.
    e.kabel_suche = [] { return std::optional<std::string>(); };
    einstellen(e);
    auto kein = t.call("sync_start", { { "tokenNeu", token }, { "nurKabel", true } });
    ASSERT_FALSE(kein);
    EXPECT_EQ(kein.error(),
        "Kein Kabel gefunden: Handy per USB anschließen und am Handy „USB-Tethering“ einschalten (Einstellungen → "
        "Hotspot & Tethering).");
    EXPECT_TRUE(t.call("sync_kabel_ip")->is_null());

    // Starts for all addresses first, so that the cable-only start below finds a running server
    // and has to move it.
    auto alle = starten();
    e.kabel_suche = [] { return std::optional<std::string>("127.0.0.2"); };
    einstellen(e);
    EXPECT_EQ(*t.call("sync_kabel_ip"), "127.0.0.2");
    auto kabel = t.call("sync_start", { { "tokenNeu", token }, { "nurKabel", true } });
    ASSERT_TRUE(kabel) << kabel.error();
    auto text = kabel->get<std::string>();
    EXPECT_TRUE(text.starts_with("127.0.0.2:")) << text;
    EXPECT_EQ(sync::server(t.app()).bindung, "127.0.0.2");
    EXPECT_EQ(zerlegen(anfragen(port_aus(text), post("k"), "127.0.0.2")).body, "echo:k");
    // The earlier listener must be gone; otherwise the phone data would still be reachable without
    // the cable.
    EXPECT_EQ(anfragen(alle, post("k")), "refused");
}

TEST_F(SyncServer, APortInUseIsReportedAndTheServerStaysOff)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in ort {};
    ort.sin_family = AF_INET;
    socklen_t laenge = sizeof ort;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&ort), sizeof ort), 0);
    // A socket that listens keeps the port taken for the server's bind until it is closed after
    // the attempt.
    ASSERT_EQ(listen(fd, 1), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&ort), &laenge);
    auto e = sync::einstellungen();
    e.port = ntohs(ort.sin_port);
    einstellen(e);
    auto belegt = t.call("sync_start", { { "tokenNeu", token }, { "nurKabel", false } });
    close(fd);
    ASSERT_FALSE(belegt);
    // The text carries Linux's message and number for EADDRINUSE, which is 98.
    EXPECT_EQ(belegt.error(), "Port " + std::to_string(e.port) + " nicht frei: Address already in use (os error 98)");
    EXPECT_FALSE(sync::server(t.app()).laeuft);
}

TEST_F(SyncServer, PeersBeyondTheConnectionCapWaitUntilAConnectionEnds)
{
    auto e = sync::einstellungen();
    // One slot is enough to show the cap: the first request holds it as long as nobody answers,
    // since no `echo` is installed.
    e.max_verbindungen = 1;
    einstellen(e);
    auto port = starten();
    std::string a, b;
    std::thread erster([&] { a = anfragen(port, post("A")); });
    for (int i = 0; i < 500 && t.events("sync-anfrage").empty(); ++i)
        std::this_thread::sleep_for(10ms);
    std::thread zweiter([&] { b = anfragen(port, post("B")); });
    // The second peer's connect succeeds in the meantime, because the system queues it, but its
    // request must not reach the interface.
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(t.events("sync-anfrage").size(), 1u);

    ASSERT_TRUE(t.call("sync_antwort", { { "id", 0 }, { "body", "an A" } }));
    erster.join();
    for (int i = 0; i < 500 && t.events("sync-anfrage").size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    // The second request appears only once the first has been answered and its slot is free.
    ASSERT_EQ(t.events("sync-anfrage").size(), 2u);
    ASSERT_TRUE(t.call("sync_antwort", { { "id", 1 }, { "body", "an B" } }));
    zweiter.join();
    EXPECT_EQ(zerlegen(a).body, "an A");
    EXPECT_EQ(zerlegen(b).body, "an B");
}

TEST_F(SyncServer, APeerThatDoesNotReadItsAnswerDoesNotHoldItsThread)
{
    auto e = sync::einstellungen();
    e.sende_zeit = 200ms;
    einstellen(e);
    t.platform().events().add_listener([this](platform::headless::SentEvent const& ev) {
        // 64 MiB are far more than the socket buffers hold, so the server's write must block on a
        // peer that does not read.
        if (ev.event == "sync-anfrage")
            (void)sync::sync_antwort(ev.payload["id"].get<std::uint64_t>(), std::string(64 << 20, 'x'), t.app());
    });
    auto port = starten();
    auto const grundlinie = faeden();
    int fd = verbinden("127.0.0.1", port);
    ASSERT_GE(fd, 0);
    int klein = 4096;
    // A small receive buffer leaves the system little room to take in the answer on behalf of the
    // silent client.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
    senden(fd, post("x"));
    // Generous waits: on a busy machine the 64 MiB answer alone takes a while to build.
    for (int i = 0; i < 1000 && t.events("sync-anfrage").empty(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(t.events("sync-anfrage").size(), 1u);
    // Waits up to 30 s. The client's socket is still open, so only the send time can have ended
    // the server's thread, not a close by the peer.
    faeden_zurueck(grundlinie, 3000);
    close(fd);
}

TEST_F(SyncServer, APeerThatVanishesBeforeItsAnswerLeavesTheServerRunning)
{
    auto port = starten();
    int fd = verbinden("127.0.0.1", port);
    ASSERT_GE(fd, 0);
    senden(fd, post("weg"));
    for (int i = 0; i < 100 && t.events("sync-anfrage").empty(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(t.events("sync-anfrage").size(), 1u);
    // The request has reached the interface, so its thread is waiting for the answer when the peer
    // goes away.
    close(fd);
    std::this_thread::sleep_for(50ms);
    // Larger than the socket buffers: the write runs into the peer's reset, which must not raise SIGPIPE.
    ASSERT_TRUE(t.call("sync_antwort", { { "id", 0 }, { "body", std::string(16 << 20, 'x') } }));
    std::this_thread::sleep_for(200ms);
    // Installed only now: earlier, it would have answered the first request before the peer had
    // gone.
    echo();
    EXPECT_EQ(zerlegen(anfragen(port, post("da"))).body, "echo:da");
}

// A request of 500 bytes whose head is 300 of them.
std::string const kopf_300 = [] {
    // Uses `token`, which is defined earlier in this file and so is initialised first.
    auto kopf = "POST /sync HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\nContent-Length: 200\r\nX-Fuell: ";
    // Fills up to 300 bytes: the text so far has 91 and the closing line breaks take 4, which
    // leaves 205. A longer token shortens the filling; beyond 296 bytes the subtraction would
    // wrap.
    return kopf + std::string(300 - kopf.size() - 4, 'a') + "\r\n\r\n";
}();

TEST_F(SyncServer, APeerThatTricklesItsRequestIsClosedAtTheRequestDeadline)
{
    auto e = sync::einstellungen();
    // Long enough that the read time never ends a connection here; only the request time of 1 s
    // can.
    e.lese_zeit = 10s;
    e.anfrage_zeit = 1s;
    einstellen(e);
    echo();
    auto port = starten();
    // At one byte per 100 ms each request takes 20 s or more; every byte comes well within the read time.
    struct Case {
        char const* what;
        std::string vorab;
        std::string tropfen;
    };
    Case const cases[] = {
        { "the head byte by byte", "", kopf_300 + std::string(200, 'b') },
        { "a complete head, then the body byte by byte", kopf_300, std::string(200, 'b') },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(tropfend_senden(port, c.vorab, c.tropfen, "127.0.0.1"));
    }
    EXPECT_TRUE(t.events("sync-anfrage").empty());
    // The server still serves others after it has closed the slow ones.
    EXPECT_EQ(zerlegen(anfragen(port, post("danach"))).body, "echo:danach");
}

TEST_F(SyncServer, APeersFurtherConnectionsWaitForItsOwnWhileOtherPeersAreServed)
{
    auto e = sync::einstellungen();
    e.max_pro_peer = 1;
    // The peer may have one connection served and one waiting; a third has no place.
    e.max_wartend_pro_peer = 1;
    einstellen(e);
    auto port = starten();
    std::string a1, a2, b;
    // The connection's source address is what tells peers apart, so the same host plays three
    // clients.
    std::thread erster([&] { a1 = anfragen(port, post("A1"), "127.0.0.1", "127.0.0.2"); });
    for (int i = 0; i < 500 && t.events("sync-anfrage").empty(); ++i)
        std::this_thread::sleep_for(10ms);
    std::thread zweiter([&] { a2 = anfragen(port, post("A2"), "127.0.0.1", "127.0.0.2"); });
    auto wartende = [&] {
        auto& s = sync::server(t.app());
        std::lock_guard lock(s.verbindungen_mutex);
        std::size_t n = 0;
        for (auto const& [peer, g] : s.gegenstellen)
            n += g.wartend.size();
        return n;
    };
    for (int i = 0; i < 500 && wartende() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    // The second connection must have its waiting place before the third one comes; otherwise the
    // third could take it.
    ASSERT_EQ(wartende(), 1u);
    // A third connection of the same peer finds its one waiting place taken and is closed at once.
    int dritter = verbinden("127.0.0.1", port, "127.0.0.2");
    ASSERT_GE(dritter, 0);
    EXPECT_TRUE(geschlossen(dritter, 5s));
    close(dritter);
    std::thread anderer([&] { b = anfragen(port, post("B"), "127.0.0.1", "127.0.0.3"); });
    for (int i = 0; i < 500 && t.events("sync-anfrage").size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    auto events = t.events("sync-anfrage");
    ASSERT_EQ(events.size(), 2u);
    // The other peer gets past A2, which came earlier but waits for its own peer's slot.
    EXPECT_EQ(events[1].payload["body"], "B");
    ASSERT_TRUE(t.call("sync_antwort", { { "id", 1 }, { "body", "an B" } }));
    anderer.join();

    // Ending A1 frees the peer's slot and lets A2 in, which then gets the next number, 2.
    ASSERT_TRUE(t.call("sync_antwort", { { "id", 0 }, { "body", "an A1" } }));
    erster.join();
    for (int i = 0; i < 500 && t.events("sync-anfrage").size() < 3; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(t.events("sync-anfrage").size(), 3u);
    ASSERT_TRUE(t.call("sync_antwort", { { "id", 2 }, { "body", "an A2" } }));
    zweiter.join();
    EXPECT_EQ(zerlegen(a1).body, "an A1");
    EXPECT_EQ(zerlegen(a2).body, "an A2");
    EXPECT_EQ(zerlegen(b).body, "an B");
}

TEST_F(SyncServer, TwoThousandRequestsOver32ConnectionsLoseNoneWhileSilentAndTricklingPeersAreHeldOff)
{
    auto e = sync::einstellungen();
    // Far longer than the whole load takes: the attackers hold their connections throughout.
    e.lese_zeit = 60s;
    // The trickling peer needs 30 s for its head alone, so this time closes it long before.
    e.anfrage_zeit = 3s;
    einstellen(e);
    echo();
    auto port = starten();
    auto const grundlinie = faeden();

    std::vector<int> stumm;
    // These peers connect and send nothing at all. They share one address, so the limits per peer
    // apply to them together.
    for (int i = 0; i < 64; ++i)
        stumm.push_back(verbinden("127.0.0.1", port, "127.0.0.2"));
    std::atomic<bool> tropfen_zu = false;
    std::thread tropfer([&] { tropfen_zu = tropfend_senden(port, "", kopf_300 + std::string(200, 'b'), "127.0.0.3"); });

    EXPECT_EQ(zweitausend_echos(port), 2000);
    tropfer.join();
    EXPECT_TRUE(tropfen_zu);
    for (int fd : stumm)
        close(fd);
    faeden_zurueck(grundlinie, 1000);
}

TEST_F(SyncServer, AHeadOrABodyTooSlowForItsDeadlineIsClosedEvenWithinTheRequestTime)
{
    auto e = sync::einstellungen();
    e.lese_zeit = 10s;
    e.anfrage_zeit = 60s;
    e.kopf_zeit = 1s;
    // A body of 200 bytes gets 2 s at this rate plus the start-up time of 500 ms, which makes 2.5
    // s.
    e.body_mindestrate = 100;
    e.body_anlauf = 500ms;
    einstellen(e);
    echo();
    auto port = starten();
    // One byte per 100 ms: a 300-byte head needs 30 s, a 200-byte body 20 s, where 100 bytes/s allows 2.5 s.
    struct Case {
        char const* what;
        std::string vorab;
        std::string tropfen;
    };
    // In the last case half the body is there at once, yet the other 100 bytes take 10 s, so a
    // quick start does not buy a slow rest unlimited time.
    Case const cases[] = {
        { "the head byte by byte", "", kopf_300 + std::string(200, 'b') },
        { "a complete head, then the body byte by byte", kopf_300, std::string(200, 'b') },
        { "half the body at once, then the rest byte by byte", kopf_300 + std::string(100, 'b'), std::string(100, 'b') },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(tropfend_senden(port, c.vorab, c.tropfen, "127.0.0.1"));
    }
    EXPECT_TRUE(t.events("sync-anfrage").empty());

    // A pause within the body's start-up time, then the rest at once, keeps the rate.
    int fd = verbinden("127.0.0.1", port);
    ASSERT_GE(fd, 0);
    senden(fd, kopf_300 + std::string(10, 'b'));
    std::this_thread::sleep_for(200ms);
    senden(fd, std::string(190, 'b'));
    // The pause of 200 ms is below the 500 ms of start-up time, so this body is accepted.
    EXPECT_EQ(zerlegen(bis_zum_ende(fd)).body, "groesse:200");
}

TEST_F(SyncServer, WhenAllSlotsAreTakenTheOldestSlowHeadMakesRoomAndAServedRequestKeepsItsSlot)
{
    auto e = sync::einstellungen();
    e.lese_zeit = 10s;
    // A head that has had this long may be closed to make room; until then it keeps its slot.
    e.schonzeit = 50ms;
    e.annahme_takt = 20ms;
    echo();
    struct Case {
        char const* what;
        std::size_t max_verbindungen;
        std::size_t max_pro_peer;
        std::string quelle;
    };
    // The same two slots are the limit once for the whole server and once for a single peer, so
    // each rule is tested with the other far from its limit.
    Case const cases[] = {
        { "all slots of the server", 2, 8, "127.0.0.5" },
        { "all slots of the peer", 64, 2, "127.0.0.6" },
    };
    auto bedient = [&] {
        auto& s = sync::server(t.app());
        std::lock_guard lock(s.verbindungen_mutex);
        return s.verbindungen.size();
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        e.max_verbindungen = c.max_verbindungen;
        e.max_pro_peer = c.max_pro_peer;
        einstellen(e);
        auto port = starten();
        int alt = verbinden("127.0.0.1", port, c.quelle);
        ASSERT_GE(alt, 0);
        senden(alt, "POST /sync HTTP/1.1\r\n");
        // The first connection must be taken in before the second one connects, because the test
        // relies on which is the older.
        for (int i = 0; i < 500 && bedient() < 1; ++i)
            std::this_thread::sleep_for(10ms);
        int jung = verbinden("127.0.0.1", port, c.quelle);
        ASSERT_GE(jung, 0);
        senden(jung, "POST /sync HTTP/1.1\r\n");
        for (int i = 0; i < 500 && bedient() < 2; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(bedient(), 2u);
        // A third request finds both slots taken and is served only if one of the slow heads gives
        // way.
        EXPECT_EQ(zerlegen(anfragen(port, post("neu"), "127.0.0.1", c.quelle)).body, "echo:neu");
        EXPECT_TRUE(geschlossen(alt, 5s));
        // Only the oldest is closed; the younger one keeps its slot.
        EXPECT_FALSE(geschlossen(jung, 100ms));
        close(alt);
        close(jung);
        ASSERT_TRUE(t.call("sync_stop"));
        // The connections end after the stop has answered, so the next case waits until the count
        // is back to 0 and does not count old ones.
        for (int i = 0; i < 500 && bedient() > 0; ++i)
            std::this_thread::sleep_for(10ms);
    }
}

namespace {

// `anzahl` peers that each send `kopf_300` one byte every `takt` and connect again as soon as they are closed,
// until the end of the object: slow clients that hold whatever slots they get.
class Schnecken {
public:
    Schnecken(std::uint16_t port, int anzahl, std::function<std::string(int)> quelle, std::chrono::milliseconds takt)
    {
        for (int i = 0; i < anzahl; ++i) {
            // The address is worked out here, on the constructing thread, and copied into the
            // worker, so `quelle` is not needed afterwards.
            faeden_.emplace_back([this, port, takt, q = quelle(i)] {
                while (!ende_) {
                    int fd = verbinden("127.0.0.1", port, q);
                    if (fd < 0)
                        continue;
                    ++verbunden_;
                    for (std::size_t b = 0; b < kopf_300.size() && !ende_; ++b) {
                        // Waiting for the close sets the pace too: 300 bytes at 100 ms each keep a
                        // head unfinished for 30 s.
                        if (send(fd, &kopf_300[b], 1, MSG_NOSIGNAL) != 1 || geschlossen(fd, takt))
                            break;
                    }
                    char c;
                    // A byte waiting here is an answer, which a peer that never completes its head
                    // in time must not get.
                    if (recv(fd, &c, 1, MSG_DONTWAIT) > 0)
                        ++beantwortet_;
                    close(fd);
                }
            });
        }
        // Waits up to 10 s and then returns in either case, so the test checks `verbunden_`
        // itself. Later connections count as well, so the number may exceed `anzahl`.
        for (int i = 0; i < 1000 && verbunden_ < anzahl; ++i)
            std::this_thread::sleep_for(10ms);
    }
    ~Schnecken()
    {
        // Each worker sees the flag after its current wait at the latest and closes its socket
        // before it ends, so no thread outlives the object.
        ende_ = true;
        for (auto& f : faeden_)
            f.join();
    }

    std::atomic<int> verbunden_ = 0;
    std::atomic<int> beantwortet_ = 0;

private:
    std::atomic<bool> ende_ = false;
    std::vector<std::thread> faeden_;
};

// `anzahl` echo requests from `quelle`, `parallel` at a time, each given up after `frist`; answers how many
// came back right.
int echos(std::uint16_t port, int anzahl, std::string const& quelle, int parallel, std::chrono::seconds frist)
{
    std::atomic<int> richtig = 0;
    std::vector<std::thread> kunden;
    for (int k = 0; k < parallel; ++k) {
        kunden.emplace_back([&, k] {
            for (int i = k; i < anzahl; i += parallel) {
                int fd = verbinden("127.0.0.1", port, quelle);
                // A request that cannot connect is left out of the count and so shows up as
                // missing in the result.
                if (fd < 0)
                    continue;
                // Replaces the 20 s set by `verbinden`. The limit holds for each read, not for the
                // request as a whole.
                timeval zeit { .tv_sec = frist.count(), .tv_usec = 0 };
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &zeit, sizeof zeit);
                // Sending needs a limit too, as a connection that is not served yet may not take
                // the data.
                setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &zeit, sizeof zeit);
                auto body = "n" + std::to_string(i);
                senden(fd, post(body));
                if (zerlegen(bis_zum_ende(fd)).body == "echo:" + body)
                    ++richtig;
            }
        });
    }
    for (auto& k : kunden)
        k.join();
    return richtig;
}

} // namespace

TEST_F(SyncServer, FiveHundredRequestsAreAllAnsweredWhileSlowPeersHoldTheirSlotsFromAnyMixOfAddresses)
{
    auto e = sync::einstellungen();
    // Far longer than the whole load takes: a slow peer is only closed by its head time or to make room.
    e.lese_zeit = 60s;
    e.anfrage_zeit = 60s;
    e.kopf_zeit = 3s;
    // NB: a real client may be held up between its connect and its send when the machine is busy with other
    // suites; below this it would look slow and be cut.
    e.schonzeit = 250ms;
    e.annahme_takt = 5ms;
    einstellen(e);
    echo();
    auto port = starten();
    auto const grundlinie = faeden();
    struct Case {
        char const* what;
        int schnecken;
        std::function<std::string(int)> quelle;
        int anfragen;
        int parallel;
    };
    Case const cases[] = {
        { "64 slow peers from 64 addresses fill every slot of the server", 64,
            [](int i) { return "127.0.0." + std::to_string(10 + i); }, 500, 8 },
        // 64 slow ones and 4 real ones stay within the phone's 8 slots and 64 waiting places.
        { "64 slow peers on the phone's own address", 64, [](int) { return std::string("127.0.0.1"); }, 500, 4 },
        // NB: fewer requests: with more slow peers than slots, a real one waits in the listen queue behind the
        // slow ones that connect again, each let in only when an older one has had its `schonzeit`.
        { "64 slow peers on the phone's address and 64 on addresses of their own", 128,
            [](int i) { return i % 2 ? std::string("127.0.0.1") : "127.0.0." + std::to_string(10 + i / 2); }, 100, 4 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The events of earlier cases stay in the list, so only the growth is compared.
        auto vorher = t.events("sync-anfrage").size();
        {
            // Lives for this block only: its destructor ends and joins the slow peers before the
            // events are counted and the next case starts.
            Schnecken schnecken(port, c.schnecken, c.quelle, 100ms);
            ASSERT_GE(schnecken.verbunden_, c.schnecken);
            EXPECT_EQ(echos(port, c.anfragen, "127.0.0.1", c.parallel, 10s), c.anfragen);
            EXPECT_EQ(schnecken.beantwortet_, 0);
        }
        // Exactly one event per real request: no slow peer got through to the interface and no
        // request was passed on twice.
        EXPECT_EQ(t.events("sync-anfrage").size(), vorher + static_cast<std::size_t>(c.anfragen));
    }
    faeden_zurueck(grundlinie, 1000);
}
