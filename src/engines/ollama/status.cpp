// The status record: the chosen executable, whether it is the own copy, its version, and the port.
#include "status.hpp"

#include "engines/ollama/suche.hpp"

#include <algorithm>

namespace quonda_ai_lib {

namespace fs = std::filesystem;

namespace {

// Whether `pfad` lies inside `ordner`, compared component by component ("ollama2" is not inside "ollama").
bool liegt_in(fs::path const& pfad, fs::path const& ordner)
{
    auto [im_ordner, im_pfad] = std::mismatch(ordner.begin(), ordner.end(), pfad.begin(), pfad.end());
    return im_ordner == ordner.end();
}

} // namespace

void to_json(ordered_json& out, OllamaStatus const& status)
{
    out = ordered_json::object();
    out["installed"] = status.installed;
    out["running"] = status.running;
    out["eigene_kopie"] = status.eigene_kopie;
    out["fassung"] = status.fassung ? ordered_json(*status.fassung) : ordered_json(nullptr);
}

Result<OllamaStatus> ollama_status(App& app)
{
    OllamaStatus status;
    auto programm = ollama_binary(app);
    if (programm) {
        auto ordner = ollama_dir(app);
        status.eigene_kopie = ordner && liegt_in(*programm, *ordner);
        if (auto fassung = ollama_fassung(*programm))
            status.fassung = fassung->text();
    }
    status.running = ollama_running();
    // NB: on Linux the server often runs as a system service or in a container, with no program in any place
    // we look: a server that answers is an installed engine all the same.
    status.installed = programm.has_value() || status.running;
    return status;
}

} // namespace quonda_ai_lib
