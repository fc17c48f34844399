import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Sprechen } from "../spielwiese/vertrag";
import { lehrlingBaum, omniBaum, zuhoerenSzene, type Baum } from "./baeume";
import { denkPause, GespraechKern, STILLE_ZEILE, type GespraechOptionen } from "./gespraech";
import { startSekunde } from "./video";

const speicher = new Map<string, string>();
beforeEach(() => {
    speicher.clear();
    vi.stubGlobal("localStorage", {
        getItem: (k: string) => speicher.get(k) ?? null,
        setItem: (k: string, v: string) => void speicher.set(k, v),
        removeItem: (k: string) => void speicher.delete(k),
    });
    vi.useFakeTimers();
});
afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

const uhr = { setTimeout: (f: () => void, ms: number) => setTimeout(f, ms) as unknown as number, clearTimeout: (id: number) => clearTimeout(id) };

function kern(extra: Partial<GespraechOptionen> = {}) {
    const zeilen: [string, string][] = [];
    const zu = vi.fn();
    const k = new GespraechKern({ ich: "omni", schliessen: zu, beiZeile: (s, t) => zeilen.push([s, t]), uhr, ...extra });
    return { k, zeilen, zu };
}

/** A speech that finishes when told. */
function sprecher() {
    const laufend: { text: string; fertig: () => void; gestoppt: boolean }[] = [];
    const sprich = vi.fn((_: string, text: string): Sprechen => {
        let fertig: () => void = () => undefined;
        const p = new Promise<void>((ok) => (fertig = ok));
        const e = { text, fertig, gestoppt: false };
        laufend.push(e);
        return { fertig: p, stopp: () => ((e.gestoppt = true), fertig()) };
    });
    return { sprich, laufend };
}

describe("the conversation trees", () => {
    const kanten = (b: Baum) => Object.fromEntries(Object.entries(b).map(([id, k]) => [id, k.opt.map((o) => o[1])]));
    it("hold exactly the given nodes and edges, with the given start and end lines", () => {
        expect(kanten(lehrlingBaum)).toEqual({
            start: ["hier", "wer", "hallo"], hallo: ["hier", "wer", "tschuess"], hier: ["fragen", "nichtda", "anstrengend"], wer: ["agent", "zora", "fliegen"],
            agent: ["beruhigend", "fehler", "start"], fragen: ["besen", "stoppen", "start"], nichtda: ["beruhigend", "fehler", "start"], anstrengend: ["denken", "start"],
            beruhigend: ["tschuess", "besen", "start"], fehler: ["weise", "start"], weise: ["besen", "tschuess"], besen: ["zora", "stoppen", "tschuess"],
            stoppen: ["kunst", "start"], kunst: ["tschuess", "start"], zora: ["stoppen", "mag", "start"], mag: ["tschuess", "start"], fliegen: ["zeigen", "start"],
            zeigen: ["tschuess", "start"], denken: ["tschuess", "start"], tschuess: [],
        });
        expect(kanten(omniBaum)).toEqual({
            start: ["eier", "fliegen", "hof"], eier: ["horn", "gefaellt", "start"], horn: ["zeigen", "start"], gefaellt: ["beruf", "start"], beruf: ["tschuess", "start"],
            fliegen: ["fluegel", "plan", "start"], fluegel: ["tschuess", "start"], plan: ["tschuess", "start"], zeigen: ["tschuess", "start"], hof: ["zora", "labor", "start"],
            zora: ["salto", "ideen", "start"], salto: ["tschuess", "start"], ideen: ["tschuess", "start"], labor: ["singen", "start"], singen: ["tschuess"], tschuess: [],
        });
        expect(lehrlingBaum.start!.von).toBe("Oh, Ziru! Komm herein – aber tritt nicht in die Pfütze. Zora war wieder am Werk.");
        expect(lehrlingBaum.start!.opt.map((o) => o[0])).toEqual(["Was machst du hier im Haus?", "Wer bist du eigentlich?", "Ich wollte nur Hallo sagen."]);
        expect(lehrlingBaum.tschuess!.von).toBe("Bis bald, Ziru! Und sag Dud, er soll meine Eimer in Ruhe lassen.");
        expect(omniBaum.start!.von).toBe("Muh! Äh – hallo, Ruzevozodezira! Hast du auch Hunger? Ich habe immer Hunger. Und Eier.");
        expect(omniBaum.start!.opt.map((o) => o[0])).toEqual(["Hallo Ziru! Wie geht das mit der Wolle und den Eiern?", "Wie ist es, fliegen zu können?", "Wie geht es dem Hof?"]);
        expect(omniBaum.tschuess!.von).toBe("Tschüss, Ruzevozodezira! Pass auf die Pfützen auf – und komm bald wieder. Ich habe noch viele Fragen zum Fliegen.");
        expect(zuhoerenSzene).toHaveLength(12);
        expect(zuhoerenSzene.map((z) => z[0])).toEqual(Array.from({ length: 12 }, (_, i) => (i % 2 ? "omni" : "lehrling")));
        expect(zuhoerenSzene[0]![1]).toBe("Guten Morgen, Ziru. Hast du Zora gesehen? Er wollte nur kurz Wasser holen.");
        expect(zuhoerenSzene[1]![1]).toBe("Muh! Der ist schon dreimal an mir vorbeigerannt. Mit einem Eimer. Und einem Grinsen.");
    });
});

