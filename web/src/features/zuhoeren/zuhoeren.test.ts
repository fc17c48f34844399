import { describe, expect, it } from "vitest";
import { micErrorText } from "./micFehler";
import { istPhantom, transkriptBereinigen } from "./phantom";
import { auf16k, samplesToBase64 } from "./proben";
import { StimmAktivitaet } from "./stimmAktivitaet";

/** `n` buffers of 2048 samples, split from one signal. */
function puffer(signal: Float32Array, groesse = 2048): Float32Array[] {
    const aus: Float32Array[] = [];
    for (let i = 0; i < signal.length; i += groesse) aus.push(signal.slice(i, i + groesse));
    return aus;
}

describe("resampling to 16 kHz", () => {
    it.each([
        { name: "3 s at 48 kHz give 48000 samples", rate: 48000, laenge: 144000, erwartet: 48000 },
        { name: "3 s at 44.1 kHz give 48000 samples", rate: 44100, laenge: 132300, erwartet: 48000 },
        { name: "16 kHz keeps its length", rate: 16000, laenge: 12345, erwartet: 12345 },
        { name: "nothing gives nothing", rate: 48000, laenge: 0, erwartet: 0 },
    ])("$name", ({ rate, laenge, erwartet }) => {
        const signal = Float32Array.from({ length: laenge }, (_, i) => Math.sin(i / 10));
        expect(auf16k(puffer(signal), rate).length).toBe(erwartet);
    });

    it("passes 16 kHz samples through unchanged, joined in order", () => {
        const aus = auf16k([Float32Array.of(0.1, 0.2), Float32Array.of(-0.3)], 16000);
        expect([...aus]).toEqual([...Float32Array.of(0.1, 0.2, -0.3)]);
    });

    it("interpolates a ramp linearly and repeats the last sample at the end", () => {
        // 8 kHz → 16 kHz: every output sample sits halfway between two inputs.
        const aus = auf16k([Float32Array.of(0, 1, 2, 3)], 8000);
        expect([...aus]).toEqual([0, 0.5, 1, 1.5, 2, 2.5, 3, 3]);
        const runter = auf16k([Float32Array.from({ length: 30 }, (_, i) => i)], 48000);
        expect([...runter]).toEqual(Array.from({ length: 10 }, (_, i) => i * 3));
    });
});

describe("samplesToBase64", () => {
    it("round-trips 40000 floats as little-endian bytes", () => {
        const samples = Float32Array.from({ length: 40000 }, (_, i) => Math.sin(i * 0.01) * (i % 7 === 0 ? -1 : 1));
        const b64 = samplesToBase64(samples);
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        expect(bytes.length).toBe(160000);
        const sicht = new DataView(bytes.buffer);
        const zurueck = Float32Array.from({ length: 40000 }, (_, i) => sicht.getFloat32(i * 4, true));
        expect(zurueck).toEqual(samples);
        expect(samplesToBase64(Float32Array.of(1))).toBe("AACAPw==");
    });
});

describe("voice activity", () => {
    const RATE = 48000;
    const stimme = Float32Array.from({ length: 2048 }, (_, i) => 0.3 * Math.sin((2 * Math.PI * 200 * i) / RATE));
    const stille = new Float32Array(2048);

    it("sets the flag after the second voiced buffer and clears it 700 ms after the last", () => {
        let jetzt = 0;
        const wechsel: boolean[] = [];
        const v = new StimmAktivitaet((an) => wechsel.push(an), () => jetzt);
        v.schritt(stimme, RATE);
        expect(v.spricht).toBe(false);
        expect(v.ton).toBeGreaterThan(190);
        expect(v.ton).toBeLessThan(210);
        jetzt = 43;
        v.schritt(stimme, RATE);
        expect(v.spricht).toBe(true);
        expect(v.pegel).toBeGreaterThan(0.9);
        for (jetzt = 86; jetzt <= 743; jetzt += 43) {
            v.schritt(stille, RATE);
            expect(v.spricht).toBe(true);
        }
        jetzt = 744;
        v.schritt(stille, RATE);
        expect(v.spricht).toBe(false);
        expect(wechsel).toEqual([true, false]);
        expect(v.ton).toBe(0);
    });

    it("keeps the noise floor at 0.01 or above, and loud noise without pitch is no voice", () => {
        const v = new StimmAktivitaet(() => {}, () => 0);
        for (let i = 0; i < 5; i++) v.schritt(stille, RATE);
        expect(v.boden).toBe(0.01);
        let zufall = 1;
        const rauschen = Float32Array.from({ length: 2048 }, () => ((zufall = (zufall * 16807) % 2147483647) / 2147483647 - 0.5) * 0.6);
        for (let i = 0; i < 5; i++) v.schritt(rauschen, RATE);
        expect(v.spricht).toBe(false);
        expect(v.boden).toBeGreaterThanOrEqual(0.01);
        v.zuruecksetzen();
        expect([v.pegel, v.ton, v.stimmhaft]).toEqual([0, 0, 0]);
    });
});

describe("phantom transcripts", () => {
    it.each([
        { name: "a subtitle credit", text: "Untertitel im Auftrag des ZDF, 2021", phantom: true },
        { name: "music in brackets", text: " [Musik] ", phantom: true },
        { name: "notes only", text: "♪ ♪", phantom: true },
        { name: "round brackets and punctuation", text: "(lacht) … !", phantom: true },
        { name: "starred noise", text: "*Applaus*.", phantom: true },
        { name: "empty", text: "   ", phantom: true },
        { name: "thanks for watching", text: "Vielen Dank fürs Zuschauen!", phantom: true },
        { name: "a short copyright", text: "Copyright WDR 2020", phantom: true },
        { name: "a long copyright text is kept", text: "Copyright " + "x".repeat(75), phantom: false },
        { name: "an ordinary sentence", text: "Wie wird das Wetter morgen?", phantom: false },
        { name: "speech with music", text: "[Musik] Hallo du", phantom: false },
    ])("$name", ({ text, phantom }) => {
        expect(istPhantom(text)).toBe(phantom);
    });

    it("cleans brackets, stars and notes to single blanks", () => {
        expect(transkriptBereinigen("  [Musik] Hallo ♪♪ *hust*  du\n da ")).toBe("Hallo du da");
        expect(transkriptBereinigen("Ich (glaube) ja")).toBe("Ich (glaube) ja");
    });
});

describe("micErrorText", () => {
    const fehler = (name: string, message = "") => Object.assign(new Error(message), { name });
    it.each([
        { name: "not allowed", f: fehler("NotAllowedError"), zugang: true, key: "mic.verweigert" },
        { name: "security", f: fehler("SecurityError"), zugang: true, key: "mic.verweigert" },
        { name: "no device", f: fehler("NotFoundError"), zugang: true, key: "mic.keines" },
        { name: "overconstrained", f: fehler("OverconstrainedError"), zugang: true, key: "mic.keines" },
        { name: "another error with its message", f: fehler("NotReadableError", "Gerät belegt"), zugang: true, key: "mic.fehler", werte: { fehler: "Gerät belegt" } },
        { name: "another error without message names it", f: fehler("AbortError"), zugang: true, key: "mic.fehler", werte: { fehler: "AbortError" } },
        { name: "no microphone access at all", f: new TypeError("x"), zugang: false, key: "mic.verweigert" },
    ])("$name", ({ f, zugang, key, werte }) => {
        expect(micErrorText(f, zugang)).toEqual(werte ? { key, werte } : { key });
    });
});
