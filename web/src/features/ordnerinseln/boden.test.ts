import * as THREE from "three";
import { describe, expect, it } from "vitest";
import { bewege, FIGUR_RADIUS, FORMEN, neuerKoerper, type FigurName, type Wunsch } from "../inselkarte/team/bewegung";
import type { KartenFigur } from "../inselkarte/team/KartenFigur";
import { KartenTeam } from "../inselkarte/team/KartenTeam";
import { inselZiel, ordnerGelaende, ordnerStartplaetze } from "./boden";
import type { OrdnerBoden } from "./team";

// The root (radius 2.95 × 3.6, lawn 0.12 × 3.6) with one dome at its centre, a light path from its rim to the
// island "Urlaub" (lawn 2.12), and the island "Filme" on its own.
const R = 2.95 * 3.6;
const BODEN: OrdnerBoden = {
    scheiben: [
        { name: "Reiseordner", x: 0, y: 0.432, z: 0, radius: R },
        { name: "Urlaub", x: 30, y: 2.12, z: 0, radius: 2.95 },
        { name: "Filme", x: 0, y: 1.12, z: -30, radius: 2.95 },
    ],
    hindernisse: [{ x: 0, z: 0, radius: 3 }],
    start: { lehrling: { x: -1.4, z: R - 1.9 }, zora: { x: 1.4, z: R - 1.9 }, omni: { x: 0, z: R - 1.2 } },
    wege: { spirale: [[10, 0], [27, 0]], spiraleY: [0.08, 1.77], ringe: [], spangen: [], tiefste: 1, radius: 40 },
};

const gehen = (x: number, z: number, schnell = false): Wunsch => ({ richtung: { x, z }, schnell, steigen: 0, abstand: null });

describe("the folder world's ground", () => {
    it("answers the root's lawn, the islands' lawns as they bob, the path between and nothing beside", () => {
        const grund = ordnerGelaende(BODEN);
        const g = grund.gelaende;
        const faelle: [string, unknown, unknown][] = [
            ["root lawn at the start places", g.hoehe(1.4, R - 1.9), 0.432],
            ["beyond the root's rim", g.hoehe(-R - 0.5, 0), null],
            ["island lawn", g.hoehe(30, 1, 2.2), 2.12],
            ["beyond the island's rim", g.hoehe(30, 3.2, 2.2), null],
            ["a lawn too high to step onto", g.hoehe(0, -30, 0.4), null],
            ["the island under a point", g.insel(29, -1)?.label, "Urlaub"],
        ];
        for (const [name, ist, soll] of faelle) expect(ist, name).toEqual(soll);
        expect(g.hoehe(20, 0, 1.5)).toBeGreaterThan(1);
        grund.hoehen([0.432, 2.4, 1.12]);
        expect(g.hoehe(30, 1, 2.5)).toBe(2.4);
    });

    it("a root dome blocks the way; the light path leads onto the island", () => {
        const g = ordnerGelaende(BODEN).gelaende;
        const zurMitte = neuerKoerper(0, 0.432, R - 1.9, Math.PI);
        for (let i = 0; i < 200; i++) bewege(zurMitte, FORMEN.zora, gehen(0, -1), 0.05, { gelaende: g, flugRadius: 85 });
        expect(Math.hypot(zurMitte.x, zurMitte.z)).toBeGreaterThanOrEqual(3 + FIGUR_RADIUS - 1e-6);
        expect(zurMitte.y).toBeCloseTo(0.432, 5);

        const hinueber = neuerKoerper(R - 1, 0.432, 0, Math.PI / 2);
        for (let i = 0; i < 400; i++) bewege(hinueber, FORMEN.lehrling, gehen(1, 0, true), 0.05, { gelaende: g, flugRadius: 85 });
        expect(hinueber.x).toBeGreaterThan(27);
        expect(hinueber.y).toBeCloseTo(2.12, 5);
    });

    it.each([
        { name: "past an island's rim: back on that island", x: 33.2, y: 2.12, z: 0, heim: [30, 0.4 * 2.95, 2.12] },
        { name: "past the root's rim: home on the root", x: 0, y: 0.432, z: -R - 0.6, heim: [0, R - 1.2, 0.432] },
        { name: "far from every island: home on the root", x: 0, y: 2, z: 90, heim: [0, R - 1.2, 0.432] },
    ])("a figure that falls $name", ({ x, y, z, heim }) => {
        const g = ordnerGelaende(BODEN).gelaende;
        const k = neuerKoerper(x, y, z, 0);
        let gefallen = false;
        for (let i = 0; i < 400; i++) {
            bewege(k, FORMEN.zora, null, 0.05, { gelaende: g, flugRadius: 85 });
            if (k.y < y - 2) gefallen = true;
        }
        expect(gefallen).toBe(true);
        expect([k.x, k.z, k.y].map((v) => +v.toFixed(3))).toEqual(heim.map((v) => +v.toFixed(3)));
    });

    it("a click sends the figure onto the island's lawn on its near side, not into the centre's dome", () => {
        const g = ordnerGelaende(BODEN).gelaende;
        const faelle: [string, { x: number; z: number } | null, { x: number; z: number } | null][] = [
            ["to an island from the root", inselZiel(g, { x: 30, z: 0 }, { x: 0, z: 5 }), { x: 30 - 0.8 * 2.95 * (30 / Math.hypot(30, 5)), z: 0.8 * 2.95 * (5 / Math.hypot(30, 5)) }],
            ["to the root from an island", inselZiel(g, { x: 0, z: 0 }, { x: 30, z: 0 }), { x: 0.8 * R, z: 0 }],
            ["on the island already: stay", inselZiel(g, { x: 30, z: 0 }, { x: 31, z: 0.5 }), { x: 31, z: 0.5 }],
            ["no island there", inselZiel(g, { x: 60, z: 60 }, { x: 0, z: 5 }), null],
        ];
        for (const [name, ist, soll] of faelle) {
            if (soll === null) expect(ist, name).toBeNull();
            else expect([ist!.x, ist!.z].map((v) => +v.toFixed(6)), name).toEqual([soll.x, soll.z].map((v) => +v.toFixed(6)));
        }
    });
});