describe("a talk", () => {
    it("shows the partner's line after its pause, then the answers; 1 … 3 choose existing answers only", () => {
        const { k, zeilen } = kern();
        expect(k.blasen.at(-1)).toMatchObject({ text: "…", denkt: true });
        const start = lehrlingBaum.start!.von;
        vi.advanceTimersByTime(denkPause(start) - 1);
        expect(k.antworten).toHaveLength(0);
        vi.advanceTimersByTime(1);
        expect(denkPause(start)).toBe(Math.min(1100, 350 + 7 * start.length));
        expect(k.blasen.at(-1)!.text).toBe(start);
        expect(zeilen).toEqual([["lehrling", start]]);
        expect(k.taste("4")).toBe(false);
        expect(k.blasen).toHaveLength(1);
        // "anstrengend" has two answers: 3 does nothing there.
        k.taste("1");
        vi.advanceTimersByTime(1100);
        expect(k.aktuell).toBe("hier");
        k.taste("3");
        vi.advanceTimersByTime(1100);
        expect(k.aktuell).toBe("anstrengend");
        const vorher = k.blasen.length;
        k.taste("3");
        expect(k.blasen).toHaveLength(vorher);
        expect(k.zeilen.map((z) => z.von)).toEqual(["sie", "ich", "sie", "ich", "sie"]);
    });

    it("ends with only the farewell and closes once", () => {
        const { k, zu } = kern();
        vi.advanceTimersByTime(1100);
        k.waehle(2);
        vi.advanceTimersByTime(1100);
        k.waehle(2);
        vi.advanceTimersByTime(1100);
        expect(k.aktuell).toBe("tschuess");
        expect(k.amEnde).toBe(true);
        expect(k.waehle(0)).toBe(false);
        k.taste("Escape");
        k.schliesse();
        expect(zu).toHaveBeenCalledTimes(1);
    });

    it("answers own words through frage with the last eight entries, drops a late answer and falls back quietly", async () => {
        let antworte: (a: string | null) => void = () => undefined;
        const frage = vi.fn((_v: readonly unknown[], _t: string) => new Promise<string | null>((ok) => (antworte = ok)));
        const { k, zeilen } = kern({ frage });
        vi.advanceTimersByTime(1100);
        for (let i = 0; i < 4; i++) {
            k.waehle(0);
            vi.advanceTimersByTime(1100);
        }
        expect(k.zeilen.length).toBeGreaterThan(8);
        expect(k.eigeneWorte("  Magst du Kekse?  ")).toBe(true);
        expect(frage.mock.calls[0]![0]).toEqual(k.zeilen.slice(-9, -1));
        expect(frage.mock.calls[0]![1]).toBe("Magst du Kekse?");
        expect(k.eigeneWorte("Noch was")).toBe(false);
        antworte("  Immer!  ");
        await Promise.resolve();
        expect(k.blasen.at(-1)!.text).toBe("Immer!");
        expect(zeilen.at(-1)).toEqual(["lehrling", "Immer!"]);
        expect(k.antworten.length).toBeGreaterThan(0);
        // Nothing from the model: the quiet line, not recorded.
        k.eigeneWorte("Und jetzt?");
        antworte(null);
        await Promise.resolve();
        expect(k.blasen.at(-1)).toMatchObject({ text: STILLE_ZEILE, leise: true });
        expect(zeilen.at(-1)).toEqual(["omni", "Und jetzt?"]);
        // Closed while the model answers: dropped.
        k.eigeneWorte("Letzte Frage");
        const n = k.blasen.length;
        k.schliesse();
        antworte("Zu spät");
        await Promise.resolve();
        expect(k.blasen).toHaveLength(n);
        expect(zeilen.some((z) => z[1] === "Zu spät")).toBe(false);
    });

    it("without frage and with sound off has no field and speaks nothing", () => {
        const { sprich } = sprecher();
        const { k } = kern({ sprich });
        expect(k.mitFeld).toBe(false);
        expect(k.ton).toBe(false);
        vi.advanceTimersByTime(1100);
        k.waehle(0);
        vi.advanceTimersByTime(1100);
        expect(sprich).not.toHaveBeenCalled();
    });

    it("speaks lines one after the other; sound off stops the line and skips the queue", async () => {
        speicher.set("quonda.gespraech.ton", "1");
        const { sprich, laufend } = sprecher();
        const { k } = kern({ sprich });
        expect(k.ton).toBe(true);
        vi.advanceTimersByTime(1100);
        k.waehle(0);
        vi.advanceTimersByTime(1100);
        // Start line speaking; my answer and the next line wait.
        expect(laufend.map((l) => l.text)).toEqual([lehrlingBaum.start!.von]);
        laufend[0]!.fertig();
        await vi.advanceTimersByTimeAsync(0);
        expect(laufend).toHaveLength(2);
        k.setzeTon(false);
        expect(laufend[1]!.gestoppt).toBe(true);
        expect(speicher.get("quonda.gespraech.ton")).toBe("0");
        await vi.advanceTimersByTimeAsync(0);
        expect(laufend).toHaveLength(2);
    });

    it("plays the scene mid-tree and starts again at start", () => {
        const { k, zeilen } = kern();
        vi.advanceTimersByTime(1100);
        k.waehle(1);
        vi.advanceTimersByTime(1100);
        expect(k.aktuell).toBe("wer");
        k.zuhoeren();
        expect(k.antworten).toHaveLength(0);
        expect(k.waehle(0)).toBe(false);
        for (const [, text] of zuhoerenSzene) vi.advanceTimersByTime(600 + 1700 + 22 * text.length);
        expect(zeilen.slice(-12).map((z) => z[1])).toEqual([...zuhoerenSzene.map((z) => z[1])]);
        vi.advanceTimersByTime(1100);
        expect(k.aktuell).toBe("start");
        expect(k.antworten.map((a) => a[1])).toEqual(["hier", "wer", "hallo"]);
    });
});

describe("the video player", () => {
    it("clamps the start second to the length − 0.5", () => {
        expect(startSekunde(12, 60)).toBe(12);
        expect(startSekunde(70, 60)).toBe(59.5);
        expect(startSekunde(-3, 60)).toBe(0);
    });
});
