// The stage for the voice tests: the application in a temporary home, the fake voice tools (uv in the Studio
// folder; python and pip in the voice environment), their call log, and waiting for "voice-progress".
#pragma once

#include "support/fake_http_server.hpp"
#include "support/test_app.hpp"

#include "core/digest.hpp"

#include "engines/stimme/einstellungen.hpp"
#include "engines/stimme/katalog.hpp"
#include "engines/stimme/laden.hpp"
#include "fakes/fakes.hpp"
#include "studio/umgebung.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace quonda_ai_lib::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One script plays all the tools. It is linked under the names uv, python and pip, and its log
// records the name and arguments of each call.
inline fs::path fake_piper()
{
    return fakes_dir() / "piper" / "fake_piper.py";
}

// Creates missing parent folders and replaces earlier content. Binary mode keeps line ends as
// given, and the temporary stream is closed at the end of the statement, so the file is complete
// when the call returns.
inline void schreiben(fs::path const& path, std::string_view content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class StimmeTest : public ::testing::Test {
protected:
    // The variables that steer the fake, cleared before and after each test. A new variable
    // belongs in this list, or its value would leak into later tests of the same process.
    static constexpr char const* variablen[] = { "FAKE_PIPER_LOG", "FAKE_PIPER_FAIL", "FAKE_PIPER_NO_PIP",
        "FAKE_PIPER_PIP", "FAKE_PIPER_CERT", "FAKE_PIPER_DOWNLOAD", "FAKE_PIPER_SYNTH", "FAKE_PIPER_WAV",
        "FAKE_PIPER_STDERR", "FAKE_PIPER_STDOUT" };

    void SetUp() override
    {
        for (auto name : variablen)
            ::unsetenv(name);
        stimme::stimme_einstellungen_setzen({});
        // Both flags outlive a single test. A persona download that failed or was tried in one
        // test would otherwise change which voice speaks in the next.
        stimme::QUONDA_STIMME_FEHLT = false;
        stimme::QUONDA_STIMME_NEU_VERSUCHT = false;
        voice = *stimme::voice_dir(t.app());
        models = voice / "models";
        log = t.home() / "piper.log";
        ::setenv("FAKE_PIPER_LOG", log.c_str(), 1);
    }
    void TearDown() override
    {
        for (auto name : variablen)
            ::unsetenv(name);
        stimme::stimme_einstellungen_setzen({});
    }

    // The voice environment as an installation leaves it: python and pip are the fake, piper exists.
    void engine_installiert(bool mit_piper = true)
    {
        // May run once per voice folder, because creating a link that already exists throws. A
        // test that needs it again removes the folder first.
        fs::create_directories(voice / "venv" / "bin");
        for (auto name : { "python", "pip" })
            fs::create_symlink(fake_piper(), studio::venv_bin(voice, name));
        if (mit_piper)
            schreiben(studio::venv_bin(voice, "piper"), "#!/bin/sh\n");
    }

    // A voice is ready when both its files exist. The model is a mere placeholder, while the
    // configuration can carry the speaker map that a test needs.
    void stimme_da(std::string const& id, std::string_view konfiguration = "{}")
    {
        schreiben(models / (id + ".onnx"), "onnx");
        schreiben(models / (id + ".onnx.json"), konfiguration);
    }

    // The log appears with the first call of a fake, so a missing file means that none ran.
    std::vector<json> aufrufe() { return fs::exists(log) ? json_zeilen(log) : std::vector<json> {}; }

    // The "voice-progress" events up to the final one ("installed" or "error"), as "stage: message".
    std::vector<std::string> fortschritt_bis_ende()
    {
        // Polls the whole event list until its last entry is final. Earlier events count too: a
        // test that starts a second run must clear the list first, or the old final event ends the
        // wait at once.
        auto const bis = std::chrono::steady_clock::now() + 120s;
        for (;;) {
            auto const sent = t.events("voice-progress");
            std::vector<std::string> zeilen;
            for (auto const& event : sent) {
                EXPECT_EQ(event.target, platform::EventTarget::all());
                // The first 11 characters of the raw text are compared to pin "message" as the
                // first key.
                EXPECT_EQ(event.payload.dump().substr(0, 11), R"({"message":)");
                zeilen.push_back(event.payload["stage"].get<std::string>() + ": " + event.payload["message"].get<std::string>());
            }
            if (!sent.empty()) {
                auto const stage = sent.back().payload["stage"];
                if (stage == "installed" || stage == "error")
                    return zeilen;
            }
            if (std::chrono::steady_clock::now() > bis) {
                // A timeout is recorded as a failure, and the events so far are returned so that
                // the caller's comparison shows how far the run came.
                ADD_FAILURE() << "no final voice-progress event";
                return zeilen;
            }
            std::this_thread::sleep_for(5ms);
        }
    }

    TestApp t;
    fs::path voice;
    fs::path models;
    fs::path log;
};

// The download host of the persona voice, serving its two files below "/downloads/stimme/".
class PersonaTest : public StimmeTest {
protected:
    // The base must run first, since it resets the settings. The digests are taken from the
    // contents as they are now, so a test that changes modell or konfiguration later makes the
    // server deliver a file with a wrong digest.
    void SetUp() override
    {
        StimmeTest::SetUp();
        stimme::StimmeEinstellungen e;
        e.persona_basis = server.url("/downloads/stimme/");
        e.persona_sha256 = hex_lower(sha256(modell));
        e.persona_konfig_sha256 = hex_lower(sha256(konfiguration));
        stimme::stimme_einstellungen_setzen(e);
    }

    std::size_t anfragen() { return server.requests().size(); }

    std::string modell = "the persona model, version 2";
    std::string konfiguration = R"({"audio":{"sample_rate":22050}})";
    std::atomic<int> status = 200;
    // Declared after the contents and the status, so it is destroyed before the members its
    // handler reads. An unexpected path gets 404, which turns a wrongly built address into a
    // failed download.
    FakeHttpServer server { [this](FakeRequest const& request, FakeResponse& response) {
        if (status != 200)
            response.send(status, "Not Found", "");
        else if (request.target == "/downloads/stimme/quonda-stimme.onnx")
            response.send(200, "OK", modell);
        else if (request.target == "/downloads/stimme/quonda-stimme.onnx.json")
            response.send(200, "OK", konfiguration);
        else
            response.send(404, "Not Found", "");
    } };
};


} // namespace quonda_ai_lib::testing
