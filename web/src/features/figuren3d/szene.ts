// The scene every 3D figure view draws: the lights and the orthographic camera that frames the figure.
import * as THREE from "three";
import { KAMERA, LICHT, sicht, type FigurDaten } from "./daten";

export function szeneBauen(): THREE.Scene {
    const szene = new THREE.Scene();
    szene.add(new THREE.HemisphereLight(LICHT.himmel.oben, LICHT.himmel.unten, LICHT.himmel.staerke));
    for (const l of [LICHT.haupt, LICHT.fuell]) {
        const d = new THREE.DirectionalLight(l.farbe, l.staerke);
        d.position.set(l.lage[0], l.lage[1], l.lage[2]);
        szene.add(d);
    }
    return szene;
}

/** The camera at z = 20 looking along −z, framing the figure from just below its feet to its top factor. */
export function kameraBauen(d: FigurDaten, verhaeltnis = d.verhaeltnis): THREE.OrthographicCamera {
    const k = new THREE.OrthographicCamera(-1, 1, 1, -1, KAMERA.nah, KAMERA.fern);
    k.position.set(0, 0, KAMERA.z);
    k.lookAt(0, 0, 0);
    kameraRahmen(k, d, verhaeltnis);
    return k;
}

export function kameraRahmen(k: THREE.OrthographicCamera, d: FigurDaten, verhaeltnis: number): void {
    const s = sicht(d, verhaeltnis);
    k.left = -s.breite / 2;
    k.right = s.breite / 2;
    k.top = s.mitte + s.hoehe / 2;
    k.bottom = s.mitte - s.hoehe / 2;
    k.updateProjectionMatrix();
}

/** Where the figure looks for a pointer position over its canvas (each −1..1; x mirrored as drawn). */
export function blickZiel(zeiger: { x: number; y: number }, rect: { left: number; top: number; width: number; height: number }, gespiegelt: boolean, omni: boolean) {
    const c = (v: number) => Math.min(1, Math.max(-1, v));
    let x = c((zeiger.x - (rect.left + rect.width / 2)) / 260);
    const y = c((rect.top + 0.3 * rect.height - zeiger.y) / 200);
    if (gespiegelt) x = -x;
    if (omni) x = -x;
    return { x, y };
}
