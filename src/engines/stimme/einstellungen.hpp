// The voice engine's settings: the ids of the published voices in the catalogue and where the persona voice
// comes from. One process-wide value, read afresh by every operation, so tests can point it at 127.0.0.1.
#pragma once

#include "engines/stimme/stimmen_ids.hpp"

#include <array>
#include <string>

namespace quonda_ai_lib::stimme {

struct StimmeEinstellungen {
    // Catalogue entries 1 to 5, published Piper voices: the default voice (German, medium), an emotional
    // variant of its speaker (medium), two further speakers (low) and one extra-low voice. Their defaults come
    // from stimmen.json, which the web interface reads too, so both send the same ids.
    std::array<std::string, 5> veroeffentlicht = {
        veroeffentlichte_stimmen[0],
        veroeffentlichte_stimmen[1],
        veroeffentlichte_stimmen[2],
        veroeffentlichte_stimmen[3],
        veroeffentlichte_stimmen[4],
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
