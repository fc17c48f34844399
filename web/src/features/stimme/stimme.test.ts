import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { klangQuelle } from "../../shared/klangQuelle";
import { TestStorage } from "../../shared/testStorage";
import { shortenPauses, speechCurve, tonhoehe, wavBytes } from "./klang";
import { SatzLeser } from "./satzLeser";
import { levelNow, speakWithVoice } from "./sprechen";
import { angeboteneStimmen, eigeneStimmenEintragen, markierteStimme, MLS_STIMME, STIMM_WAHLEN, stimmeWaehlen, voiceOf } from "./stimmen";

const RATE = 16000;
const sinus = (hz: number, sekunden: number, amp = 0.5): Float32Array =>
    Float32Array.from({ length: Math.round(RATE * sekunden) }, (_, i) => amp * Math.sin((2 * Math.PI * hz * i) / RATE));
const stille = (sekunden: number): Float32Array => new Float32Array(Math.round(RATE * sekunden));
const kette = (...teile: Float32Array[]): Float32Array => {
    const aus = new Float32Array(teile.reduce((n, t) => n + t.length, 0));
    let at = 0;
    for (const t of teile) {
        aus.set(t, at);
        at += t.length;
    }
    return aus;
};

describe("shortening pauses", () => {
    it.each([
        { what: "leading silence keeps 30 ms", teile: [stille(0.5), sinus(200, 0.1)], laenge: 0.03 + 0.1 },
        { what: "silence between words keeps 160 ms", teile: [sinus(200, 0.1), stille(1), sinus(200, 0.1)], laenge: 0.2 + 0.16 },
        { what: "trailing silence keeps 200 ms", teile: [sinus(200, 0.1), stille(1)], laenge: 0.1 + 0.2 },
        { what: "a short pause stays whole", teile: [sinus(200, 0.1), stille(0.1), sinus(200, 0.1)], laenge: 0.3 },
    ])("$what", ({ teile, laenge }) => {
        expect(shortenPauses(kette(...teile), RATE).length).toBe(Math.round(laenge * RATE));
    });

    it("keeps the middle of a kept run out and the samples after the last whole block", () => {
        const rest = Float32Array.of(0.25, -0.25, 0.5);
        const ein = kette(sinus(200, 0.1), stille(1), sinus(200, 0.1), rest);
        const aus = shortenPauses(ein, RATE);
        expect(Array.from(aus.slice(-3))).toEqual(Array.from(rest));
    });

    it.each([
        { what: "input of at most four blocks", ein: stille(0.04).fill(0.3) },
        { what: "silent input", ein: stille(1) },
    ])("leaves $what unchanged", ({ ein }) => {
        expect(shortenPauses(ein, RATE)).toBe(ein);
    });
});

describe("speech curve", () => {
    it("finds a 200 Hz sine within 2 Hz and no pitch in noise or silence", () => {
        expect(Math.abs(tonhoehe(sinus(200, 0.032), 0, 512, RATE) - 200)).toBeLessThan(2);
        let saat = 1;
        const rauschen = Float32Array.from({ length: 512 }, () => ((saat = (saat * 16807) % 2147483647) / 2147483647) * 2 - 1);
        expect(tonhoehe(rauschen, 0, 512, RATE)).toBe(0);
        expect(tonhoehe(stille(0.032), 0, 512, RATE)).toBe(0);
        expect(tonhoehe(sinus(200, 0.01), 0, 160, RATE)).toBe(0);
    });

    it("gives one level and pitch per 20 ms, capped at 1, with no pitch for the short last window", () => {
        const kurve = speechCurve(kette(sinus(200, 0.1, 0.9), stille(0.05)), RATE);
        expect(kurve.pegel).toHaveLength(8);
        expect(kurve.pegel[0]).toBe(1);
        expect(kurve.pegel[7]).toBe(0);
        expect(Math.abs(kurve.ton[1]! - 200)).toBeLessThan(2);
        expect(kurve.ton[7]).toBe(0);
    });
});

describe("WAV writing", () => {
    it("writes the 44-byte header and clamped, truncated 16-bit samples", () => {
        const v = new DataView(wavBytes(Float32Array.of(0, 0.5, -2, 2, -0.00002), 22050));
        const text = (at: number, n: number): string => String.fromCharCode(...Array.from({ length: n }, (_, i) => v.getUint8(at + i)));
        expect([text(0, 4), v.getUint32(4, true), text(8, 8), v.getUint32(16, true), v.getUint16(20, true), v.getUint16(22, true)]).toEqual(["RIFF", 46, "WAVEfmt ", 16, 1, 1]);
        expect([v.getUint32(24, true), v.getUint32(28, true), v.getUint16(32, true), v.getUint16(34, true), text(36, 4), v.getUint32(40, true)]).toEqual([22050, 44100, 2, 16, "data", 10]);
        expect([0, 1, 2, 3, 4].map((i) => v.getInt16(44 + 2 * i, true))).toEqual([0, 16383, -32767, 32767, 0]);
    });
});

