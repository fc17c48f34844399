import { describe, expect, it } from "vitest";
import { BILD_BEWEGUNGEN, frameMs, frameUrl, motion, motion3d, motionForPose, playfulMotion, zweistellig } from "./bewegungen";

describe("frameMs", () => {
    const tanzen = motion("quonda", "tanzen")!;
    const idee = motion("quonda", "idee")!;
    it.each([
        { name: "200 px tanzen interpolates", b: tanzen, n: 1, h: 200, ms: 130 + (104 / 264) * 60 },
        { name: "below 96 px clamps to msKlein", b: tanzen, n: 1, h: 40, ms: 130 },
        { name: "above 360 px clamps to msGross", b: tanzen, n: 1, h: 900, ms: 190 },
        { name: "halten stretches its frame", b: idee, n: 3, h: 360, ms: 620 * 1.6 },
        { name: "other frames keep factor 1", b: idee, n: 2, h: 96, ms: 420 },
    ])("$name", ({ b, n, h, ms }) => expect(frameMs(b, n, h)).toBeCloseTo(ms, 6));
});

describe("frameUrl", () => {
    it("hinsetzen plays the frames of aufstehen from 6 down to 1", () => {
        const urls = [1, 2, 3, 4, 5, 6].map((n) => frameUrl("quonda", "hinsetzen", n));
        expect(urls).toEqual([6, 5, 4, 3, 2, 1].map((n) => `/assets/anim/quonda/aufstehen/0${n}.webp`));
    });
    it("sitzen shows the first frame of aufstehen; landen is abflug backwards", () => {
        expect(frameUrl("quonda", "sitzen", 1)).toBe("/assets/anim/quonda/aufstehen/01.webp");
        expect(frameUrl("nova", "landen", 1)).toBe("/assets/anim/nova/abflug/03.webp");
        expect(frameUrl("quonda", "tanzen", 8)).toBe("/assets/anim/quonda/tanzen/08.webp");
    });
});

describe("motion tables", () => {
    it.each([
        { name: "quonda drinks", figur: "quonda", m: "trinken", da: true },
        { name: "nova does not drink", figur: "nova", m: "trinken", da: false },
        { name: "lui does not drink", figur: "lui", m: "trinken", da: false },
        { name: "3D figures have no frame motions", figur: "omni", m: "ruhe", da: false },
        { name: "unknown figures have none", figur: "eigen-1", m: "ruhe", da: false },
        { name: "inherited object keys are no motions", figur: "quonda", m: "toString", da: false },
    ])("$name", ({ figur, m, da }) => expect(motion(figur, m) !== null).toBe(da));

    it("atmen is taller for nova, pico and dera only", () => {
        expect(["nova", "pico", "dera", "lui", "quonda"].map((f) => motion(f, "atmen")!.ueberhoehe)).toEqual([
            1.094, 1.148, 1.038, undefined, undefined,
        ]);
    });

    it("every frame a table plays is drawn, and a motion's own folder holds no frame beyond its count", () => {
        // The drawn frames, as the build ships them (web/generated is the web build's public folder).
        const gezeichnet = new Set(Object.keys(import.meta.glob("../../../generated/assets/anim/**/*.webp")).map((k) => k.slice("../../../generated".length)));
        const da = (url: string) => gezeichnet.has(url);
        expect(gezeichnet.size).toBeGreaterThan(600);
        const fehlt: string[] = [];
        for (const [figur, tabelle] of Object.entries(BILD_BEWEGUNGEN))
            for (const [name, b] of Object.entries(tabelle)) {
                for (let n = 1; n <= b.bilder; n++) if (!da(frameUrl(figur, name, n))) fehlt.push(frameUrl(figur, name, n));
                if (!b.ordner && da(`/assets/anim/${figur}/${name}/${zweistellig(b.bilder + 1)}.webp`)) fehlt.push(`${figur}/${name}: more frames than ${b.bilder}`);
            }
        expect(fehlt).toEqual([]);
    });

    it("3D motions loop or last their seconds, for 3D figures only", () => {
        expect([motion3d("zora", "ruhe"), motion3d("omni", "atmen"), motion3d("quonda", "atmen")]).toEqual([true, 9, null]);
    });
});

describe("motionForPose", () => {
    it.each([
        { name: "a motion name stays", figur: "quonda", p: "idee", m: "idee" },
        { name: "sitzt maps to sitzen", figur: "quonda", p: "sitzt", m: "sitzen" },
        { name: "steht maps to ruhe", figur: "lui", p: "steht", m: "ruhe" },
        { name: "laeuft maps to gehen", figur: "quonda", p: "laeuft", m: "gehen" },
        { name: "winkt has no motion", figur: "quonda", p: "winkt", m: null },
        { name: "a 3D figure has no frame motion", figur: "zora", p: "tanzt", m: null },
    ])("$name", ({ figur, p, m }) => expect(motionForPose(figur, p)).toBe(m));
});

it("playfulMotion alternates zappeln and tanzen and gives nothing without them", () => {
    const a = [playfulMotion("quonda"), playfulMotion("zora"), playfulMotion("quonda")];
    expect(new Set(a)).toEqual(new Set(["zappeln", "tanzen"]));
    expect(a[0]).not.toBe(a[1]);
    expect(playfulMotion("eigen-1")).toBeNull();
});
