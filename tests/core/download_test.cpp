// The download core: time limits on every phase, https kept across redirects, the digest checked before a
// file is put in place.
#include "core/child_process.hpp"
#include "core/digest.hpp"
#include "core/download.hpp"

#include "fakes/fakes.hpp"
#include "support/fake_http_server.hpp"
#include "support/kleines_dateisystem.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>

namespace quonda_ai_lib::download {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeRequest;
using testing::FakeResponse;

// The fixture gives each test its own folder and a target path in it. The download settings are
// set through a free function and outlive the fixture object, so a test that changes them relies
// on TearDown to put the defaults back.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override { ziel = home / "ziel.bin"; }
    void TearDown() override
    {
        // Without this reset, the short limits or the certificate path of one test would still
        // apply to the next test in the same process.
        download_einstellungen_setzen({});
        fs::remove_all(home);
    }

    // Only the limits are named, so every other setting goes in at its default. A test that also
    // needs a certificate has to pass both in one call.
    static void grenzen(Grenzen g) { download_einstellungen_setzen({ .grenzen = g }); }

    fs::path home = testing::make_home("quonda-download");
    fs::path ziel;
};

TEST_F(DownloadTest, EveryPhaseIsLimitedButASteadyBodyIsNot)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        if (request.target == "/stumm") {
            response.wait(20s); // accepts and never answers
        } else if (request.target == "/steht") {
            // The head promises 100 bytes and only the 4 of "erst" follow, so the client has to go
            // on waiting for the other 96 until its stall limit ends the attempt.
            response.head(200, "OK", { { "Content-Length", "100" } });
            response.write("erst");
            response.wait(20s);
        } else {
            // 1.2 s in all, never more than 150 ms between pieces
            response.head(200, "OK", { { "Content-Length", "12" } });
            // Twelve pieces of one byte match the Content-Length of 12. The loop also ends as soon
            // as wait returns false.
            for (int i = 0; i < 12 && response.wait(100ms); ++i)
                response.write("x");
        }
    });
    // The steady body takes 1.2 s, three times the 400 ms limits, while its gaps of about 100 ms
    // stay well below them. It can pass only if the stall limit counts from the last piece and not
    // from the start of the request.
    grenzen({ .verbindung = 2s, .kopf = 400ms, .stillstand = 400ms });

    struct Case {
        char const* what;
        char const* pfad;
        // std::nullopt means that the download is expected to succeed.
        std::optional<Fehlschlag::Art> fehlschlag;
    };
    Case const cases[] = {
        { "a server that never answers runs into the head limit", "/stumm", Fehlschlag::Art::Transfer },
        { "a body that stands still runs into the stall limit", "/steht", Fehlschlag::Art::Transfer },
        { "a slow but steady body arrives whole", "/stetig", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the file of the case before, so that a file found below comes from this
        // attempt. Removing a missing file is no error for fs::remove.
        fs::remove(ziel);
        auto const anfang = std::chrono::steady_clock::now();
        auto const fehlschlag = datei_laden(server.url(c.pfad), ziel);
        // Has to be an ASSERT: the branch below dereferences c.fehlschlag, which is empty whenever
        // a success is expected.
        ASSERT_EQ(fehlschlag.has_value(), c.fehlschlag.has_value());
        if (fehlschlag) {
            EXPECT_EQ(fehlschlag->art, *c.fehlschlag);
            EXPECT_NE(fehlschlag->text.find("timed out"), std::string::npos) << fehlschlag->text;
            // The bound of 10 s is far above the 400 ms limits but only half of the server's 20 s
            // wait, so a client that simply sits out the server fails here.
            EXPECT_LT(std::chrono::steady_clock::now() - anfang, 10s);
            EXPECT_FALSE(fs::exists(ziel));
        } else {
            EXPECT_EQ(testing::datei_inhalt(ziel), std::string(12, 'x'));
        }
        EXPECT_FALSE(fs::exists(ziel.string() + ".part")) << "nothing of the attempt is left";
    }
}

TEST_F(DownloadTest, AFileAppearsOnlyWithTheExpectedDigest)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        if (request.target == "/fehlt")
            response.send(404, "Not Found", "nicht hier");
        else
            response.send(200, "OK", "der Inhalt");
    });
    auto const richtig = hex_lower(sha256("der Inhalt"));

    struct Case {
        char const* what;
        char const* pfad;
        std::optional<std::string> sha256;
        std::optional<Fehlschlag::Art> fehlschlag;
    };
    // The 404 case passes the digest of "der Inhalt", which its body "nicht hier" does not have,
    // and still expects Status. The status therefore has to be judged before the digest, or
    // Pruefsumme would be reported.
    Case const cases[] = {
        { "no digest expected", "/datei", std::nullopt, std::nullopt },
        { "the right digest", "/datei", richtig, std::nullopt },
        { "a wrong digest", "/datei", hex_lower(sha256("etwas anderes")), Fehlschlag::Art::Pruefsumme },
        { "an error status", "/fehlt", richtig, Fehlschlag::Art::Status },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an old file in place, so "alt" afterwards means untouched and "der
        // Inhalt" means replaced. The temporary stream closes at the end of the statement, which
        // puts the text on disk before the download begins.
        std::ofstream(ziel) << "alt";
        auto const fehlschlag = datei_laden(server.url(c.pfad), ziel, c.sha256);
        ASSERT_EQ(fehlschlag.has_value(), c.fehlschlag.has_value()) << (fehlschlag ? fehlschlag->text : "");
        EXPECT_EQ(testing::datei_inhalt(ziel), fehlschlag ? "alt" : "der Inhalt");
        if (fehlschlag) {
            EXPECT_EQ(fehlschlag->art, *c.fehlschlag);
        }
        EXPECT_FALSE(fs::exists(ziel.string() + ".part"));
    }
    // The failure text is built from the status line; the body "nicht hier" does not show up in
    // it.
    EXPECT_EQ(datei_laden(server.url("/fehlt"), ziel)->text, "404 Not Found");
}

