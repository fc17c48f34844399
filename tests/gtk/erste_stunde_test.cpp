// The executable's first start as a person meets it, with the mouse and the keyboard on the test's display:
// the terms read to the end and agreed to, the quick onboarding that loads the brain from a fake Ollama, a
// name, and a first question answered in the chat. The page knows Ollama only by its well-known address,
// so this test runs in a network namespace of its own (tests/CMakeLists.txt), where the fake takes that
// port. A picture of the screen is kept for every step (QUONDA_GTK_BILDER).
#include "desktop.hpp"

#include "content/blick/bild.hpp"
#include "core/child_process.hpp"
#include "platform/gtk/x11_screen.hpp"

#include "../support/fake_http_server.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace quonda_ai_lib::testing {
namespace {

constexpr std::uint16_t ollama_port = 11434;
constexpr char const* frage = "Wie weit ist der Mond weg?";
constexpr char const* antwort = "Der Mond ist etwa 384 400 km entfernt.";

// Ollama's HTTP interface as far as the first start uses it: version, tags, show, a streamed pull that
// installs the model at its end, and a streamed chat answer.
class FakeOllama {
public:
    FakeOllama()
        : server_([this](FakeRequest const& request, FakeResponse& response) { antworten(request, response); }, ollama_port)
    {
    }

    std::vector<FakeRequest> anfragen() const { return server_.requests(); }
    bool gezogen() const
    {
        std::lock_guard lock(mutex_);
        return !modelle_.empty();
    }

private:
    void antworten(FakeRequest const& request, FakeResponse& response)
    {
        auto const json_kopf = FakeHeaders { { "Content-Type", "application/json" } };
        auto const strom_kopf = FakeHeaders { { "Content-Type", "application/x-ndjson" }, { "Transfer-Encoding", "chunked" } };
        auto const koerper = json::parse(request.body.empty() ? std::string("{}") : request.body, nullptr, false);
        auto const& t = request.target;
        if (t == "/api/version") {
            response.send(200, "OK", R"({"version":"0.9.0"})", json_kopf);
        } else if (t == "/api/tags") {
            json liste = json::array();
            {
                std::lock_guard lock(mutex_);
                for (auto const& name : modelle_)
                    liste.push_back({ { "name", name }, { "model", name }, { "size", 3 } });
            }
            response.send(200, "OK", json { { "models", liste } }.dump(), json_kopf);
        } else if (t == "/api/show") {
            response.send(200, "OK", R"({"capabilities":["completion"]})", json_kopf);
        } else if (t == "/api/pull") {
            auto const modell = koerper.is_object() ? koerper.value("model", std::string()) : std::string();
            response.head(200, "OK", strom_kopf);
            response.chunk(R"({"status":"pulling manifest"})" "\n");
            for (int prozent : { 10, 40, 70, 100 }) {
                response.wait(150ms);
                response.chunk(json { { "status", "pulling 3f2e1d0c9b8a" }, { "digest", "sha256:3f2e1d0c9b8a" }, { "total", 100 },
                    { "completed", prozent } }.dump() + "\n");
            }
            response.chunk(R"({"status":"success"})" "\n");
            {
                std::lock_guard lock(mutex_);
                modelle_.push_back(modell);
            }
            response.last_chunk();
        } else if (t == "/api/chat") {
            std::string modell;
            {
                std::lock_guard lock(mutex_);
                modell = modelle_.empty() ? "" : modelle_.front();
            }
            response.head(200, "OK", strom_kopf);
            std::istringstream woerter(antwort);
            for (std::string wort; woerter >> wort;) {
                response.wait(60ms);
                response.chunk(json { { "model", modell }, { "message", { { "role", "assistant" }, { "content", wort + " " } } },
                    { "done", false } }.dump() + "\n");
            }
            response.chunk(json { { "model", modell }, { "message", { { "role", "assistant" }, { "content", "" } } }, { "done", true } }.dump() + "\n");
            response.last_chunk();
        } else if (t == "/api/generate") {
            response.send(200, "OK", R"({"response":"Hallo!","done":true})", json_kopf);
        } else {
            response.send(404, "Not Found", "404 page not found");
        }
    }

    mutable std::mutex mutex_;
    std::vector<std::string> modelle_;
    FakeHttpServer server_;
};

// Whether the loopback port is free: outside a network namespace of its own a real Ollama may hold it.
bool port_frei(std::uint16_t port)
{
    int const s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    bool const frei = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0)
        ::close(s);
    return frei;
}

