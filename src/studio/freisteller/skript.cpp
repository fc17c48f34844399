// The background-removal script, written into the background-removal folder before every use.
#include "freisteller.hpp"

namespace quonda_ai_lib::studio::freisteller {

// Turns a picture into a cut-out by giving it a computed alpha channel. The picture is read as
// RGB, so transparency it had is dropped, then scaled to 1024 by 1024 whatever its proportions,
// normalised per channel and passed on as a channel-first batch of one. The sigmoid of the output
// is stretched between its own extremes: from 0.2 to 0.7, 0.45 becomes 0.5 and alpha 127. The 1e-6
// floor keeps a flat map from dividing by zero.
char const* const skript = R"PY(# Cuts the subject of a picture out of its background with BiRefNet (general, lite) on ONNX Runtime.
# Written by Quonda.ai; called as: python freistellen.py MODEL INPUT OUTPUT
import sys

import numpy as np
import onnxruntime as ort
from PIL import Image

GROESSE = (1024, 1024)
MITTEL = (0.485, 0.456, 0.406)
STREUUNG = (0.229, 0.224, 0.225)


def main(modell, eingabe, ausgabe):
    bild = Image.open(eingabe).convert("RGB")
    klein = bild.resize(GROESSE, Image.LANCZOS)
    werte = np.asarray(klein).astype(np.float32) / 255.0
    werte = (werte - np.array(MITTEL, dtype=np.float32)) / np.array(STREUUNG, dtype=np.float32)
    tensor = np.expand_dims(werte.transpose((2, 0, 1)), 0).astype(np.float32)

    sitzung = ort.InferenceSession(modell, providers=["CPUExecutionProvider"])
    name = sitzung.get_inputs()[0].name
    karte = np.asarray(sitzung.run(None, {name: tensor})[0])[0][0]

    karte = 1.0 / (1.0 + np.exp(-karte))
    tief = karte.min()
    spanne = karte.max() - tief
    karte = (karte - tief) / max(spanne, 1e-6)

    maske = Image.fromarray((karte * 255).astype(np.uint8), mode="L").resize(bild.size, Image.LANCZOS)
    ergebnis = bild.convert("RGBA")
    ergebnis.putalpha(maske)
    ergebnis.save(ausgabe)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
)PY";

} // namespace quonda_ai_lib::studio::freisteller