describe("voice of a figure", () => {
    beforeEach(() => vi.stubGlobal("localStorage", new TestStorage()));
    afterEach(() => {
        vi.unstubAllGlobals();
        eigeneStimmenEintragen([]);
    });

    it("follows the stored choice and falls back to the table and then the persona", () => {
        expect(voiceOf("nova")).toEqual({ modell: MLS_STIMME, sprecher: "136" });
        stimmeWaehlen("nova", "mls-104");
        expect(voiceOf("nova")).toEqual({ modell: MLS_STIMME, sprecher: "104" });
        stimmeWaehlen("nova", null);
        expect(voiceOf("nova").sprecher).toBe("136");
        localStorage.setItem("quonda.stimme.nova", "gibt-es-nicht");
        expect(voiceOf("nova").sprecher).toBe("136");
        expect(voiceOf("unbekannt")).toEqual({ modell: "quonda-stimme" });
        expect(voiceOf(null)).toEqual({ modell: "quonda-stimme" });
        expect(voiceOf("pico").tempo).toBe(1.35);
    });

    it("marks the stored choice, else the default's entry, and nothing for a stored id no longer offered", () => {
        const nova = angeboteneStimmen("nova", false);
        expect(nova.map((w) => w.id)).toEqual(["maennlich-klar", "maennlich-froh", "maennlich-staunt", "maennlich-fluestert", "mls-136", "mls-104", "mls-144"]);
        expect(angeboteneStimmen("quonda", true)).toHaveLength(11);
        expect(markierteStimme("nova", nova)).toBe("mls-136");
        expect(markierteStimme("pico", nova)).toBe("maennlich-froh");
        expect(markierteStimme("quonda", angeboteneStimmen("quonda", false))).toBe("quonda-stimme");
        stimmeWaehlen("nova", "mls-104");
        expect(markierteStimme("nova", nova)).toBe("mls-104");
        stimmeWaehlen("nova", "gibt-es-nicht");
        expect(markierteStimme("nova", nova)).toBeNull();
    });

    it("takes own figures from the registry and drops them when the list is replaced", () => {
        eigeneStimmenEintragen([{ id: "eigen-1", stimme: { modell: MLS_STIMME, sprecher: "144", tempo: 1.2 } }]);
        expect(voiceOf("eigen-1").sprecher).toBe("144");
        eigeneStimmenEintragen([]);
        expect(voiceOf("eigen-1").modell).toBe("quonda-stimme");
    });

    it("offers eleven choices with short names taken from the voice ids", () => {
        expect(STIMM_WAHLEN.map((w) => w.id)).toEqual([
            "quonda-stimme", "maennlich-klar", "maennlich-froh", "maennlich-staunt", "maennlich-fluestert",
            "mls-136", "mls-104", "mls-144", "weiblich-a", "weiblich-b", "weiblich-hell",
        ]);
        const namen = STIMM_WAHLEN.map((w) => w.kurz);
        expect(new Set(namen.slice(1, 5)).size).toBe(1);
        expect(new Set(namen.slice(8)).size).toBe(3);
        expect(namen.slice(5, 8)).toEqual([undefined, undefined, undefined]);
    });
});

// An audio element as far as the voice output uses it.
class FakeAudio extends EventTarget {
    paused = true;
    currentTime = 0;
    preload = "";
    playbackRate = 1;
    defaultPlaybackRate = 1;
    preservesPitch = true;
    constructor(readonly src = "") {
        super();
    }
    play(): Promise<void> {
        this.paused = false;
        this.dispatchEvent(new Event("play"));
        return Promise.resolve();
    }
    pause(): void {
        if (this.paused) return;
        this.paused = true;
        this.dispatchEvent(new Event("pause"));
    }
    enden(): void {
        this.paused = true;
        this.dispatchEvent(new Event("ended"));
    }
}

