import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Recorder } from "./aufnahme";
import { ChatZuhoeren, type ZuhoerUmgebung } from "./chatZuhoeren";

interface Aufschub<T> {
    versprechen: Promise<T>;
    erfuellen: (wert: T) => void;
    ablehnen: (fehler: unknown) => void;
}
function aufschub<T>(): Aufschub<T> {
    let erfuellen!: (wert: T) => void;
    let ablehnen!: (fehler: unknown) => void;
    const versprechen = new Promise<T>((a, b) => ((erfuellen = a), (ablehnen = b)));
    return { versprechen, erfuellen, ablehnen };
}

/**
 * A recorder whose length grows with the fake clock, 16000 samples a second; records its ending. Snapshots are
 * cut to their first 0.8 s once that much exists, which keeps the encoding cheap.
 */
function fakeRecorder(beginn: number) {
    const r = { ende: "" as "" | "stop" | "cancel" };
    const laenge = () => Math.round(((Date.now() - beginn) / 1000) * 16000);
    const recorder: Recorder = {
        snapshot: () => new Float32Array(Math.min(laenge(), 12800)),
        stop: () => ((r.ende = "stop"), new Float32Array(laenge())),
        cancel: () => void (r.ende = "cancel"),
    };
    return { r, recorder };
}

/** The controller with fakes around it; `antworten` are the recogniser's final answers in turn, `live` its live ones. */
function aufbau(o: { antworten?: (string | Aufschub<string>)[]; live?: (string | Aufschub<string>)[]; belegt?: boolean; korrektur?: string | null } = {}) {
    const antworten = [...(o.antworten ?? [])];
    const live = [...(o.live ?? [])];
    const w = {
        feld: "",
        spricht: false,
        belegt: o.belegt ?? false,
        vorlesen: false,
        transkripte: [] as { samples: number; lang: string; final: boolean }[],
        gesendet: [] as string[],
        gesprochen: 0,
        recorder: [] as ReturnType<typeof fakeRecorder>[],
        sendeEnde: [] as Aufschub<void>[],
    };
    const u: ZuhoerUmgebung = {
        startRecorder: async () => {
            const f = fakeRecorder(Date.now());
            w.recorder.push(f);
            return f.recorder;
        },
        transkribieren: (pcm, lang) => {
            const final = w.recorder.at(-1)?.r.ende === "stop";
            w.transkripte.push({ samples: (atob(pcm).length / 4) | 0, lang, final });
            const a = (final ? antworten : live).shift() ?? "";
            return typeof a === "string" ? Promise.resolve(a) : a.versprechen;
        },
        spellCheck: async () => o.korrektur ?? null,
        wordDiff: (a, b) => [{ alt: a, neu: b }],
        someoneSpeaks: () => w.spricht,
        jetzt: () => Date.now(),
        sprache: () => "de",
        feld: () => w.feld,
        feldSetzen: (t) => void (w.feld = t),
        cursorAnsEnde: () => {},
        figurBeschaeftigt: () => w.belegt,
        vorlesenAktiv: () => w.vorlesen,
        vorlesenStoppen: () => {},
        alsGesprochen: () => void w.gesprochen++,
        senden: (t) => {
            w.gesendet.push(t);
            const a = aufschub<void>();
            w.sendeEnde.push(a);
            return a.versprechen;
        },
    };
    return { z: new ChatZuhoeren(u), w };
}

