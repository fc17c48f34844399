// The stage for the Ollama tests: the application in a temporary home, settings pointed at 127.0.0.1 and
// shortened, candidate places inside the home, fake `ollama` scripts, and a port that starts answering only
// once a fake "serve" has run.
#pragma once

#include "support/test_app.hpp"

#include "engines/ollama/einstellungen.hpp"
#include "engines/ollama/suche.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quonda_ai_lib::testing {

namespace fs = std::filesystem;

// A port on 127.0.0.1 that is taken at once but refuses connections until `open()`: a server that is about
// to start.
class LatePort {
public:
    LatePort()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
    }
    ~LatePort() { ::close(fd_); }
    LatePort(LatePort const&) = delete;
    LatePort& operator=(LatePort const&) = delete;

    std::uint16_t port() const { return port_; }
    void open() { ::listen(fd_, 128); }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// What a fake `ollama` prints for "--version", and whether it can be run at all.
struct FakeOllama {
    std::string out;
    std::string err = {};
    mode_t mode = 0755;
};

// A fake `ollama`: prints its texts for "--version"; for "serve" writes its arguments to "<itself>.serve".
inline std::string fake_ollama_script(FakeOllama const& fake)
{
    return "#!/bin/sh\n"
           "if [ \"$1\" = --version ]; then printf '%s' '" + fake.out + "'; printf '%s' '" + fake.err + "' >&2; exit 0; fi\n"
           "if [ \"$1\" = serve ]; then echo \"$@\" > \"$0.serve\"; fi\n";
}

inline void write_file(fs::path const& path, std::string const& content, mode_t mode = 0644)
{
    fs::create_directories(path.parent_path());
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
}

inline void write_fake_ollama(fs::path const& path, FakeOllama const& fake)
{
    write_file(path, fake_ollama_script(fake), fake.mode);
}

class OllamaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OllamaEinstellungen e;
        e.port = ollama_port_.port();
        e.probe_zeit = std::chrono::milliseconds(200);
        e.start_pause = std::chrono::milliseconds(10);
        e.ende_proben = 5;
        e.ende_pause = std::chrono::milliseconds(10);
        e.entladen_zeit = std::chrono::milliseconds(300);
        e.nur_https = false;
        e.feste_orte = { lokal(), usr() };
        e.suchpfad = (t.home() / "pfad").string();
        ollama_einstellungen_setzen(e);
        ollama_wahl_zuruecksetzen();
    }
    void TearDown() override
    {
        watcher_ = {};
        ollama_einstellungen_setzen({});
        ollama_wahl_zuruecksetzen();
    }

    // Changes one setting for this test.
    template<class F>
    void einstellen(F change)
    {
        auto e = ollama_einstellungen();
        change(e);
        ollama_einstellungen_setzen(e);
    }

    fs::path ordner() { return *t.app().paths().data_dir() / "ollama"; }
    // The candidate places, in their order: own copy, search path, then the two fixed places.
    fs::path eigene() { return eigene_programmdatei(ordner()); }
    fs::path im_pfad() { return t.home() / "pfad" / "ollama"; }
    fs::path lokal() { return t.home() / "usr-local-bin" / "ollama"; }
    fs::path usr() { return t.home() / "usr-bin" / "ollama"; }

    // Opens the Ollama port once `program` has been run with "serve".
    void port_open_after_serve(fs::path const& program)
    {
        fs::path marker = program;
        marker += ".serve";
        watcher_ = std::jthread([this, marker](std::stop_token stop) {
            while (!stop.stop_requested()) {
                if (fs::exists(marker)) {
                    ollama_port_.open();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }

    static bool served(fs::path const& program)
    {
        fs::path marker = program;
        marker += ".serve";
        return fs::exists(marker);
    }

    // The "ollama-setup" events up to the final one ("fertig" or "fehler"), as "stage: message".
    std::vector<std::string> setup_until_final()
    {
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            auto sent = t.events("ollama-setup");
            std::vector<std::string> lines;
            for (auto const& event : sent) {
                EXPECT_EQ(event.target, platform::EventTarget::all());
                lines.push_back(event.payload["stage"].get<std::string>() + ": " + event.payload["message"].get<std::string>());
            }
            if (!sent.empty()) {
                auto stage = sent.back().payload["stage"];
                if (stage == "fertig" || stage == "fehler")
                    return lines;
            }
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "no final ollama-setup event";
                return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    TestApp t;
    LatePort ollama_port_;
    std::jthread watcher_;
};

} // namespace quonda_ai_lib::testing
