import { beforeEach, describe, expect, it, vi } from "vitest";
import type { OrbitNode } from "../../store/types";
import { layoutArchipelago } from "../archipel/layout";
import type { Hit } from "../suche/treffer";
import { enterWirkung, gruppeSchritt, trefferGruppen, zeitreiseText } from "./kartenSuche";
import { neueNotiz, platzierungsId } from "./neueNotiz";
import { useAppStore } from "../../store/appStore";
import { galerieAktion, galerieAnwenden, profilTexte } from "./onboardingGalerie";

const persona = vi.hoisted(() => ({
    applyPersona: vi.fn(async () => ({})),
    charPropsLesen: vi.fn(async () => ({ nova: { tone: "kritisch", sliders: { energie: 1 }, imageStyle: "comic" } })),
}));
vi.mock("../chat/persona", async (original) => ({ ...(await original<typeof import("../chat/persona")>()), ...persona }));
import { panelLage } from "./panelLage";
import { sichtbarIn } from "./steuerung";

const k = (id: string, parentId: string | null, position = 0): OrbitNode => ({ id, parentId, label: `L-${id}`, type: "branch", position, conversationId: null });
const hit = (nodeId: string | null, where = "w", kind: Hit["kind"] = "note"): Hit => ({ key: `n-${Math.random()}`, kind, nodeId, where, snippet: "", wort: "garten" });

describe("search groups", () => {
    // A chain down to level 5 (roots are level 0) and a parent with seventeen children, laid out by the real
    // archipelago.
    const knoten = [
        k("e0", null),
        k("e1", "e0"),
        k("e2", "e1"),
        k("e3", "e2"),
        k("e4", "e3"),
        k("e5", "e4"),
        k("p", null, 1),
        ...Array.from({ length: 17 }, (_, i) => k(`c${i + 1}`, "p", i)),
    ];
    const aufKarte = new Set(layoutArchipelago(knoten, new Map()).plaetze.map((p) => p.knoten.id));
    const eltern = new Map(knoten.map((n) => [n.id, n.parentId]));
    const sichtbar = (id: string) => sichtbarIn(id, (x) => aufKarte.has(x), (x) => eltern.get(x));
    const label = (id: string) => `L-${id}`;

    it("lists a level-5 hit and a 17th child under the nearest island, counted with the island's own hits", () => {
        expect(aufKarte.has("e5")).toBe(false);
        expect(aufKarte.has("c17")).toBe(false);
        const gruppen = trefferGruppen(
            [hit("e5", "e1 › e2 › e3 › e4 › e5", "chat"), hit("c17", "p › c17"), hit("e4", "e4-selbst", "area"), hit("p", "p"), hit(null), hit("fremd")],
            sichtbar,
            label,
        );
        expect(gruppen).toEqual([
            { id: "e4", label: "L-e4", wo: "e1 › e2 › e3 › e4 › e5", kind: "chat", anzahl: 2 },
            { id: "p", label: "L-p", wo: "p › c17", kind: "note", anzahl: 2 },
        ]);
    });

    it.each([
        { name: "down from none starts at the first", aktiv: null, n: 3, r: 1, ist: 0 },
        { name: "up from none starts at the last", aktiv: null, n: 3, r: -1, ist: 2 },
        { name: "down wraps", aktiv: 2, n: 3, r: 1, ist: 0 },
        { name: "up wraps", aktiv: 0, n: 3, r: -1, ist: 2 },
        { name: "no groups, no step", aktiv: null, n: 0, r: 1, ist: null },
    ] as const)("arrow keys: $name", ({ aktiv, n, r, ist }) => expect(gruppeSchritt(aktiv, n, r)).toBe(ist));

    it.each([
        { name: "team play walks there", spielt: true, offeneInsel: null, gezeigt: "a", ist: "fuehren" },
        { name: "the open island is flown to anew", spielt: false, offeneInsel: "a", gezeigt: "a", ist: "neuAnfliegen" },
        { name: "from another open island it flies there", spielt: false, offeneInsel: "b", gezeigt: null, ist: "neuAnfliegen" },
        { name: "the first Enter points", spielt: false, offeneInsel: null, gezeigt: "b", ist: "zeigen" },
        { name: "the second Enter visits", spielt: false, offeneInsel: null, gezeigt: "a", ist: "besuchen" },
    ])("Enter: $name", ({ ist, ...o }) => expect(enterWirkung({ ...o, aktiv: "a" })).toBe(ist));
});

describe("island panel geometry", () => {
    const leinwand = { links: 200, oben: 120, rechts: 560, unten: 400 };
    it.each([
        { name: "wide: beside the canvas", w: 1400, h: 900, r: leinwand, ist: { links: 580, oben: 112, breite: 780, hoehe: 560 } },
        { name: "wide: no room on the right keeps 340", w: 1400, h: 900, r: { ...leinwand, rechts: 1300 }, ist: { links: 1060, oben: 112, breite: 326, hoehe: 560 } },
        { name: "wide: a high canvas starts at 54", w: 1400, h: 500, r: { ...leinwand, oben: 10 }, ist: { links: 580, oben: 54, breite: 780, hoehe: 362 } },
        { name: "narrow: lower half, full width", w: 700, h: 800, r: leinwand, ist: { links: 8, oben: 400, breite: 684, hoehe: 326 } },
        { name: "narrow and low: at least 180 high", w: 700, h: 300, r: leinwand, ist: { links: 8, oben: 150, breite: 684, hoehe: 180 } },
    ])("$name", ({ w, h, r, ist }) => expect(panelLage(r, w, h)).toEqual(ist));

    it("never lets the panel cover the canvas in a wide window", () => {
        for (const w of [720, 1000, 1400, 1920]) {
            const r = { links: w * 0.2, oben: 100, rechts: w * 0.45, unten: 400 };
            expect(panelLage(r, w, 900).links).toBeGreaterThanOrEqual(r.rechts);
        }
    });
});