template<class Check>
bool warten(Check check, std::chrono::milliseconds zeit)
{
    auto const ende = std::chrono::steady_clock::now() + zeit;
    while (!check()) {
        if (std::chrono::steady_clock::now() >= ende)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// One setting of the main profile's database, read as another program would (null while there is none).
std::optional<std::string> einstellung(std::filesystem::path const& db, std::string const& key)
{
    if (!std::filesystem::exists(db))
        return std::nullopt;
    sqlite3* handle = nullptr;
    std::optional<std::string> wert;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 2000);
        sqlite3_stmt* abfrage = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM app_settings WHERE key = ?1", -1, &abfrage, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(abfrage, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(abfrage) == SQLITE_ROW && sqlite3_column_text(abfrage, 0) != nullptr)
                wert = reinterpret_cast<char const*>(sqlite3_column_text(abfrage, 0));
        }
        sqlite3_finalize(abfrage);
    }
    sqlite3_close(handle);
    return wert;
}

class ErsteStunde : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quonda-erste-stunde-XXXXXX").string();
        home_ = ::mkdtemp(pattern.data());
        bilder_ = QUONDA_GTK_BILDER;
        std::filesystem::create_directories(bilder_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // The whole screen as the person sees it, kept as "erste-stunde-NN-<name>.png".
    void bild(std::string const& name)
    {
        auto aufnahme = platform::gtk::X11Screen().capture();
        ASSERT_TRUE(aufnahme.has_value()) << aufnahme.error().message;
        auto png = blick::als_png(*aufnahme);
        ASSERT_TRUE(png) << png.error();
        char nummer[8];
        std::snprintf(nummer, sizeof nummer, "%02d", ++schritt_);
        std::ofstream(bilder_ / ("erste-stunde-" + std::string(nummer) + "-" + name + ".png"), std::ios::binary)
            .write(reinterpret_cast<char const*>(png->data()), static_cast<std::streamsize>(png->size()));
    }

    // A click at a point of the window, in its own pixels. The points are where the buttons stand in the
    // window's fixed sizes (1180 x 800 for the onboarding, 940 x 1000 for the figure).
    void klick(int x, int y)
    {
        werkzeug({ "xdotool", "mousemove", std::to_string(fx_ + x), std::to_string(fy_ + y), "click", "1" });
    }

    std::filesystem::path home_;
    std::filesystem::path bilder_;
    int schritt_ = 0;
    int fx_ = 0;
    int fy_ = 0;
};

