// Starting "ollama serve" detached and probing the port until it answers.
#include "start.hpp"

#include "engines/ollama/einstellungen.hpp"
#include "engines/ollama/suche.hpp"
#include "engines/ollama/texte.hpp"

#include "core/child_process.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"

#include <thread>

namespace quonda_ai_lib {

Result<void> ollama_start(App& app)
{
    if (ollama_running())
        return {};
    auto programm = ollama_binary(app);
    if (!programm)
        return fail(ollama_texte::nicht_installiert);

    auto gestartet = process::spawn_detached(
        process::Command { .argv = { path_text_lossy(*programm), "serve" } }, process::Stdio::inherit());
    if (!gestartet)
        return fail(format_text(ollama_texte::start_unmoeglich, { gestartet.error() }));

    auto einstellungen = ollama_einstellungen();
    for (int probe = 0; probe < einstellungen.start_proben; ++probe) {
        if (ollama_running())
            return {};
        std::this_thread::sleep_for(einstellungen.start_pause);
    }
    // The started process is left running: it may still come up later.
    return fail(ollama_texte::antwortet_nicht);
}

} // namespace quonda_ai_lib