TEST_F(DownloadTest, AFullDiskReadsAsOurTextAndLeavesTheOldFile)
{
    KLEINES_DATEISYSTEM(platte);
    FakeHttpServer server([](FakeRequest const&, FakeResponse& response) {
        response.send(200, "OK", std::string(512 * 1024, 'd'));
    });
    fs::path const voll = platte.ort / "modell.bin";
    // The old file has to be written before the file system is filled, otherwise its own three
    // bytes might find no room and the last check would prove nothing.
    std::ofstream(voll) << "alt";
    platte.fuellen(64 * 1024);

    auto const fehlschlag = datei_laden(server.url("/modell"), voll);
    ASSERT_TRUE(fehlschlag);
    EXPECT_EQ(fehlschlag->art, Fehlschlag::Art::Datei);
    // The whole sentence is compared, so a system error text, or one with an error number added,
    // would fail here.
    EXPECT_EQ(fehlschlag->text, "Der Speicherplatz ist voll: der Download wurde nicht gespeichert.");
    EXPECT_EQ(testing::datei_inhalt(voll), "alt");
    EXPECT_FALSE(fs::exists(voll.string() + ".part"));
}

// An https server of tests/fakes with a certificate made for 127.0.0.1, trusted through the settings.
class HttpsServer {
public:
    // The order matters: the certificate and key must exist before the server process gets their
    // paths, and the port file must be there before the base address can be built. The folder has
    // to exist already, and the changed settings stay in force until the fixture's TearDown.
    explicit HttpsServer(fs::path const& ordner)
    {
        auto const zertifikat = ordner / "zertifikat.pem";
        auto const schluessel = ordner / "schluessel.pem";
        auto const erzeugt = process::run_captured({ .argv = { "openssl", "req", "-x509", "-newkey", "rsa:2048",
            "-nodes", "-keyout", schluessel.string(), "-out", zertifikat.string(), "-days", "1", "-subj",
            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" } });
        // EXPECT and not ASSERT, because a failing ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(erzeugt && erzeugt->status.success()) << "openssl is needed";
        auto const port_datei = ordner / "https.port";
        prozess_.emplace(*process::Child::spawn({ .argv = { "python3", (testing::fakes_dir() / "https_server.py").string(),
            port_datei.string(), zertifikat.string(), schluessel.string() } }));
        // The port is known only once the child has written its file. The wait polls every 20 ms
        // and gives up after 1500 rounds, about 30 s.
        for (int i = 0; i < 1500 && !fs::exists(port_datei); ++i)
            std::this_thread::sleep_for(20ms);
        basis_ = "https://127.0.0.1:" + testing::datei_inhalt(port_datei);
        download_einstellungen_setzen({ .zertifikate = zertifikat });
    }
    std::string url(std::string const& pfad) const { return basis_ + pfad; }

private:
    // Optional because the child can be started only in the constructor's body, after the
    // certificate has been made.
    std::optional<process::Child> prozess_;
    std::string basis_;
};

TEST_F(DownloadTest, ADownloadThatStartsOnHttpsStaysOnHttps)
{
    // The two servers need each other's addresses, so this one is filled in late. The handler
    // captures the string by reference and reads it when a request comes in; it must be declared
    // before the server and set before the first download.
    std::string weiter_zu_https;
    FakeHttpServer klartext([&](FakeRequest const& request, FakeResponse& response) {
        if (request.target == "/nach-https")
            response.redirect(302, weiter_zu_https);
        else
            response.send(200, "OK", "im Klartext");
    });
    HttpsServer https(home);
    weiter_zu_https = https.url("/datei");

    struct Case {
        char const* what;
        std::string url;
        std::optional<std::string> inhalt; // none: refused
    };
    Case const cases[] = {
        { "https to https is followed", https.url("/umleitung?ziel=" + https.url("/datei")), "über https" },
        { "https to http is refused", https.url("/umleitung?ziel=" + klartext.url("/datei")), std::nullopt },
        { "a download that starts on http may go on to https", klartext.url("/nach-https"), "über https" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(ziel);
        auto const fehlschlag = datei_laden(c.url, ziel);
        if (c.inhalt) {
            ASSERT_FALSE(fehlschlag) << fehlschlag->text;
            EXPECT_EQ(testing::datei_inhalt(ziel), *c.inhalt);
        } else {
            ASSERT_TRUE(fehlschlag);
            // A refused redirect counts as a failed transfer and not as a Status failure, although
            // the server did answer with a redirect.
            EXPECT_EQ(fehlschlag->art, Fehlschlag::Art::Transfer);
            EXPECT_FALSE(fs::exists(ziel));
        }
    }
    auto const anfragen = klartext.requests();
    // Of the three cases only the last one may reach the plain server, with its first request. Had
    // the second case followed its redirect, "/datei" would be in the list as well.
    ASSERT_EQ(anfragen.size(), 1u) << "the refused redirect never reached the plain server";
    EXPECT_EQ(anfragen[0].target, "/nach-https");
}

} // namespace
} // namespace quonda_ai_lib::download