TEST_F(ErsteStunde, TermsQuickOnboardingAndAFirstAnswerByMouseAndKeyboard)
{
    ASSERT_TRUE(port_frei(ollama_port)) << "port " << ollama_port
                                        << " is taken: this test runs in a network namespace of its own (ctest -R gtk_erste_stunde)";
    FakeOllama ollama;
    auto const db = home_ / ".local/share/ai.quonda.desktop/quonda.db";
    auto child = process::Child::spawn({
        .argv = { QUONDA_AI_EXE },
        .env = { { "HOME", home_.string() }, { "XDG_DATA_HOME" }, { "XDG_CACHE_HOME" }, { "XDG_STATE_HOME" },
            { "XDG_CONFIG_HOME" } },
    });
    ASSERT_TRUE(child) << child.error();
    auto const pid = std::to_string(child->pid());

    // The large onboarding window, centred: 1180 x 800 at (370, 140) on the 1920 x 1080 screen.
    std::string fenster;
    ASSERT_TRUE(warten([&] {
        auto lauf = process::run_captured({ .argv = { "xdotool", "search", "--onlyvisible", "--pid", pid, "." } });
        std::istringstream ids(lauf && lauf->status.success() ? lauf->out : "");
        for (std::string id; std::getline(ids, id);) {
            auto const info = werkzeug({ "xwininfo", "-id", id });
            if (info.find("Width: 1180\n") != std::string::npos && info.find("Height: 800\n") != std::string::npos
                && info.find("Absolute upper-left X:  370\n") != std::string::npos)
                fenster = id;
        }
        return !fenster.empty();
    }, 40s)) << "the onboarding window did not open";
    fx_ = 370;
    fy_ = 140;
    bild("zustimmung");

    // Read to the end with the wheel over the text, then agree ("Zustimmen" waits for the end of the text;
    // the page may still be drawing the terms when the first turns of the wheel come, and on a loaded machine
    // it takes them in slowly: each round waits long for the agreement before it turns the wheel again).
    bool zugestimmt = false;
    for (int runde = 0; runde < 6 && !zugestimmt; ++runde) {
        werkzeug({ "xdotool", "mousemove", std::to_string(fx_ + 589), std::to_string(fy_ + 420) });
        werkzeug({ "xdotool", "click", "--repeat", "40", "--delay", "20", "5" });
        if (runde == 0)
            bild("zustimmung-gelesen");
        klick(819, 667);
        zugestimmt = warten([&] { return einstellung(db, "nutzung_zustimmung").has_value(); }, 6s);
    }
    ASSERT_TRUE(zugestimmt) << "the consent was not stored";
    // Turns of the wheel the page had not yet taken in when the terms went may scroll the choice of figures;
    // the page takes its input in order, so as many turns upwards bring the choice back to its top.
    werkzeug({ "xdotool", "click", "--repeat", "250", "--delay", "5", "4" });
    bild("wecken");

    // Wake Quonda: the quick step takes the name while the recommended brain loads (it began loading with
    // the first step).
    klick(193, 616);
    werkzeug({ "xdotool", "type", "--delay", "40", "Mira" });
    bild("schnell-laedt");
    ASSERT_TRUE(warten([&] { return ollama.gezogen(); }, 30s)) << "the brain was not loaded";
    bild("schnell-fertig");
    // Enter ends the step once the page shows the brain ready; until then it is given again.
    ASSERT_TRUE(warten([&] {
        werkzeug({ "xdotool", "key", "Return" });
        return warten([&] { return einstellung(db, "onboarding_done") == "1"; }, 5s);
    }, 40s)) << "the onboarding did not end";

    // The figure's window, parked in the corner; over the figure the chat opens with the welcome.
    // It takes its size first and its place in the corner after: wait until it stands there.
    auto lage = [&] {
        auto const info = werkzeug({ "xwininfo", "-id", fenster });
        auto zahl = [&](std::string const& marke) {
            auto const stelle = info.find(marke);
            return stelle == std::string::npos ? -1 : std::stoi(info.substr(stelle + marke.size()));
        };
        return std::array { zahl("Absolute upper-left X:"), zahl("Absolute upper-left Y:"), zahl("Width:"), zahl("Height:") };
    };
    // Parked: 12 pixels from the right and the bottom edge of the 1920 x 1080 screen.
    std::array<int, 4> const geparkt { 1920 - 940 - 12, 1080 - 1000 - 12, 940, 1000 };
    ASSERT_TRUE(warten([&] { return lage() == geparkt; }, 20s)) << "the figure's window did not park in the corner";
    fx_ = geparkt[0];
    fy_ = geparkt[1];
    // Over the figure: the interface opens with the chat.
    werkzeug({ "xdotool", "mousemove", std::to_string(fx_ + 470), std::to_string(fy_ + 1000 - 184 - 120) });

    auto const chat_anfragen = [&] {
        std::vector<FakeRequest> gefunden;
        for (auto const& a : ollama.anfragen())
            if (a.target == "/api/chat")
                gefunden.push_back(a);
        return gefunden;
    };
    // Into the chat's input (the bottom row of the bubble above the navigation's ring, right of its buttons)
    // and the question, once. On a loaded machine the page may take many seconds to take in the keys (the figure
    // is drawn in software here); typing again before it has would mix the two, so the test waits for the
    // question to arrive.
    werkzeug({ "xdotool", "mousemove", std::to_string(fx_ + 470), std::to_string(fy_ + 1000 - 184 - 120) });
    // NB: the window may have moved up meanwhile (the page keeps the figure on the screen): the click goes by
    // where it stands now.
    warten([&] { return lage()[0] >= 0; }, 2s);
    fx_ = lage()[0];
    fy_ = lage()[1];
    klick(621, 300);
    werkzeug({ "xdotool", "type", "--delay", "30", frage });
    werkzeug({ "xdotool", "key", "Return" });
    bool const angekommen = warten([&] { return !chat_anfragen().empty(); }, 60s);
    bild(angekommen ? "frage" : "frage-nicht-angekommen");
    ASSERT_TRUE(angekommen) << "the question did not reach the model";
    // NB: the first key may come before the page has put the focus into the field that was clicked (a
    // person waits for the caret; the test has nothing to see it by): the rest of the question must be there.
    auto const anfrage = json::parse(chat_anfragen().back().body);
    EXPECT_NE(anfrage.at("messages").back().at("content").get<std::string>().find(frage + 1), std::string::npos)
        << anfrage.at("messages").back().dump();
    // The answer is stored once it has streamed in completely.
    ASSERT_TRUE(warten([&] {
        sqlite3* handle = nullptr;
        bool da = false;
        if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(handle, 2000);
            sqlite3_stmt* abfrage = nullptr;
            if (sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM messages WHERE role = 'assistant' AND content LIKE 'Der Mond ist etwa%'", -1, &abfrage, nullptr) == SQLITE_OK)
                da = sqlite3_step(abfrage) == SQLITE_ROW && sqlite3_column_int(abfrage, 0) > 0;
            sqlite3_finalize(abfrage);
        }
        sqlite3_close(handle);
        return da;
    }, 20s)) << "no answer was stored";
    bild("erste-antwort");

    ASSERT_EQ(::kill(child->pid(), SIGTERM), 0);
    std::optional<process::ExitStatus> status;
    ASSERT_TRUE(warten([&] { return (status = child->try_wait().value_or(std::nullopt)).has_value(); }, 20s));
    EXPECT_EQ(*status, process::ExitStatus { .code = 0 });
}

} // namespace
} // namespace quonda_ai_lib::testing
