// The diorama's building blocks, each standing on y = 0 in island units. Random variation comes from the
// generator handed in, drawn in the order the parts are built. Parts that move in the live view carry their
// animation data in `userData` (see `bewegen.ts`).
import * as THREE from "three";
import { seededRandom } from "../../shared/seededRandom";
import { istBausteinArt, type BausteinArt } from "./arten";
import { hsl, matt, teil, unbeleuchtet } from "./material";

function baum(r: () => number): THREE.Group {
    const g = new THREE.Group();
    g.add(teil(new THREE.CylinderGeometry(0.07, 0.1, 0.4, 6), matt("#6B4A2F"), 0, 0.2, 0));
    const krone = matt(hsl(0.27 + 0.1 * r(), 0.5, 0.3 + 0.12 * r()));
    for (let i = 0; i < 3; i++) g.add(teil(new THREE.ConeGeometry(0.5 - 0.12 * i, 0.8 - 0.12 * i, 7), krone, 0, 0.55 + 0.4 * i, 0));
    g.scale.setScalar(0.75 + 0.6 * r());
    return g;
}

function haus(r: () => number): THREE.Group {
    const g = new THREE.Group();
    g.add(teil(new THREE.BoxGeometry(0.85, 0.6, 0.7), matt(hsl(0.08 + 0.05 * r(), 0.35, 0.78)), 0, 0.3, 0));
    const dach = teil(new THREE.ConeGeometry(0.68, 0.5, 4), matt(hsl(0.02 + 0.05 * r(), 0.6, 0.38)), 0, 0.85, 0);
    dach.rotation.y = Math.PI / 4;
    g.add(dach);
    g.add(teil(new THREE.PlaneGeometry(0.2, 0.2), unbeleuchtet("#FFE08A"), 0, 0.36, 0.355));
    g.add(teil(new THREE.PlaneGeometry(0.16, 0.3), matt("#4A3322"), 0.25, 0.15, 0.356));
    g.add(teil(new THREE.BoxGeometry(0.12, 0.3, 0.12), matt("#7A5A4A"), -0.25, 0.95, -0.05));
    g.rotation.y = (r() - 0.5) * 1.2;
    g.scale.setScalar(0.9 + 0.35 * r());
    return g;
}

function turm(r: () => number): THREE.Group {
    const g = new THREE.Group();
    g.add(teil(new THREE.CylinderGeometry(0.34, 0.46, 1.9, 8), matt("#E8E4DC"), 0, 0.95, 0));
    g.add(teil(new THREE.ConeGeometry(0.5, 0.6, 8), matt(hsl(0.6 + 0.08 * r(), 0.55, 0.45)), 0, 2.2, 0));
    const licht = unbeleuchtet("#FFD36B");
    for (let i = 0; i < 3; i++) {
        const winkel = 2.1 * i;
        const fenster = teil(new THREE.PlaneGeometry(0.12, 0.2), licht, Math.sin(winkel) * 0.4, 0.8 + 0.4 * i, Math.cos(winkel) * 0.4);
        fenster.rotation.y = winkel;
        g.add(fenster);
    }
    g.add(teil(new THREE.SphereGeometry(0.09, 10, 8), unbeleuchtet("#FFE9A8"), 0, 2.55, 0));
    g.scale.setScalar(0.85 + 0.3 * r());
    return g;
}

function kristall(r: () => number): THREE.Group {
    const g = new THREE.Group();
    const anzahl = 3 + Math.floor(3 * r());
    const radius = 0.2 + 0.2 * r();
    const farbe = hsl(0.5 + 0.5 * r(), 0.7, 0.6);
    const form = new THREE.OctahedronGeometry(radius);
    for (let i = 0; i < anzahl; i++) {
        const m = teil(form, matt(farbe, { emissive: farbe, emissiveIntensity: 0.55, roughness: 0.25 }));
        m.scale.set(0.7, 1.7 + r(), 0.7);
        m.position.set((r() - 0.5) * 0.6, 0.35 + 0.2 * r(), (r() - 0.5) * 0.6);
        const kippX = (r() - 0.5) * 0.4;
        const kippZ = (r() - 0.5) * 0.4;
        m.rotation.set(kippX, r() * 3, kippZ);
        m.userData.glutPhase = 6.28 * r();
        g.add(m);
    }
    return g;
}

