// The fake backend (tests/fakes/comfyui) started through the real command line on a free port, with a
// scenario and a request log, and waiting helpers for the events the tests look at.
#pragma once

#include "studio/backend.hpp"
#include "studio/einstellungen.hpp"
#include "studio/umgebung.hpp"

#include "fakes/fakes.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace quonda_ai_lib::studio {

// One running fake backend per object: the constructor prepares folder, settings and environment
// before it starts the process, and the destructor stops it. The settings go through a free
// function that takes no app, so a second object alive at the same time would replace the first
// one's port. The app is kept by reference and has to outlive the object.
class FakeStudio {
public:
    FakeStudio(testing::TestApp& test, std::string const& szenario)
        : test_(test)
    {
        auto const studio = *studio_dir(test.app());
        std::filesystem::create_directories(studio / "ComfyUI");
        std::filesystem::create_symlink(testing::fakes_dir() / "comfyui" / "main.py", studio / "ComfyUI" / "main.py");
        std::filesystem::create_directories(studio / "venv" / "bin");
        std::filesystem::create_symlink(testing::echtes_python(), venv_bin(studio, "python"));
        StudioEinstellungen einstellungen;
        einstellungen.port = testing::freier_port();
        einstellungen.nvidia_marker = test.home() / "keine-nvidia";
        studio_einstellungen_setzen(einstellungen);
        port_ = einstellungen.port;

        log_ = test.home() / "anfragen.log";
        auto const datei = test.home() / "szenario.json";
        // The temporary stream closes at the end of this statement, so the scenario is completely
        // written before the process starts.
        std::ofstream(datei) << szenario;
        ::setenv("FAKE_COMFY_SCENARIO", datei.c_str(), 1);
        ::setenv("FAKE_COMFY_LOG", log_.c_str(), 1);
        // The child inherits the two variables here. They are removed straight afterwards so that
        // processes started later do not pick up this scenario or write to this log.
        auto gestartet = studio_start(test.app(), test.app().managed<StudioProc>());
        ::unsetenv("FAKE_COMFY_SCENARIO");
        ::unsetenv("FAKE_COMFY_LOG");
        // EXPECT, because gtest's ASSERT macros return from the function and do not compile in a
        // constructor. A failed start is recorded and construction goes on.
        EXPECT_TRUE(gestartet) << gestartet.error();
        EXPECT_TRUE(testing::warte_auf_port(port_));
    }
    ~FakeStudio()
    {
        (void)studio_stop(test_.app().managed<StudioProc>());
        studio_einstellungen_setzen({});
    }

    std::uint16_t port() const { return port_; }
    std::string basis() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The request log's lines: "GET /ws?clientId=…", "CLOSE /ws?clientId=…", …
    std::vector<std::string> anfragen() const
    {
        std::vector<std::string> zeilen;
        std::ifstream in(log_);
        for (std::string zeile; std::getline(in, zeile);)
            zeilen.push_back(zeile);
        return zeilen;
    }
    // Compares whole lines, so "GET /ws" does not count "GET /ws?clientId=1". The log is read anew
    // on each call.
    std::size_t anzahl(std::string const& zeile) const
    {
        auto const alle = anfragen();
        return static_cast<std::size_t>(std::count(alle.begin(), alle.end(), zeile));
    }

private:
    testing::TestApp& test_;
    std::uint16_t port_ = 0;
    std::filesystem::path log_;
};

// Waits until `bedingung` holds; false when `limit` passes first.
inline bool warte_bis(std::function<bool()> const& bedingung, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    auto const ende = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock: one that already holds returns true without
    // sleeping, and one that comes true during the last sleep still counts.
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The "studio-lauf" payloads of one job, in order.
inline std::vector<ordered_json> laeufe(testing::TestApp& test, std::string const& prompt_id)
{
    std::vector<ordered_json> out;
    for (auto const& e : test.events("studio-lauf")) {
        if (e.payload["prompt_id"] == prompt_id)
            out.push_back(e.payload);
    }
    return out;
}

} // namespace quonda_ai_lib::studio