/** Speaks for `ms`, then falls quiet. */
async function sprechen(w: { spricht: boolean }, ms: number) {
    w.spricht = true;
    await vi.advanceTimersByTimeAsync(ms);
    w.spricht = false;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("dictation", () => {
    it("stops 1.5 s after speech and puts prefix and text into the field", async () => {
        const { z, w } = aufbau({ live: ["[Musik]"], antworten: [" Wie  wird [Husten] das Wetter? "] });
        w.feld = "  Frage: ";
        z.mikrofonKlick();
        await vi.advanceTimersByTimeAsync(0);
        expect(z.lesen()).toMatchObject({ aufnahme: true, gespraech: false });
        await sprechen(w, 1300);
        // The live snapshot at 1.2 s heard only a phantom: the field is untouched.
        expect(w.transkripte).toHaveLength(1);
        expect(w.transkripte[0]!.samples).toBeGreaterThanOrEqual(12800);
        expect(w.feld).toBe("  Frage: ");
        await vi.advanceTimersByTimeAsync(1400);
        expect(w.recorder[0]!.r.ende).toBe("");
        await vi.advanceTimersByTimeAsync(200);
        expect(w.recorder[0]!.r.ende).toBe("stop");
        const finale = w.transkripte.filter((t) => t.final);
        expect(finale).toEqual([{ samples: expect.any(Number), lang: "de", final: true }]);
        expect(finale[0]!.samples).toBeGreaterThan(2.7 * 16000);
        expect(w.feld).toBe("Frage: Wie wird das Wetter?");
        expect(w.gesprochen).toBe(1);
        expect(z.lesen()).toMatchObject({ aufnahme: false, schreibtMit: false, liveText: "", korrektur: null });
    });

    it("shows the correction with its word pairs, and a phantom puts the prefix back", async () => {
        const { z, w } = aufbau({ antworten: ["wie spät is es", "♪ ♪"], korrektur: "wie spät ist es" });
        z.mikrofonKlick();
        await vi.advanceTimersByTimeAsync(0);
        await sprechen(w, 500);
        await vi.advanceTimersByTimeAsync(1700);
        expect(w.feld).toBe("wie spät ist es");
        expect(z.lesen().korrektur).toEqual({ getippt: "wie spät is es", korrigiert: "wie spät ist es", paare: [{ alt: "wie spät is es", neu: "wie spät ist es" }] });

        w.feld = "getippt";
        z.mikrofonKlick();
        await vi.advanceTimersByTimeAsync(0);
        w.feld = "getippt etwas live";
        await sprechen(w, 500);
        await vi.advanceTimersByTimeAsync(1700);
        expect(w.feld).toBe("getippt");
    });

    it("cancels after 15 s of silence without transcribing", async () => {
        const { z, w } = aufbau();
        z.mikrofonKlick();
        await vi.advanceTimersByTimeAsync(14900);
        expect(w.recorder[0]!.r.ende).toBe("");
        await vi.advanceTimersByTimeAsync(200);
        expect(w.recorder[0]!.r.ende).toBe("cancel");
        expect(w.transkripte).toEqual([]);
        expect(z.lesen()).toMatchObject({ aufnahme: false, schreibtMit: false });
        expect(w.feld).toBe("");
        expect(w.gesprochen).toBe(0);
    });

    it("never lets a late snapshot overwrite the final text", async () => {
        const spaet = aufschub<string>();
        const { z, w } = aufbau({ live: [spaet], antworten: ["endgültiger Text"] });
        z.mikrofonKlick();
        await vi.advanceTimersByTimeAsync(0);
        await sprechen(w, 1300);
        await vi.advanceTimersByTimeAsync(1700);
        expect(w.feld).toBe("endgültiger Text");
        spaet.erfuellen("veralteter Zwischenstand");
        await vi.advanceTimersByTimeAsync(0);
        expect(w.feld).toBe("endgültiger Text");
        expect(z.lesen().liveText).toBe("");
    });

    it("shows a recognition failure and a refused microphone as their texts", async () => {
        const kaputt = aufschub<string>();
        const { z, w } = aufbau({ antworten: [kaputt] });
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        z.mikrofonKlick();
        await vi.advanceTimersByTimeAsync(0);
        await sprechen(w, 300);
        await vi.advanceTimersByTimeAsync(1700);
        kaputt.ablehnen("Noch kein Spracherkennungs-Modell geladen.");
        await vi.advanceTimersByTimeAsync(0);
        expect(z.lesen().fehler).toEqual({ key: "mic.erkennung", werte: { fehler: "Noch kein Spracherkennungs-Modell geladen." } });
        expect(z.lesen().schreibtMit).toBe(false);

        const { z: z2 } = aufbau();
        Object.assign(z2, { u: { ...(z2 as unknown as { u: ZuhoerUmgebung }).u, startRecorder: () => Promise.reject(Object.assign(new Error(""), { name: "NotAllowedError" })) } });
        z2.gespraechKlick();
        await vi.advanceTimersByTimeAsync(0);
        expect(z2.lesen()).toMatchObject({ fehler: { key: "mic.verweigert" }, gespraech: false, aufnahme: false });
        expect(fehler).toHaveBeenCalledWith("Mikrofon nicht verfügbar:", expect.anything());
        fehler.mockRestore();
    });
});

describe("conversation mode", () => {
    it("sends what it heard, waits for the answer and its reading, then listens again", async () => {
        const { z, w } = aufbau({ antworten: ["Erzähl mir was"] });
        w.feld = "";
        z.gespraechKlick();
        await vi.advanceTimersByTimeAsync(0);
        expect(z.lesen()).toMatchObject({ gespraech: true, aufnahme: true });
        await sprechen(w, 400);
        expect(z.lesen().gehoert).toBe(true);
        await vi.advanceTimersByTimeAsync(1700);
        expect(w.gesendet).toEqual(["Erzähl mir was"]);
        expect(w.feld).toBe("");
        w.vorlesen = true;
        w.sendeEnde[0]!.erfuellen();
        await vi.advanceTimersByTimeAsync(2000);
        expect(w.recorder).toHaveLength(1);
        w.vorlesen = false;
        await vi.advanceTimersByTimeAsync(500);
        expect(w.recorder).toHaveLength(2);
        expect(z.lesen()).toMatchObject({ gespraech: true, aufnahme: true });
        // 15 s of silence end the mode.
        await vi.advanceTimersByTimeAsync(15100);
        expect(w.recorder[1]!.r.ende).toBe("cancel");
        expect(z.lesen().gespraech).toBe(false);
    });

    it.each([
        { name: "[Musik] sends nothing and leaves the mode idle", antwort: "[Musik]", belegt: false, feld: "" },
        { name: "a transcript while the figure speaks only fills the field", antwort: "Noch eine Frage", belegt: true, feld: "Noch eine Frage" },
    ])("$name", async ({ antwort, belegt, feld }) => {
        const { z, w } = aufbau({ antworten: [antwort], belegt });
        z.gespraechKlick();
        await vi.advanceTimersByTimeAsync(0);
        await sprechen(w, 400);
        await vi.advanceTimersByTimeAsync(1700);
        w.belegt = false;
        await vi.advanceTimersByTimeAsync(3000);
        expect(w.gesendet).toEqual([]);
        expect(w.feld).toBe(feld);
        expect(w.recorder).toHaveLength(1);
        expect(z.lesen()).toMatchObject({ gespraech: true, aufnahme: false });
        z.gespraechKlick();
        expect(z.lesen().gespraech).toBe(false);
    });

    it("remembers a correction, and typing or the button end the mode and cancel the recorder", async () => {
        const { z, w } = aufbau({ antworten: ["wie is das"], korrektur: "wie ist das" });
        z.gespraechKlick();
        await vi.advanceTimersByTimeAsync(0);
        await sprechen(w, 400);
        await vi.advanceTimersByTimeAsync(1700);
        expect(w.gesendet).toEqual(["wie ist das"]);
        expect(z.lesen().gespraechsKorrektur).toEqual({ korrigiert: "wie ist das", getippt: "wie is das" });
        w.sendeEnde[0]!.erfuellen();
        await vi.advanceTimersByTimeAsync(600);
        expect(z.lesen().aufnahme).toBe(true);
        z.gespraechBeenden();
        expect(w.recorder[1]!.r.ende).toBe("cancel");
        expect(z.lesen()).toMatchObject({ gespraech: false, aufnahme: false });

        // Ended while the microphone was still opening: the late recorder is cancelled at once.
        z.gespraechKlick();
        z.gespraechBeenden();
        await vi.advanceTimersByTimeAsync(0);
        expect(w.recorder[2]!.r.ende).toBe("cancel");
        expect(z.lesen()).toMatchObject({ gespraech: false, aufnahme: false });
    });
});