describe("speaking with a voice", () => {
    let hub: MockHub;
    const geschlossen = vi.fn();
    let dekodieren: (daten: ArrayBuffer) => Promise<unknown>;

    beforeEach(() => {
        hub = new MockHub().handle("speak_text", () => "/daten/voice/out/sprich_1.wav");
        installTransport(hub.connect("dancer"));
        dekodieren = () => Promise.resolve({ sampleRate: RATE, getChannelData: () => kette(sinus(200, 0.2), stille(1), sinus(200, 0.2)) });
        vi.stubGlobal("Audio", FakeAudio);
        vi.stubGlobal("fetch", () => Promise.resolve(new Response(new ArrayBuffer(8))));
        vi.stubGlobal("AudioContext", class {
            decodeAudioData = (daten: ArrayBuffer) => dekodieren(daten);
            close = () => (geschlossen(), Promise.resolve());
        });
        vi.spyOn(URL, "createObjectURL").mockReturnValue("blob:stimme");
        vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => {});
    });
    afterEach(() => {
        vi.unstubAllGlobals();
        vi.restoreAllMocks();
    });

    it("sends the prepared text without absent keys and plays the shortened audio from memory", async () => {
        const audio = (await speakWithVoice("Um 9:00 Uhr", { modell: "de_DE-thorsten-medium" })) as unknown as FakeAudio;
        expect(hub.calls.find((c) => c.cmd === "speak_text")?.args).toEqual({ text: "Um neun Uhr", stimme: "de_DE-thorsten-medium" });
        expect(audio.src).toBe("blob:stimme");
        expect(geschlossen).toHaveBeenCalled();
        audio.enden();
        expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:stimme");
    });

    it("reports pico's pitch times its tempo while playing, and nothing once paused", async () => {
        const audio = (await speakWithVoice("Hallo", { modell: "x", sprecher: "amused", tempo: 1.35 })) as unknown as FakeAudio;
        expect(hub.calls.at(-1)?.args).toEqual({ text: "Hallo", stimme: "x", sprecher: "amused" });
        expect([audio.playbackRate, audio.preservesPitch]).toEqual([1.35, false]);
        expect(levelNow()).toBeNull();
        await audio.play();
        audio.currentTime = 0.05;
        const jetzt = levelNow()!;
        expect(jetzt.pegel).toBeGreaterThan(0.5);
        expect(Math.abs(jetzt.ton - 200 * 1.35)).toBeLessThan(3);
        expect(klangQuelle.stimme()?.tonhoehe).toBe(jetzt.ton);
        audio.currentTime = 60;
        expect(levelNow()).toEqual({ pegel: 0, ton: 0 });
        audio.pause();
        expect(levelNow()).toBeNull();
    });

    it("plays the file as it is, without a curve, when it cannot be decoded", async () => {
        dekodieren = () => Promise.reject(new Error("EncodingError"));
        const audio = (await speakWithVoice("Hallo", { modell: "x" })) as unknown as FakeAudio;
        expect(audio.src).toBe("asset://localhost/%2Fdaten%2Fvoice%2Fout%2Fsprich_1.wav");
        await audio.play();
        expect(levelNow()).toBeNull();
    });
});

describe("the sentence reader", () => {
    // A synthesis whose results the test hands out; "!" in a sentence makes it fail.
    function aufbau() {
        const erzeugt: { text: string; audio: FakeAudio }[] = [];
        const laufend: string[] = [];
        const synthese = (text: string) => {
            laufend.push(text);
            return new Promise<HTMLAudioElement>((resolve, reject) =>
                setTimeout(() => {
                    laufend.splice(laufend.indexOf(text), 1);
                    if (text.includes("!")) reject(`kaputt: ${text}`);
                    const audio = new FakeAudio();
                    erzeugt.push({ text, audio });
                    resolve(audio as unknown as HTMLAudioElement);
                }, 5),
            );
        };
        const ereignisse: string[] = [];
        const leser = new SatzLeser("nova", {
            beiStart: () => ereignisse.push("start"),
            beiEnde: () => ereignisse.push("ende"),
            beiFehler: (f) => ereignisse.push(`fehler ${f}`),
            beiSatz: (s) => ereignisse.push(`satz ${s}`),
        }, synthese);
        const spielend = () => erzeugt.find((e) => !e.audio.paused);
        return { leser, ereignisse, laufend, spielend, erzeugt };
    }
    const warte = (ms = 20) => new Promise((r) => setTimeout(r, ms));

    it("plays in order, skips a failed sentence, reports it once and ends once", async () => {
        const { leser, ereignisse, laufend, spielend } = aufbau();
        leser.satz("Eins.");
        leser.satz("Zwei!");
        leser.satz("Drei.");
        leser.satz("Vier!");
        leser.ende();
        expect(laufend).toEqual(["Eins.", "Zwei!"]);
        await warte();
        spielend()!.audio.enden();
        await warte();
        expect(spielend()!.text).toBe("Drei.");
        spielend()!.audio.enden();
        await warte();
        expect(ereignisse).toEqual(["satz Eins.", "start", "fehler kaputt: Zwei!", "satz Drei.", "satz null", "ende"]);
        expect(leser.laeuft).toBe(false);
    });

    it("stops at once during the second sentence and ignores later sentences", async () => {
        const { leser, ereignisse, spielend, erzeugt } = aufbau();
        ["Eins.", "Zwei.", "Drei."].forEach((s) => leser.satz(s));
        await warte();
        spielend()!.audio.enden();
        await warte();
        const zweiter = spielend()!;
        expect(zweiter.text).toBe("Zwei.");
        leser.stopp();
        leser.stopp();
        expect(zweiter.audio.paused).toBe(true);
        leser.satz("Vier.");
        await warte();
        expect(erzeugt.map((e) => e.text)).toEqual(["Eins.", "Zwei.", "Drei."]);
        expect(spielend()).toBeUndefined();
        expect(ereignisse.filter((e) => e === "ende")).toHaveLength(1);
        expect(ereignisse.at(-2)).toBe("satz null");
    });
});
