import { beforeEach, describe, expect, it } from "vitest";
import { LaborKlang, REZEPTE } from "./klang";

/** An audio context that records what is made and scheduled. */
function aufnahme() {
    const log: string[] = [];
    const param = (name: string, wert = 0) => ({
        value: wert,
        setValueAtTime: (v: number, t: number) => log.push(`${name}=${v}@${t}`),
        exponentialRampToValueAtTime: (v: number, t: number) => log.push(`${name}~>${v}@${t}`),
        setTargetAtTime: (v: number, t: number, k: number) => log.push(`${name}->${v}@${t}/${k}`),
    });
    let n = 0;
    const ctx = {
        currentTime: 10,
        sampleRate: 8000,
        state: "running",
        destination: {},
        resume: () => Promise.resolve(),
        close: () => Promise.resolve(),
        createGain: () => ({ gain: param(`gain${++n}`), connect: () => undefined }),
        createOscillator: () => {
            const o = {
                type: "",
                frequency: param("f"),
                connect: () => undefined,
                start: (t: number) => log.push(`osc ${o.type} start@${t}`),
                stop: (t: number) => log.push(`osc stop@${t}`),
            };
            return o;
        },
        createBuffer: (_k: number, laenge: number) => ({ laenge, getChannelData: () => new Float32Array(laenge) }),
        createBufferSource: () => ({ buffer: null as unknown, loop: false, connect: () => undefined, start: () => log.push("noise start"), stop: () => undefined }),
        createBiquadFilter: () => ({ type: "", frequency: param("cutoff"), connect: () => undefined }),
    };
    return { ctx, log };
}

let speicher: Map<string, string>;
beforeEach(() => {
    speicher = new Map();
    (globalThis as { localStorage?: unknown }).localStorage = {
        getItem: (k: string) => speicher.get(k) ?? null,
        setItem: (k: string, v: string) => void speicher.set(k, v),
        removeItem: (k: string) => void speicher.delete(k),
    };
});

describe("LaborKlang", () => {
    it.each(Object.keys(REZEPTE) as (keyof typeof REZEPTE)[])("plays %s with its types, frequencies, glides, durations, levels and offsets", (name) => {
        const { ctx, log } = aufnahme();
        const k = new LaborKlang(() => ctx as unknown as AudioContext);
        k.wecken();
        log.length = 0;
        k.spiele(name);
        const erwartet = REZEPTE[name].flatMap((t) => {
            const t0 = 10 + t.versatz;
            return [
                `f=${t.von}@${t0}`,
                ...(t.nach !== undefined ? [`f~>${t.nach}@${t0 + t.dauer}`] : []),
                expect.stringMatching(new RegExp(`^gain\\d+=${t.pegel}@${t0}$`)),
                expect.stringMatching(new RegExp(`^gain\\d+~>0\\.0001@${t0 + t.dauer}$`)),
                `osc ${t.typ} start@${t0}`,
                `osc stop@${t0 + t.dauer + 0.02}`,
            ];
        });
        expect(log).toEqual(erwartet);
    });

    it("keeps the table of tones", () => {
        expect(REZEPTE.klack).toEqual([
            { typ: "square", von: 180, nach: 70, dauer: 0.12, pegel: 0.16, versatz: 0 },
            { typ: "triangle", von: 520, nach: 260, dauer: 0.06, pegel: 0.1, versatz: 0.02 },
        ]);
        expect(REZEPTE.fanfare.map((t) => [t.von, t.versatz])).toEqual([[523, 0], [659, 0.13], [784, 0.26], [1047, 0.39]]);
        expect(REZEPTE.gong).toEqual([
            { typ: "sine", von: 196, nach: 120, dauer: 1.2, pegel: 0.22, versatz: 0 },
            { typ: "sine", von: 98, dauer: 1.4, pegel: 0.18, versatz: 0 },
        ]);
    });

    it.each([0.12, 0.5, 1.6])("moves the water noise towards its targets for strength %s", (s) => {
        const { ctx, log } = aufnahme();
        const k = new LaborKlang(() => ctx as unknown as AudioContext);
        k.wecken();
        k.wasser(s);
        expect(log).toContain("noise start");
        expect(log).toContainEqual(expect.stringMatching(new RegExp(`^gain\\d+->${0.05 * s}@10/0.2$`)));
        expect(log).toContain(`cutoff->${500 + 900 * s}@10/0.3`);
    });

    it("mutes through the stored switch and makes nothing before the first touch", () => {
        const { ctx, log } = aufnahme();
        const k = new LaborKlang(() => ctx as unknown as AudioContext);
        k.spiele("ding");
        expect(log).toEqual([]);
        speicher.set("quonda.walle.ton", "0");
        const still = new LaborKlang(() => ctx as unknown as AudioContext);
        expect(still.an).toBe(false);
        still.wecken();
        still.spiele("ding");
        expect(log.filter((z) => z.startsWith("osc"))).toEqual([]);
        still.schalten(true);
        expect(speicher.get("quonda.walle.ton")).toBe("1");
        still.spiele("zap");
        expect(log.filter((z) => z.startsWith("osc"))).toHaveLength(2);
    });
});
