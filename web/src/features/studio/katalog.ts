// The Studio's model catalogues as data: the image, video and sound entries with their files, the memory
// rating, the chosen video model and its variant, and the plans for loading and removing a model.
import type { ModellTeile } from "../../bridge/commands";

/** The interface runs as on a Mac when the user agent says "Macintosh". */
export function istMac(userAgent: string = typeof navigator === "undefined" ? "" : navigator.userAgent): boolean {
    return userAgent.includes("Macintosh");
}

export interface Bewertung {
    icon: string;
    key: string;
}

/** How well a machine with `ram` GB (0: unknown) carries a model needing `minRam` GB. */
export function bewertung(ram: number, minRam: number): Bewertung {
    if (!ram) return { icon: "⚪", key: "img.unknown" };
    if (ram >= 1.3 * minRam) return { icon: "🟢", key: "img.smooth" };
    if (ram >= minRam) return { icon: "🟡", key: "img.okSlow" };
    return { icon: "🔴", key: "img.tooHeavy" };
}

export type Familie = "stability" | "apache";

export interface BildModell {
    id: string;
    label: string;
    file: string;
    gb: number;
    minRam: number;
    licence: string;
    family: Familie;
    note: string;
    tier: string;
    precision: string;
    pfad: string;
}

export const BACKEND = "ComfyUI (PyTorch)";

export const BILD_MODELLE: readonly BildModell[] = [
    { id: "sd-turbo", label: "SD-Turbo", file: "sd_turbo.safetensors", gb: 2.6, minRam: 8, licence: "img.lic.stability", family: "stability", note: "img.sdturbo.n", tier: "img.tier.fast", precision: "fp16", pfad: "{publisher}/sd-turbo/resolve/main/sd_turbo.safetensors" },
    { id: "sdxl-turbo", label: "SDXL-Turbo", file: "sd_xl_turbo_1.0_fp16.safetensors", gb: 6.9, minRam: 12, licence: "img.lic.stability", family: "stability", note: "img.sdxl.n", tier: "img.tier.balanced", precision: "fp16", pfad: "{publisher}/sdxl-turbo/resolve/main/sd_xl_turbo_1.0_fp16.safetensors" },
    { id: "flux-schnell", label: "FLUX.1-schnell (fp8) · experimentell", file: "flux1-schnell-fp8.safetensors", gb: 17, minRam: 32, licence: "img.lic.apache", family: "apache", note: "img.flux.n", tier: "img.tier.max", precision: "fp8", pfad: "Comfy-Org/flux1-schnell/resolve/main/flux1-schnell-fp8.safetensors" },
];

export interface Recht {
    key: string;
    ampel: "gruen" | "gelb";
}

/** The three rights of a licence family; "apache" is all green, the others limit commercial use. */
export function rechte(family: Familie): Recht[] {
    return [
        { key: "img.rights.private", ampel: "gruen" },
        family === "apache" ? { key: "img.rights.commercial", ampel: "gruen" } : { key: "img.rights.commercialLimited", ampel: "gelb" },
        { key: "img.rights.edit", ampel: "gruen" },
    ];
}

export type TeilKey = keyof ModellTeile;

export interface VideoTeil {
    key: TeilKey;
    file: string;
    folder: string;
    label: string;
    gb: number;
    pfad: string;
}

export interface VideoModell {
    id: string;
    label: string;
    minRam: number;
    status: { cmd: "ltx_status" | "video_status" | "video22_fp16_status" } | { cmd: "video22_gguf_status"; stufe: "q5" | "q4" };
    gguf: boolean;
    nurMac: boolean;
    note: string;
    result: string;
    lizenz: { name: string; pfad: string } | null;
    teile: VideoTeil[];
}

const WAN21 = "Comfy-Org/Wan_2.1_ComfyUI_repackaged/resolve/main/split_files";
const WAN22 = "Comfy-Org/Wan_2.2_ComfyUI_Repackaged/resolve/main/split_files";
const UMT5: VideoTeil = { key: "clip", file: "umt5_xxl_fp8_e4m3fn_scaled.safetensors", folder: "text_encoders", label: "Text-Encoder", gb: 6.7, pfad: `${WAN21}/text_encoders/umt5_xxl_fp8_e4m3fn_scaled.safetensors` };
const WAN22_VAE: VideoTeil = { key: "vae", file: "wan2.2_vae.safetensors", folder: "vae", label: "VAE", gb: 1.4, pfad: `${WAN22}/vae/wan2.2_vae.safetensors` };

