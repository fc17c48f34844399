import { describe, expect, it } from "vitest";
import {
    BILD_MODELLE,
    bewertung,
    eineStelle,
    empfohlenesVideoModell,
    fehlendeTeile,
    istMac,
    sichtbareVideoModelle,
    tonLadePlan,
    VIDEO_MODELLE,
    videoModellLesen,
    wan22Stufe,
    zuEntfernen,
} from "./katalog";
import { hubAdresse, hubAus, HUB_STANDARD } from "./hub";

const modell = (id: string) => VIDEO_MODELLE.find((m) => m.id === id)!;

describe("memory rating", () => {
    it.each([
        { ram: 12, icons: ["🟢", "🟡", "🔴"] },
        { ram: 0, icons: ["⚪", "⚪", "⚪"] },
        { ram: 41.6, icons: ["🟢", "🟢", "🟢"] },
    ])("image models at $ram GB", ({ ram, icons }) => {
        expect(BILD_MODELLE.map((m) => bewertung(ram, m.minRam).icon)).toEqual(icons);
    });

    it.each([
        { what: "Linux, unknown memory", ram: 0, mac: false, id: "wan2.2-q5" },
        { what: "Linux, 12 GB", ram: 12, mac: false, id: "wan2.2-q4" },
        { what: "Linux, 16 GB", ram: 16, mac: false, id: "wan2.2-q5" },
        { what: "Mac", ram: 8, mac: true, id: "ltx-2b" },
    ])("recommended video model: $what", ({ ram, mac, id }) => {
        expect(empfohlenesVideoModell(ram, mac)).toBe(id);
    });
});

describe("chosen video model", () => {
    it.each([
        { gespeichert: null, mac: false, id: "wan2.1-1.3b" },
        { gespeichert: "wan2.2-q5", mac: false, id: "wan2.2-q5" },
        { gespeichert: "ltx-2b", mac: false, id: "wan2.1-1.3b" },
        { gespeichert: "quatsch", mac: false, id: "wan2.1-1.3b" },
        { gespeichert: null, mac: true, id: "ltx-2b" },
        { gespeichert: "wan2.2-q5", mac: true, id: "ltx-2b" },
    ])("$gespeichert on mac=$mac reads as $id", ({ gespeichert, mac, id }) => {
        expect(videoModellLesen(gespeichert, mac)).toBe(id);
    });

    it("maps the Wan 2.2 ids to their variants and hides LTX off the Mac", () => {
        expect(VIDEO_MODELLE.map((m) => wan22Stufe(m.id))).toEqual([null, null, "q5", "q4", "fp16"]);
        expect(sichtbareVideoModelle(false).map((m) => m.id)).toEqual(["wan2.1-1.3b", "wan2.2-q5", "wan2.2-q4", "wan2.2-5b"]);
        expect(sichtbareVideoModelle(true)).toHaveLength(5);
        expect([istMac("Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)"), istMac("Mozilla/5.0 (X11; Linux x86_64)")]).toEqual([true, false]);
    });
});

describe("loading and removing", () => {
    it("q5 with the VAE present fetches the two GGUF files", () => {
        expect(fehlendeTeile(modell("wan2.2-q5"), { unet: false, clip: false, vae: true }).map((t) => t.file)).toEqual([
            "Wan2.2-TI2V-5B-Q5_K_M.gguf",
            "umt5-xxl-encoder-Q5_K_M.gguf",
        ]);
    });

    it.each([
        { what: "q4 while q5 is ready keeps the shared VAE", id: "wan2.2-q4", bereit: ["wan2.2-q5"], files: ["Wan2.2-TI2V-5B-Q4_K_M.gguf", "umt5-xxl-encoder-Q4_K_M.gguf"] },
        { what: "q4 alone removes all three", id: "wan2.2-q4", bereit: [], files: ["Wan2.2-TI2V-5B-Q4_K_M.gguf", "umt5-xxl-encoder-Q4_K_M.gguf", "wan2.2_vae.safetensors"] },
        { what: "fp16 keeps the text encoder Wan 2.1 uses", id: "wan2.2-5b", bereit: ["wan2.1-1.3b"], files: ["wan2.2_ti2v_5B_fp16.safetensors", "wan2.2_vae.safetensors"] },
    ])("$what", ({ id, bereit, files }) => {
        expect(zuEntfernen(modell(id), (o) => bereit.includes(o)).map((t) => t.file)).toEqual(files);
    });

    it.each([
        { what: "nothing installed: model and encoder", installiert: [], encoder: false, plan: ["modell", "encoder"] },
        { what: "a missing encoder alone", installiert: ["stable-audio-open-1.0.safetensors"], encoder: false, plan: ["encoder"] },
        { what: "complete", installiert: ["stable-audio-open-1.0.safetensors"], encoder: true, plan: [] },
    ])("sound model: $what", ({ installiert, encoder, plan }) => {
        expect(tonLadePlan(installiert, encoder)).toEqual(plan);
    });
});

describe("hub addresses and numbers", () => {
    it("fills the accounts and takes a stored override", () => {
        const hub = hubAus(JSON.stringify({ basis: "http://127.0.0.1:4000/", account: "x" }));
        expect(hub).toEqual({ basis: "http://127.0.0.1:4000", publisher: HUB_STANDARD.publisher, account: "x" });
        expect(hubAdresse(hub, "{account}/a/resolve/main/b.gguf")).toBe("http://127.0.0.1:4000/x/a/resolve/main/b.gguf");
        expect(hubAus("{kaputt")).toEqual(HUB_STANDARD);
    });

    it("writes one decimal with the language's sign", () => {
        expect([eineStelle(3.125, "de"), eineStelle(9.36, "en")]).toEqual(["3,1", "9.4"]);
    });
});
