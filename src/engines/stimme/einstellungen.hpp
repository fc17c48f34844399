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

    // Where the persona voice's files are fetched: an https base address ending in "/downloads/stimme/",
    // followed directly by the file name. Empty: this build has no persona voice.
    std::string persona_basis = {};
    // SHA-256 of the persona model "quonda-stimme.onnx" this build ships against, in lowercase hex. It is
    // compared with every download and written into the marker.
    std::string persona_sha256 = {};
    // SHA-256 of its configuration "quonda-stimme.onnx.json", in lowercase hex.
    std::string persona_konfig_sha256 = {};
};

// Whether the persona voice can be fetched at all: an address and both digests are set.
bool persona_verfuegbar(StimmeEinstellungen const& einstellungen);

StimmeEinstellungen stimme_einstellungen();
void stimme_einstellungen_setzen(StimmeEinstellungen einstellungen);

} // namespace quonda_ai_lib::stimme