function wan22Gguf(q: "Q5_K_M" | "Q4_K_M", unetGb: number, clipGb: number): VideoTeil[] {
    return [
        { key: "unet", file: `Wan2.2-TI2V-5B-${q}.gguf`, folder: "diffusion_models", label: "Diffusionsmodell (GGUF)", gb: unetGb, pfad: `QuantStack/Wan2.2-TI2V-5B-GGUF/resolve/main/Wan2.2-TI2V-5B-${q}.gguf` },
        { key: "clip", file: `umt5-xxl-encoder-${q}.gguf`, folder: "text_encoders", label: "Text-Encoder (GGUF)", gb: clipGb, pfad: `{account}/umt5-xxl-encoder-gguf/resolve/main/umt5-xxl-encoder-${q}.gguf` },
        WAN22_VAE,
    ];
}

export const VIDEO_MODELLE: readonly VideoModell[] = [
    {
        id: "ltx-2b",
        label: "LTX-Video 2B (Bild- und Text-zu-Video, für Mac)",
        minRam: 12,
        status: { cmd: "ltx_status" },
        gguf: true,
        nurMac: true,
        note: "video.ltx.n",
        result: "video.ltx.result",
        lizenz: { name: "LTX-Video Open Weights License", pfad: "Lightricks/LTX-Video/blob/main/LTX-Video-Open-Weights-License-0.X.txt" },
        teile: [
            { key: "unet", file: "ltxv-2b-0.9.6-distilled-04-25.safetensors", folder: "checkpoints", label: "Modell mit VAE", gb: 6.34, pfad: "Lightricks/LTX-Video/resolve/main/ltxv-2b-0.9.6-distilled-04-25.safetensors" },
            { key: "clip", file: "t5-v1_1-xxl-encoder-Q5_K_M.gguf", folder: "text_encoders", label: "Text-Encoder (GGUF)", gb: 3.39, pfad: "{account}/t5-v1_1-xxl-encoder-gguf/resolve/main/t5-v1_1-xxl-encoder-Q5_K_M.gguf" },
        ],
    },
    {
        id: "wan2.1-1.3b",
        label: "Wan 2.1 (1.3B, Text-zu-Video)",
        minRam: 10,
        status: { cmd: "video_status" },
        gguf: false,
        nurMac: false,
        note: "video.wan.n",
        result: "video.wan21.result",
        lizenz: null,
        teile: [
            { key: "unet", file: "wan2.1_t2v_1.3B_fp16.safetensors", folder: "diffusion_models", label: "Diffusionsmodell", gb: 2.6, pfad: `${WAN21}/diffusion_models/wan2.1_t2v_1.3B_fp16.safetensors` },
            UMT5,
            { key: "vae", file: "wan_2.1_vae.safetensors", folder: "vae", label: "VAE", gb: 0.25, pfad: `${WAN21}/vae/wan_2.1_vae.safetensors` },
        ],
    },
    { id: "wan2.2-q5", label: "Wan 2.2 Q5 (5B, Bild-zu-Video)", minRam: 12, status: { cmd: "video22_gguf_status", stufe: "q5" }, gguf: true, nurMac: false, note: "video.wan22q5.n", result: "video.wan22.result", lizenz: null, teile: wan22Gguf("Q5_K_M", 3.81, 4.15) },
    { id: "wan2.2-q4", label: "Wan 2.2 Q4 (5B, leichter)", minRam: 10, status: { cmd: "video22_gguf_status", stufe: "q4" }, gguf: true, nurMac: false, note: "video.wan22q4.n", result: "video.wan22.result", lizenz: null, teile: wan22Gguf("Q4_K_M", 3.43, 3.66) },
    {
        id: "wan2.2-5b",
        label: "Wan 2.2 volle Fassung (fp16)",
        minRam: 24,
        status: { cmd: "video22_fp16_status" },
        gguf: false,
        nurMac: false,
        note: "video.wan22.n",
        result: "video.wan22.result",
        lizenz: null,
        teile: [
            { key: "unet", file: "wan2.2_ti2v_5B_fp16.safetensors", folder: "diffusion_models", label: "Diffusionsmodell", gb: 10, pfad: `${WAN22}/diffusion_models/wan2.2_ti2v_5B_fp16.safetensors` },
            UMT5,
            WAN22_VAE,
        ],
    },
];

