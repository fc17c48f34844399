// The model store's settings: where the backend, its extension and the fixed models come from, and how long a
// download may stand still.
// Tests point the addresses at 127.0.0.1 and shorten the limit.
#pragma once

#include <chrono>
#include <string>

namespace quonda_ai_lib::studio {

struct ModellEinstellungen {
    // The longest wait for the next piece of a download's body.
    std::chrono::milliseconds stillstand_limit { 60000 };
    // SDXL-Turbo from the model hub's main revision.
    std::string sdxl_turbo_url
        = "https://huggingface.co/stabilityai/sdxl-turbo/resolve/main/sd_xl_turbo_1.0_fp16.safetensors";
    // The background-removal model, an asset of the rembg project's release "v0.0.0".
    std::string freisteller_modell_url
        = "https://github.com/danielgatis/rembg/releases/download/v0.0.0/BiRefNet-general-bb_swin_v1_tiny-epoch_232.onnx";
    // The backend's repository; the source archive of a commit lies at "/archive/{commit}.zip".
    std::string comfyui_repository = "https://github.com/comfyanonymous/ComfyUI";
    // The archive endpoint of the GGUF extension's project; "/zip/{commit}" follows.
    std::string gguf_archiv_basis = "https://codeload.github.com/city96/ComfyUI-GGUF";
};

// A copy of the current settings.
ModellEinstellungen modell_einstellungen();
void modell_einstellungen_setzen(ModellEinstellungen einstellungen);

} // namespace quonda_ai_lib::studio
