// The floating island of an area: an irregular rock cone turned point down, a meadow with an earth band, two
// floating rocks and the blocks its name asks for, all drawn from the generator of seed and lower-cased label.
import * as THREE from "three";
import { seededRandom } from "../../shared/seededRandom";
import { inselArten, type BausteinArt } from "./arten";
import { bausteinBauen } from "./bausteine";
import { hsl, matt, teil } from "./material";

export const ABSTAND: Partial<Record<BausteinArt, number>> = { teich: 0.95, turm: 0.6, haus: 0.7 };
const abstandVon = (art: BausteinArt) => ABSTAND[art] ?? 0.45;
export const VERSUCHE = 30;
const WIESE_WEITE = 2.15;

export interface Platz {
    art: BausteinArt;
    x: number;
    z: number;
}

/**
 * Places each kind once: up to 30 tries at a random point of the meadow; the first that keeps every earlier
 * block at least both keep-away radii away wins. A block without room is left out. `gesetzt` runs for each
 * placed block before the next is tried (the island builds it there, drawing from the same generator).
 */
export function plaetzeWaehlen(arten: readonly BausteinArt[], r: () => number, gesetzt: (p: Platz) => void = () => {}): Platz[] {
    const plaetze: Platz[] = [];
    for (const art of arten) {
        const eigen = abstandVon(art);
        for (let versuch = 0; versuch < VERSUCHE; versuch++) {
            const winkel = 6.283 * r();
            const weite = WIESE_WEITE * Math.sqrt(r());
            const x = Math.cos(winkel) * weite;
            const z = Math.sin(winkel) * weite;
            if (plaetze.every((p) => Math.hypot(p.x - x, p.z - z) >= eigen + abstandVon(p.art))) {
                const platz = { art, x, z };
                plaetze.push(platz);
                gesetzt(platz);
                break;
            }
        }
    }
    return plaetze;
}

function fels(r: () => number): THREE.Mesh {
    const form = new THREE.ConeGeometry(3, 3.6, 11, 3);
    const lage = form.getAttribute("position") as THREE.BufferAttribute;
    for (let i = 0; i < lage.count; i++) {
        if (lage.getY(i) <= -1.7) continue;
        lage.setX(i, lage.getX(i) * (1 + (r() - 0.5) * 0.14));
        lage.setZ(i, lage.getZ(i) * (1 + (r() - 0.5) * 0.14));
    }
    form.computeVertexNormals();
    const m = teil(form, matt(hsl(0.07 + 0.06 * r(), 0.12, 0.38)), 0, -1.85, 0);
    m.rotation.x = Math.PI;
    return m;
}

/** The island: a group whose origin is the meadow's centre at the meadow's height. */
export function dioramaInsel(label: string, seed: string): THREE.Group {
    const r = seededRandom(`${seed}|${label.toLowerCase()}`);
    const insel = new THREE.Group();
    insel.add(fels(r));
    insel.add(teil(new THREE.CylinderGeometry(3.15, 3, 0.45, 14), matt(hsl(0.24 + 0.1 * r(), 0.5, 0.36)), 0, -0.1, 0));
    insel.add(teil(new THREE.CylinderGeometry(3, 3.05, 0.2, 14), matt(hsl(0.08, 0.3, 0.3)), 0, -0.4, 0));
    const schwebStein = matt("#7B7480");
    for (let i = 0; i < 2; i++) {
        const radius = 0.22 + 0.2 * r();
        const g = 6.28 * r();
        const x = Math.sin(g) * (3.4 + 0.6 * r());
        const y = -1.8 - 1.2 * r();
        const z = Math.cos(g) * (2.6 + r());
        insel.add(teil(new THREE.DodecahedronGeometry(radius), schwebStein, x, y, z));
    }
    const arten = inselArten(label, r);
    plaetzeWaehlen(arten, r, (p) => {
        const block = bausteinBauen(p.art, r);
        block.position.set(p.x, 0.12, p.z);
        if (p.art !== "teich" && p.art !== "kristall") block.rotation.y += 6.283 * r();
        insel.add(block);
    });
    insel.rotation.y = 6.283 * r();
    insel.userData.grundDrehung = insel.rotation.y;
    return insel;
}
