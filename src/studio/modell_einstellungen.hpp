// The model store's settings: where the backend, its extension and the fixed models come from, and the digests
// of the fixed models where they are known. Tests point the addresses at 127.0.0.1.
#pragma once

#include <optional>
#include <string>

namespace quonda_ai_lib::studio {

struct ModellEinstellungen {
    // SDXL-Turbo from the model hub's main revision.
    std::string sdxl_turbo_url
        = "https://huggingface.co/stabilityai/sdxl-turbo/resolve/main/sd_xl_turbo_1.0_fp16.safetensors";
    // Its SHA-256 in lower-case hex, checked before the file is put in place; none: not checked.
    std::optional<std::string> sdxl_turbo_sha256 = {};
    // The background-removal model, an asset of the rembg project's release "v0.0.0".
    std::string freisteller_modell_url
        = "https://github.com/danielgatis/rembg/releases/download/v0.0.0/BiRefNet-general-bb_swin_v1_tiny-epoch_232.onnx";
    // Its SHA-256 in lower-case hex; none: not checked.
    std::optional<std::string> freisteller_modell_sha256 = {};
    // The backend's repository; the source archive of a commit lies at "/archive/{commit}.zip".
    std::string comfyui_repository = "https://github.com/comfyanonymous/ComfyUI";
    // The archive endpoint of the GGUF extension's project; "/zip/{commit}" follows.
    std::string gguf_archiv_basis = "https://codeload.github.com/city96/ComfyUI-GGUF";
};

// A copy of the current settings.
ModellEinstellungen modell_einstellungen();
void modell_einstellungen_setzen(ModellEinstellungen einstellungen);

} // namespace quonda_ai_lib::studio