describe("new note", () => {
    const z = (...werte: number[]) => {
        let i = 0;
        return () => werte[i++ % werte.length]!;
    };
    it.each([
        { name: "the first sits around (120, 90)", vorher: [], x: 20, y: 20, zz: 1 },
        { name: "one note: its centre, shifted 24", vorher: [{ x: 0, y: 0, w: 200, h: 140, z: 4 }], x: 24, y: 24, zz: 5 },
        {
            name: "three notes: their mean centre, shifted 72, above the highest",
            vorher: [
                { x: 0, y: 0, w: 200, h: 140, z: 1 },
                { x: 100, y: 50, w: 200, h: 140, z: 9 },
                { x: 51, y: 1, w: 200, h: 140, z: 3 },
            ],
            x: 122,
            y: 89,
            zz: 10,
        },
        { name: "the fifth starts the shift over", vorher: Array.from({ length: 4 }, () => ({ x: 10, y: 10, w: 100, h: 100, z: 2 })), x: -40, y: -10, zz: 3 },
    ])("$name", ({ vorher, x, y, zz }) => {
        const n = neueNotiz(vorher, "Hallo", "n-a", 1_700_000_000_000, z(0.5));
        expect({ x: n.x, y: n.y, z: n.z, w: n.w, h: n.h, color: n.color, nodeId: n.nodeId, text: n.text }).toEqual({ x, y, z: zz, w: 200, h: 140, color: "yellow", nodeId: "n-a", text: "Hallo" });
    });

    it("names its placement pl-{ms}-{six base-36 characters}, even when the random number is short", () => {
        expect(platzierungsId(1_700_000_000_123, z(0, 0.999, 0.5))).toBe("pl-1700000000123-0zi0zi");
        expect(neueNotiz([], "x", "n", 5).placementId).toMatch(/^pl-5-[0-9a-z]{6}$/);
    });
});

describe("map screen texts", () => {
    it.each([
        { tage: 0, ist: "⏳ Zeitreise" },
        { tage: 1, ist: "⏳ Zeitreise (−1 T)" },
        { tage: 37, ist: "⏳ Zeitreise (−37 T)" },
    ])("time travel after $tage days reads $ist", ({ tage, ist }) => expect(zeitreiseText(tage)).toBe(ist));

    it("profile lines show dashes for what is missing", () => {
        expect(profilTexte({ name: "", age: "", situation: [], interests: [], support: [], workstyle: [] })).toEqual(["—", "—", "—", "— · —"]);
        expect(profilTexte({ name: "Ada", age: "36", situation: ["Studium", "Job"], interests: ["Musik"], support: ["Lernen"], workstyle: ["ruhig"] })).toEqual([
            "Ada, 36",
            "Studium, Job",
            "Musik",
            "Lernen · ruhig",
        ]);
    });

    it.each([
        { aktion: "figur:nova", ist: { figur: "nova" } },
        { aktion: "ton:kreativ", ist: { aenderung: { tone: "kreativ" } } },
        { aktion: "stil:comic", ist: { aenderung: { imageStyle: "comic" } } },
        { aktion: "regler:energie:4", ist: { aenderung: { slider: "energie", wert: 4 } } },
        { aktion: "regler:energie:x", ist: null },
        { aktion: "ton:", ist: null },
        { aktion: "tanz:wild", ist: null },
    ])("monitor action $aktion", ({ aktion, ist }) => expect(galerieAktion(aktion)).toEqual(ist));
});

describe("gallery monitor actions", () => {
    beforeEach(() => {
        persona.applyPersona.mockClear();
        useAppStore.setState({ companion: "nova" });
    });

    it.each([
        { aktion: "ton:kreativ", props: { tone: "kreativ", imageStyle: "comic" }, regler: 1 },
        { aktion: "stil:aquarell", props: { tone: "kritisch", imageStyle: "aquarell" }, regler: 1 },
        { aktion: "regler:energie:4", props: { tone: "kritisch", imageStyle: "comic" }, regler: 4 },
    ])("$aktion rebuilds the current figure's persona with the change", async ({ aktion, props, regler }) => {
        expect(await galerieAnwenden(aktion)).toBe(true);
        expect(persona.applyPersona).toHaveBeenCalledTimes(1);
        const [figur, optionen] = persona.applyPersona.mock.calls[0] as unknown as [string, { props: { tone: string; imageStyle: string; sliders: Record<string, number> } }];
        expect(figur).toBe("nova");
        expect(optionen.props).toMatchObject(props);
        expect(optionen.props.sliders.energie).toBe(regler);
    });

    it("makes a figure the companion, and ignores an unknown action", async () => {
        expect(await galerieAnwenden("figur:lui")).toBe(true);
        expect(persona.applyPersona).toHaveBeenCalledWith("lui");
        expect(await galerieAnwenden("tanz:wild")).toBe(false);
        expect(persona.applyPersona).toHaveBeenCalledTimes(1);
    });
});
