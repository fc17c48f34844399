// Keeping Ziru's hooves on the ground: the model's lowest point is measured in its own space and the body's
// offset corrected, fully in the first frames and by half later; with the gait engine a settled offset at rest
// is kept and used on the ground.
import * as THREE from "three";

/** Frames measured and corrected fully at the start; after them every third frame, by half. */
export const ANFANG_BILDER = 4;
export const MESS_TAKT = 3;
/** Measurements at rest within this much of the ground, and how many in a row settle the offset. */
export const RUHE_TOLERANZ = 0.002;
export const RUHE_MESSUNGEN = 30;
/** Below this flight weight the settled offset is used. */
export const BODEN_FLUGGEWICHT = 0.05;

export interface KontaktLage {
    /** Flight weight 0 … 1. */
    flugGewicht: number;
    /** Resting: on the ground, not moving. */
    ruht: boolean;
}

export class Bodenkontakt {
    private bild = 0;
    private inRuhe = 0;
    /** The settled offset, once there is one. */
    gehalten: number | null = null;

    /**
     * @param versatz the body's vertical offset in the model's space
     * @param mitGangwerk whether the gait engine drives the legs (only then an offset settles)
     */
    constructor(public versatz: number, private readonly mitGangwerk: boolean) {}

    /** Whether this frame measures (the caller measures only then). */
    get misst(): boolean {
        return this.bild < ANFANG_BILDER || (this.bild - ANFANG_BILDER) % MESS_TAKT === MESS_TAKT - 1;
    }

    /**
     * One frame. `tiefster` gives the model's lowest point (relative to its own origin, with the current
     * offset applied); it is called only on measuring frames. Answers the offset to use.
     */
    schritt(lage: KontaktLage, tiefster: () => number): number {
        const n = this.bild++;
        if (this.gehalten !== null && lage.flugGewicht < BODEN_FLUGGEWICHT) {
            this.versatz = this.gehalten;
            return this.versatz;
        }
        const messen = n < ANFANG_BILDER || (n - ANFANG_BILDER) % MESS_TAKT === MESS_TAKT - 1;
        if (!messen) return this.versatz;
        const tief = tiefster();
        if (!Number.isFinite(tief)) return this.versatz;
        this.versatz -= n < ANFANG_BILDER ? tief : tief / 2;
        if (this.mitGangwerk && this.gehalten === null) {
            if (lage.ruht && lage.flugGewicht < BODEN_FLUGGEWICHT && Math.abs(tief) <= RUHE_TOLERANZ) {
                if (++this.inRuhe >= RUHE_MESSUNGEN) this.gehalten = this.versatz;
            } else this.inRuhe = 0;
        }
        return this.versatz;
    }
}

/** Vertices tested per measurement at most; larger meshes are sampled with a stride. */
const PROBEN = 4000;

/**
 * The lowest point of the skinned meshes under `modell`, in the space of `bezug` (the figure's own group),
 * with the bones as they are posed now.
 */
export function tiefsterPunkt(modell: THREE.Object3D, bezug: THREE.Object3D): number {
    bezug.updateMatrixWorld(true);
    const zurueck = new THREE.Matrix4().copy(bezug.matrixWorld).invert();
    const m = new THREE.Matrix4();
    const v = new THREE.Vector3();
    const netze: THREE.Mesh[] = [];
    let gesamt = 0;
    modell.traverse((o) => {
        const x = o as THREE.Mesh;
        if (x.isMesh && x.visible && x.geometry.getAttribute("position")) {
            netze.push(x);
            gesamt += x.geometry.getAttribute("position").count;
        }
    });
    const schritt = Math.max(1, Math.floor(gesamt / PROBEN));
    let tief = Infinity;
    for (const netz of netze) {
        m.multiplyMatrices(zurueck, netz.matrixWorld);
        const n = netz.geometry.getAttribute("position").count;
        for (let i = 0; i < n; i += schritt) {
            // Skinned meshes answer the posed vertex (bones and morphs applied).
            netz.getVertexPosition(i, v).applyMatrix4(m);
            if (v.y < tief) tief = v.y;
        }
    }
    return tief;
}
