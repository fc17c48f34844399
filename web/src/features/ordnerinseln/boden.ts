// The folder world's walkable ground for the figure team, as numbers: the root island in the farm's place with
// its domes as obstacles, the other islands as discs, the pulled-in layout's light paths; the start places and
// where a click or a search sends the played figure.
import { Gelaende, pfadeAusLayout, type Scheibe } from "../inselkarte/team/gelaende";
import type { Startplaetze } from "../inselkarte/team/KartenTeam";
import type { OrdnerBoden } from "./team";

/** The ground of a world; `hoehen` moves the islands' lawns each frame. */
export interface OrdnerGrund {
    gelaende: Gelaende;
    hoehen(y: readonly number[]): void;
}

export function ordnerGelaende(b: OrdnerBoden): OrdnerGrund {
    const [wurzel, ...rest] = b.scheiben;
    if (!wurzel) throw new Error("Boden ohne Wurzelinsel");
    let wurzelY = wurzel.y;
    const gelaende = new Gelaende({
        pfade: pfadeAusLayout(b.wege),
        hof: { r: wurzel.radius, hoehe: () => wurzelY },
        hindernisse: b.hindernisse.map((h) => ({ x: h.x, z: h.z, r: h.radius })),
        // The root stands at 0 even when every other island floats higher.
        tiefste: Math.min(b.wege.tiefste, wurzel.y),
        heim: b.start.omni,
    });
    const scheiben: Scheibe[] = rest.map((s, i) => ({ id: `o${i}`, label: s.name, x: s.x, z: s.z, r: s.radius, y: s.y }));
    gelaende.setzeInseln(scheiben);
    return {
        gelaende,
        hoehen(y) {
            wurzelY = y[0] ?? wurzelY;
            scheiben.forEach((s, i) => (s.y = y[i + 1] ?? s.y));
        },
    };
}

export const ordnerStartplaetze = (b: OrdnerBoden): Startplaetze => ({
    lehrling: { ...b.start.lehrling, w: 0 },
    zora: { ...b.start.zora, w: 0 },
    omni: { ...b.start.omni, w: 0 },
});

/**
 * Where the played figure goes for an island: onto its lawn at 0.8 of its radius on the side it comes from, so
 * it does not land in a dome at the island's centre. Null when no island is there.
 */
export function inselZiel(g: Gelaende, ziel: { x: number; z: number }, von: { x: number; z: number }): { x: number; z: number } | null {
    const s = g.insel(ziel.x, ziel.z);
    const mitte = s ?? (g.istHof(ziel.x, ziel.z) ? { x: 0, z: 0, r: g.hof!.r } : null);
    if (!mitte) return null;
    const dx = von.x - mitte.x;
    const dz = von.z - mitte.z;
    const d = Math.hypot(dx, dz);
    const r = 0.8 * mitte.r;
    if (d <= r) return { x: von.x, z: von.z };
    return { x: mitte.x + (dx / d) * r, z: mitte.z + (dz / d) * r };
}