/** The entries this platform shows: the Mac-only one only on a Mac. */
export function sichtbareVideoModelle(mac: boolean): VideoModell[] {
    return VIDEO_MODELLE.filter((m) => mac || !m.nurMac);
}

export const videoGb = (m: VideoModell): number => m.teile.reduce((s, t) => s + t.gb, 0);

/** The stored `video_modell` as this platform reads it. */
export function videoModellLesen(gespeichert: string | null, mac: boolean): string {
    if (mac) return !gespeichert || gespeichert.startsWith("wan") ? "ltx-2b" : gespeichert;
    // NB: a Linux machine never runs LTX; a stored "ltx-2b" (or anything unknown) reads as the default.
    return gespeichert && VIDEO_MODELLE.some((m) => m.id === gespeichert && !m.nurMac) ? gespeichert : "wan2.1-1.3b";
}

/** The Wan 2.2 variant name of a model id as the native side knows it, or null. */
export function wan22Stufe(id: string): "q5" | "q4" | "fp16" | null {
    return id === "wan2.2-q5" ? "q5" : id === "wan2.2-q4" ? "q4" : id === "wan2.2-5b" ? "fp16" : null;
}

/** The video model recommended for this machine (`ram` 0: unknown). */
export function empfohlenesVideoModell(ram: number, mac: boolean): string {
    if (mac) return "ltx-2b";
    return ram > 0 && ram < 16 ? "wan2.2-q4" : "wan2.2-q5";
}

export const fertig = (s: ModellTeile): boolean => s.unet && s.clip && s.vae;

/** The status of an entry as the catalogue checks it; LTX has no VAE part, its status reports one anyway. */
export const LEER: ModellTeile = { unet: false, clip: false, vae: false };

/** The parts to fetch, in table order: those the status reports missing. */
export function fehlendeTeile(m: VideoModell, status: ModellTeile): VideoTeil[] {
    return m.teile.filter((t) => !status[t.key]);
}

/** The parts to delete: none whose file a ready other entry also uses. */
export function zuEntfernen(m: VideoModell, bereit: (id: string) => boolean): VideoTeil[] {
    const geteilt = new Set(
        VIDEO_MODELLE.filter((o) => o.id !== m.id && bereit(o.id)).flatMap((o) => o.teile.map((t) => t.file)),
    );
    return m.teile.filter((t) => !geteilt.has(t.file));
}

export const TON_MODELL = {
    id: "stable-audio-open-1",
    label: "Stable Audio Open 1.0",
    file: "stable-audio-open-1.0.safetensors",
    gb: 5.1,
    minRam: 12,
    note: "audio.stableaudio.n",
    licence: "img.lic.stability",
    pfad: "Comfy-Org/stable-audio-open-1.0_repackaged/resolve/main/stable-audio-open-1.0.safetensors",
    encoder: { file: "t5_base.safetensors", folder: "text_encoders", gb: 0.9, pfad: "google-t5/t5-base/resolve/main/model.safetensors" },
} as const;

/** What loading the sound model fetches: the model when it is not installed, the encoder when it is missing. */
export function tonLadePlan(installiert: readonly string[], encoderDa: boolean): ("modell" | "encoder")[] {
    const plan: ("modell" | "encoder")[] = [];
    if (!installiert.includes(TON_MODELL.file)) plan.push("modell");
    if (!encoderDa) plan.push("encoder");
    return plan;
}

/** One decimal in the language's way of writing numbers ("3,1" in German). */
export function eineStelle(x: number, sprache: string): string {
    return x.toLocaleString(sprache === "de" ? "de-DE" : sprache, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
}