function teich(): THREE.Group {
    const g = new THREE.Group();
    const wasser = matt("#4AA8FF", { emissive: "#2A6FD0", emissiveIntensity: 0.45, roughness: 0.2 });
    g.add(teil(new THREE.CylinderGeometry(0.85, 0.85, 0.05, 20), wasser, 0, 0.03, 0));
    const rand = teil(new THREE.TorusGeometry(0.85, 0.06, 6, 24), matt("#8A8F96"), 0, 0.04, 0);
    rand.rotation.x = Math.PI / 2;
    g.add(rand);
    return g;
}

function pilz(r: () => number): THREE.Group {
    const g = new THREE.Group();
    g.add(teil(new THREE.CylinderGeometry(0.06, 0.08, 0.25, 8), matt("#F2EAD8"), 0, 0.125, 0));
    const hut = new THREE.SphereGeometry(0.26, 12, 6, 0, 2 * Math.PI, 0, Math.PI / 2);
    g.add(teil(hut, matt(hsl(r() < 0.5 ? 0 : 0.95, 0.7, 0.5)), 0, 0.25, 0));
    g.scale.setScalar(0.8 + 0.7 * r());
    return g;
}

function feuer(): THREE.Group {
    const g = new THREE.Group();
    const holz = matt("#5A3B22");
    const scheit = new THREE.BoxGeometry(0.4, 0.07, 0.07);
    for (let i = 0; i < 4; i++) {
        const s = teil(scheit, holz, 0, 0.05, 0);
        s.rotation.y = 0.8 * i;
        g.add(s);
    }
    for (const [radius, hoehe, farbe, y] of [
        [0.17, 0.5, "#FF9A3C", 0.32],
        [0.09, 0.3, "#FFE08A", 0.25],
    ] as const) {
        const flamme = teil(new THREE.ConeGeometry(radius, hoehe, 7), unbeleuchtet(farbe), 0, y, 0);
        flamme.userData.flamme = true;
        g.add(flamme);
    }
    const licht = new THREE.PointLight("#FF9A3C", 3, 3.5);
    licht.position.y = 0.5;
    licht.userData.feuerLicht = true;
    g.add(licht);
    return g;
}

function fahne(r: () => number): THREE.Group {
    const g = new THREE.Group();
    g.add(teil(new THREE.CylinderGeometry(0.025, 0.025, 1.3, 6), matt("#D9D4C8"), 0, 0.65, 0));
    const tuch = teil(new THREE.PlaneGeometry(0.5, 0.3), unbeleuchtet(hsl(r(), 0.75, 0.55), { side: THREE.DoubleSide }), 0.27, 1.1, 0);
    tuch.userData.wellenPhase = 6.28 * r();
    g.add(tuch);
    return g;
}

function fels(r: () => number): THREE.Group {
    const g = new THREE.Group();
    const stein = matt("#8D9096");
    for (let i = 0; i < 3; i++) {
        const m = teil(new THREE.DodecahedronGeometry(0.16 + 0.16 * r()), stein, (r() - 0.5) * 0.5, 0.1, (r() - 0.5) * 0.5);
        m.rotation.set(r() * 3, r() * 3, r() * 3);
        g.add(m);
    }
    return g;
}

const BAUER: Record<BausteinArt, (r: () => number) => THREE.Group> = { baum, haus, turm, kristall, teich, pilz, feuer, fahne, fels };

/** A block of the given kind from the island's generator; any unknown word gives a rock. */
export function bausteinBauen(art: string, r: () => number): THREE.Group {
    const g = (istBausteinArt(art) ? BAUER[art] : fels)(r);
    g.userData.art = istBausteinArt(art) ? art : "fels";
    return g;
}

/** One block on its own, lit by the caller's scene (the fire's light is taken out); none for an unknown kind. */
export function dioramaBaustein(art: string, seedText: string): THREE.Group | null {
    if (!istBausteinArt(art)) return null;
    const g = bausteinBauen(art, seededRandom(seedText));
    const lichter: THREE.Object3D[] = [];
    g.traverse((o) => {
        if ((o as THREE.Light).isLight) lichter.push(o);
    });
    for (const l of lichter) l.removeFromParent();
    return g;
}