describe("the team on the folder world's ground", () => {
    /** The team with stand-ins for its three figures: only their bodies are read when they are placed. */
    function teamMitKoerpern(gelaende = ordnerGelaende(BODEN).gelaende) {
        const team = new KartenTeam({ gruppe: new THREE.Group(), gelaende, flugRadius: 85, startplaetze: ordnerStartplaetze(BODEN), plaudern: false });
        for (const name of ["lehrling", "zora", "omni"] as FigurName[]) team.figuren.set(name, { name, koerper: neuerKoerper(50, 9, 50, 2) } as unknown as KartenFigur);
        return team;
    }
    const wo = (team: KartenTeam) => Object.fromEntries([...team.figuren].map(([n, f]) => [n, [f.koerper.x, f.koerper.z, f.koerper.y, f.koerper.w]]));
    const aufDerWurzel = { lehrling: [-1.4, R - 1.9, 0.432, 0], zora: [1.4, R - 1.9, 0.432, 0], omni: [0, R - 1.2, 0.432, 0] };

    it("stands on the root's start places, all facing 0, and again on a new ground", () => {
        const team = teamMitKoerpern();
        team.aufDenPlatz();
        expect(wo(team)).toEqual(aufDerWurzel);
        // Another folder: a higher root lawn; a running play ends.
        team.held = "zora";
        const hoeher: OrdnerBoden = { ...BODEN, scheiben: [{ ...BODEN.scheiben[0]!, y: 0.9 }] };
        team.neuerGrund({ gelaende: ordnerGelaende(hoeher).gelaende, flugRadius: 60, startplaetze: ordnerStartplaetze(hoeher) });
        expect(team.held).toBeNull();
        expect(wo(team).zora).toEqual([1.4, R - 1.9, 0.9, 0]);
    });

    it("without start places of its own it keeps the farm's", () => {
        const team = new KartenTeam({ gruppe: new THREE.Group(), gelaende: ordnerGelaende(BODEN).gelaende, flugRadius: 85 });
        team.figuren.set("zora", { name: "zora", koerper: neuerKoerper(0, 0, 0, 0) } as unknown as KartenFigur);
        team.aufDenPlatz();
        expect([team.figuren.get("zora")!.koerper.x, team.figuren.get("zora")!.koerper.w]).toEqual([1.45, -0.35]);
    });
});
