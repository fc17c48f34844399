// The voice engine's settings: the ids of the published voices in the catalogue and where the persona voice
// comes from. One process-wide value, read afresh by every operation, so tests can point it at 127.0.0.1.
#pragma once

#include <array>
#include <string>

namespace quonda_ai_lib::stimme {

struct StimmeEinstellungen {
    // Catalogue entries 1 to 5, published Piper voices: the default voice (German, medium), an emotional
    // variant of its speaker (medium), two further speakers (low) and one extra-low voice. The web interface
    // sends the same ids.
    std::array<std::string, 5> veroeffentlicht = {
        "de_DE-thorsten-medium",
        "de_DE-thorsten_emotional-medium",
        "de_DE-kerstin-low",
        "de_DE-ramona-low",
        "de_DE-eva_k-x_low",
    };

    // Where the persona voice's files are fetched: the base address followed directly by the file name.
    std::string persona_basis = "https://quonda.ai/downloads/stimme/";
    // SHA-256 of the persona model "quonda-stimme.onnx" this build ships against, in lowercase hex. It is
    // compared with every download and written into the marker.
    std::string persona_sha256 = "5c1f0be3c7a4d6e29f8b41a07d3e6c95b2f0184e7a6d3c59e81b27f4a0c6d93e";
};

StimmeEinstellungen stimme_einstellungen();
void stimme_einstellungen_setzen(StimmeEinstellungen einstellungen);

} // namespace quonda_ai_lib::stimme
