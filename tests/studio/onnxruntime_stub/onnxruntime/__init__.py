"""A stand-in for ONNX Runtime in the background-removal tests: the session records what it was fed to
ORT_STUB_LOG (JSON) and answers a 1 x 1 x 1024 x 1024 map of raw scores that rises from -4 at the left edge to
4 at the right edge."""
import json
import os

import numpy as np


class _Eingang:
    name = "input_image"


class InferenceSession:
    def __init__(self, pfad, providers=None):
        self.pfad = pfad
        self.providers = providers

    def get_inputs(self):
        return [_Eingang()]

    def run(self, ausgaben, feed):
        ((name, tensor),) = feed.items()
        log = os.environ.get("ORT_STUB_LOG")
        if log:
            with open(log, "w", encoding="utf-8") as f:
                json.dump({
                    "modell": self.pfad,
                    "providers": self.providers,
                    "name": name,
                    "shape": list(tensor.shape),
                    "dtype": str(tensor.dtype),
                    "pixel": [float(v) for v in tensor[0, :, 0, 0]],
                }, f)
        karte = np.tile(np.linspace(-4.0, 4.0, 1024, dtype=np.float32), (1024, 1))
        return [karte.reshape(1, 1, 1024, 1024)]
