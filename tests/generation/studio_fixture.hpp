// The stage for the generation commands: the application in a temporary home, a Studio folder whose backend
// is the fake ComfyUI started through the real command line on a free port, a fake Ollama that records the
// unload requests, and the pipeline's pauses and limits shortened.
#pragma once

#include "generation/pipeline.hpp"
#include "studio/backend.hpp"
#include "studio/einstellungen.hpp"
#include "studio/studio_proc.hpp"
#include "studio/umgebung.hpp"
#include "vault/profil/profil.hpp"
#include "engines/ollama/einstellungen.hpp"

#include "fakes/fakes.hpp"
#include "support/fake_http_server.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace quonda_ai_lib::generation {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StudioFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("FAKE_COMFY_START_DELAY");
        ::unsetenv("FAKE_COMFY_CRASH");
        test = std::make_unique<testing::TestApp>();
        studio = *studio::studio_dir(test->app());
        fs::create_directories(studio / "ComfyUI" / "models" / "checkpoints");
        fs::create_symlink(testing::fakes_dir() / "comfyui" / "main.py", studio / "ComfyUI" / "main.py");
        fs::create_directories(studio / "venv" / "bin");
        // NB: asked once: finding the real Python through a version manager's shims takes seconds.
        static fs::path const python = testing::echtes_python();
        fs::create_symlink(python, studio::venv_bin(studio, "python"));

        studio::StudioEinstellungen s;
        s.port = testing::freier_port();
        s.nvidia_marker = test->home() / "keine-nvidia";
        s.neustart_pause = 20ms;
        studio::studio_einstellungen_setzen(s);

        GenerierungsEinstellungen g;
        g.abfrage_pause = 10ms;
        g.bild_abfragen = 5;
        g.ton_abfragen = 5;
        g.bild_zeitlimit = 5s;
        g.ton_zeitlimit = 5s;
        g.neustart_pause = 20ms;
        generierungs_einstellungen_setzen(g);

        ollama = std::make_unique<testing::FakeHttpServer>([](testing::FakeRequest const& r, testing::FakeResponse& a) {
            a.send(200, "OK", r.target == "/api/ps" ? R"({"models":[{"name":"gemma3:4b"}]})" : "{}");
        });
        OllamaEinstellungen o;
        o.port = ollama->port();
        o.entladen_zeit = 2s;
        ollama_einstellungen_setzen(o);

        ::setenv("FAKE_COMFY_LOG", (test->home() / "comfy.log").c_str(), 1);
        ::setenv("FAKE_COMFY_PROMPTS", (test->home() / "prompts.log").c_str(), 1);
        ::setenv("FAKE_COMFY_SCENARIO", (test->home() / "scenario.json").c_str(), 1);
    }

    void TearDown() override
    {
        if (test)
            (void)studio::studio_stop(proc());
        test.reset();
        for (auto name : { "FAKE_COMFY_LOG", "FAKE_COMFY_PROMPTS", "FAKE_COMFY_SCENARIO" })
            ::unsetenv(name);
        studio::studio_einstellungen_setzen({});
        generierungs_einstellungen_setzen({});
        ollama_einstellungen_setzen({});
    }

    // Starts the fake backend with `scenario` and waits until it answers.
    void backend(json const& scenario = json::object())
    {
        std::ofstream(test->home() / "scenario.json") << scenario.dump();
        ASSERT_TRUE(studio::studio_start(test->app(), proc()));
        ASSERT_TRUE(testing::warte_auf_port(studio::studio_einstellungen().port));
    }

    // An installed checkpoint, and optionally the marker that chooses it.
    void checkpoint(std::string const& name)
    {
        std::ofstream(studio / "ComfyUI" / "models" / "checkpoints" / name) << "weights";
    }
    void marker(char const* datei, std::string const& inhalt) { std::ofstream(studio / datei) << inhalt; }

    StudioProc& proc() { return test->app().managed<StudioProc>(); }
    fs::path daten() { return *profil::datenordner(test->app()); }
    fs::path ausgabe_ordner() { return studio / "ComfyUI" / "output"; }

    // The backend's requests as "METHOD /path?query", and the bodies it accepted on "/prompt".
    std::vector<std::string> backend_anfragen()
    {
        std::vector<std::string> zeilen;
        std::ifstream in(test->home() / "comfy.log");
        for (std::string zeile; std::getline(in, zeile);)
            zeilen.push_back(zeile);
        return zeilen;
    }
    std::vector<json> eingereicht() { return testing::json_zeilen(test->home() / "prompts.log"); }
    std::size_t entladungen() { return ollama->requests().size(); }

    std::unique_ptr<testing::TestApp> test;
    std::unique_ptr<testing::FakeHttpServer> ollama;
    fs::path studio;
};

// A history entry of a job that failed with `typ`: `text`.
inline json fehler_eintrag(std::string const& typ, std::string const& text)
{
    return { { "outputs", json::object() },
        { "status",
            { { "status_str", "error" }, { "completed", false },
                { "messages",
                    json::array({ json::array({ "execution_start", { { "prompt_id", "job" } } }),
                        json::array({ "execution_error",
                            { { "prompt_id", "job" }, { "node_id", "3" }, { "exception_type", typ },
                                { "exception_message", text } } }) }) } } } };
}

} // namespace quonda_ai_lib::generation
