// The video model sets, their status and the Wan 2.2 loader nodes.
#include "video_modelle.hpp"

#include "gguf.hpp"
#include "modelle.hpp"

#include <array>

namespace quonda_ai_lib::studio {

namespace {

// One GGUF variant: its model file and the text encoder loaded with it. The VAE is not part of a
// row because all Wan variants share `wan22_vae`.
struct GgufStufe {
    char const* stufe;
    char const* unet;
    char const* clip;
};

// The order is a preference: `video22_status` reports the first complete row, so "q5" wins over
// "q4". `wan22_lader` keeps its own list of names, so a new row is tried there by default only
// once it is added to that list as well.
constexpr std::array<GgufStufe, 2> gguf_stufen { {
    { "q5", "Wan2.2-TI2V-5B-Q5_K_M.gguf", "umt5-xxl-encoder-Q5_K_M.gguf" },
    { "q4", "Wan2.2-TI2V-5B-Q4_K_M.gguf", "umt5-xxl-encoder-Q4_K_M.gguf" },
} };

constexpr char const* wan22_vae = "wan2.2_vae.safetensors";
constexpr char const* fp16_unet = "wan2.2_ti2v_5B_fp16.safetensors";
constexpr char const* fp16_clip = "umt5_xxl_fp8_e4m3fn_scaled.safetensors";
constexpr char const* ltx_checkpoint = "ltxv-2b-0.9.6-distilled-04-25.safetensors";
constexpr char const* ltx_clip = "t5-v1_1-xxl-encoder-Q5_K_M.gguf";

// Gives a pointer into the constant table, or null for a name without a row. "fp16" has none, and
// `wan22_lader` relies on that null to reach its fp16 branch.
GgufStufe const* gguf_stufe(std::string_view stufe)
{
    for (auto const& zeile : gguf_stufen) {
        if (stufe == zeile.stufe)
            return &zeile;
    }
    return nullptr;
}

// A node as ComfyUI's API format writes it: the class name under "class_type", its settings under
// "inputs".
json knoten(char const* klasse, json inputs)
{
    return json { { "class_type", klasse }, { "inputs", std::move(inputs) } };
}

} // namespace

ordered_json ModellTeile::to_json() const
{
    ordered_json out = ordered_json::object();
    out["unet"] = unet;
    out["clip"] = clip;
    out["vae"] = vae;
    return out;
}

ModellTeile video22_fp16_status(App& app)
{
    return { .unet = modell_da(app, "diffusion_models", fp16_unet),
        .clip = modell_da(app, "text_encoders", fp16_clip),
        .vae = modell_da(app, "vae", wan22_vae) };
}

ModellTeile video22_gguf_status(std::string const& stufe, App& app)
{
    auto const* zeile = gguf_stufe(stufe);
    if (zeile == nullptr)
        return {};
    // Without the GGUF extension `unet` reads false even if the file is there, so `komplett()`
    // fails and `wan22_lader` never hands out GGUF nodes that could not load.
    return { .unet = gguf_knoten_da(app) && modell_da(app, "diffusion_models", zeile->unet),
        .clip = modell_da(app, "text_encoders", zeile->clip),
        .vae = modell_da(app, "vae", wan22_vae) };
}

ModellTeile video22_status(App& app)
{
    auto const fp16 = video22_fp16_status(app);
    if (fp16.komplett())
        return fp16;
    for (auto const& zeile : gguf_stufen) {
        auto const teile = video22_gguf_status(zeile.stufe, app);
        if (teile.komplett())
            return teile;
    }
    // With no complete variant the fp16 flags are the answer, even if a GGUF variant lacks fewer
    // files.
    return fp16;
}

ModellTeile ltx_status(App& app)
{
    // One checkpoint file stands for both model and VAE, so these two flags are always equal.
    bool const checkpoint = modell_da(app, "checkpoints", ltx_checkpoint);
    return { .unet = checkpoint,
        .clip = gguf_knoten_da(app) && modell_da(app, "text_encoders", ltx_clip),
        .vae = checkpoint };
}

std::optional<std::pair<json, json>> wan22_lader(App& app, std::optional<std::string> const& stufe)
{
    std::vector<std::string> kandidaten;
    if (stufe)
        kandidaten.push_back(*stufe);
    // The requested variant goes first and the defaults follow: "q4" gives q4, q5, q4, fp16. The
    // second q4 only repeats a check that already failed, and an unknown name matches neither
    // branch below and is passed over.
    kandidaten.insert(kandidaten.end(), { "q5", "q4", "fp16" });

    for (auto const& kandidat : kandidaten) {
        if (auto const* zeile = gguf_stufe(kandidat)) {
            if (video22_gguf_status(kandidat, app).komplett())
                return std::pair { knoten("UnetLoaderGGUF", { { "unet_name", zeile->unet } }),
                    knoten("CLIPLoaderGGUF", { { "clip_name", zeile->clip }, { "type", "wan" } }) };
        } else if (kandidat == "fp16") {
            if (video22_fp16_status(app).komplett())
                return std::pair { knoten("UNETLoader", { { "unet_name", fp16_unet }, { "weight_dtype", "default" } }),
                    knoten("CLIPLoader", { { "clip_name", fp16_clip }, { "type", "wan" } }) };
        }
    }
    return std::nullopt;
}

} // namespace quonda_ai_lib::studio
