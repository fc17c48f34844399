// The scene a diorama is drawn in: a dusk sky painted on a small canvas, three lights, the island and four
// drifting clouds, with the camera both the still picture and the live view start from.
import * as THREE from "three";
import { seededRandom } from "../../shared/seededRandom";
import { dioramaInsel } from "./insel";
import { unbeleuchtet } from "./material";

export const HIMMEL_BREITE = 512;
export const HIMMEL_HOEHE = 288;
export const KAMERA = { sicht: 30, nah: 0.5, fern: 80, hoehe: 3.9, abstand: 10.4, ziel: new THREE.Vector3(0, 0.12, 0) };

export interface DioramaSzene {
    szene: THREE.Scene;
    insel: THREE.Group;
    wolken: { mesh: THREE.Mesh; tempo: number }[];
}

function himmelBild(r: () => number): HTMLCanvasElement {
    const c = document.createElement("canvas");
    c.width = HIMMEL_BREITE;
    c.height = HIMMEL_HOEHE;
    const ctx = c.getContext("2d")!;
    const h = Math.floor(360 * r());
    const verlauf = ctx.createLinearGradient(0, 0, 0, HIMMEL_HOEHE);
    verlauf.addColorStop(0, `hsl(${h}, 55%, 10%)`);
    verlauf.addColorStop(0.55, `hsl(${h + 20}, 50%, 24%)`);
    verlauf.addColorStop(1, `hsl(${h + 40}, 60%, 42%)`);
    ctx.fillStyle = verlauf;
    ctx.fillRect(0, 0, HIMMEL_BREITE, HIMMEL_HOEHE);
    for (let i = 0; i < 160; i++) {
        const alpha = 0.25 + 0.6 * r();
        const groesse = r() < 0.08 ? 2.2 : 1.1;
        const x = r() * HIMMEL_BREITE;
        const y = r() * HIMMEL_HOEHE * 0.7;
        ctx.fillStyle = `rgba(255, 255, 255, ${alpha})`;
        ctx.fillRect(x - groesse / 2, y - groesse / 2, groesse, groesse);
    }
    const gx = HIMMEL_BREITE * (0.12 + 0.76 * r());
    const gy = HIMMEL_HOEHE * (0.12 + 0.2 * r());
    const glanz = ctx.createRadialGradient(gx, gy, 0, gx, gy, 0.2 * HIMMEL_HOEHE);
    glanz.addColorStop(0, "rgba(255,248,226,0.95)");
    glanz.addColorStop(0.12, "rgba(255,240,200,0.75)");
    glanz.addColorStop(1, "rgba(255,240,200,0)");
    ctx.fillStyle = glanz;
    ctx.fillRect(0, 0, HIMMEL_BREITE, HIMMEL_HOEHE);
    return c;
}

export function dioramaSzene(label: string, seed: string): DioramaSzene {
    const r = seededRandom(`himmel|${seed}|${label.toLowerCase()}`);
    const szene = new THREE.Scene();
    const himmel = new THREE.CanvasTexture(himmelBild(r));
    himmel.colorSpace = THREE.SRGBColorSpace;
    szene.background = himmel;
    szene.add(new THREE.HemisphereLight("#CFD8FF", "#6A5A48", 1.35));
    for (const [farbe, staerke, lage] of [
        ["#FFF0D0", 2.4, [-4, 7, 5]],
        ["#8FB0FF", 0.6, [5, 2, -4]],
    ] as const) {
        const l = new THREE.DirectionalLight(farbe, staerke);
        l.position.set(lage[0], lage[1], lage[2]);
        szene.add(l);
    }
    const insel = dioramaInsel(label, seed);
    szene.add(insel);
    const wolken: DioramaSzene["wolken"] = [];
    for (let i = 0; i < 4; i++) {
        const radius = 0.6 + 0.5 * r();
        const mesh = new THREE.Mesh(new THREE.SphereGeometry(radius, 16, 10), unbeleuchtet("#ffffff", { transparent: true, opacity: 0.18, depthWrite: false }));
        mesh.scale.set(2.4, 0.35, 0.8);
        const x = (r() - 0.5) * 16;
        const y = -2.6 - 2 * r();
        const z = -3 - 4 * r();
        mesh.position.set(x, y, z);
        wolken.push({ mesh, tempo: 0.12 + 0.18 * r() });
        szene.add(mesh);
    }
    return { szene, insel, wolken };
}

export function kameraBauen(seitenverhaeltnis: number): THREE.PerspectiveCamera {
    const k = new THREE.PerspectiveCamera(KAMERA.sicht, seitenverhaeltnis, KAMERA.nah, KAMERA.fern);
    k.position.set(0, KAMERA.hoehe, KAMERA.abstand);
    k.lookAt(KAMERA.ziel);
    return k;
}

/** Frees every geometry, material and texture of the scene. */
export function szeneFreigeben(szene: THREE.Scene): void {
    const texturen = new Set<THREE.Texture>();
    if (szene.background instanceof THREE.Texture) texturen.add(szene.background);
    szene.traverse((o) => {
        const m = o as THREE.Mesh;
        if (!m.isMesh) return;
        m.geometry.dispose();
        for (const mat of Array.isArray(m.material) ? m.material : [m.material]) {
            for (const wert of Object.values(mat)) if (wert instanceof THREE.Texture) texturen.add(wert);
            mat.dispose();
        }
    });
    for (const t of texturen) t.dispose();
    szene.background = null;
    szene.clear();
}
