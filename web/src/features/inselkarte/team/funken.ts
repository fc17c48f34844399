// Sparks: 18 points flying up and out from a spot, falling, never below the lawn, fading over 0.9 s.
import * as THREE from "three";
import { glutTextur } from "../szene/etikett";

const N = 18;

interface Schwarm {
    punkte: THREE.Points;
    v: Float32Array;
    boden: number;
    alter: number;
}

export class Funken {
    readonly gruppe = new THREE.Group();
    private readonly schwaerme: Schwarm[] = [];
    private readonly textur = glutTextur();

    spruehen(ort: THREE.Vector3, farbe: THREE.ColorRepresentation, groesse = 0.22): void {
        const pos = new Float32Array(N * 3);
        const v = new Float32Array(N * 3);
        for (let i = 0; i < N; i++) {
            const a = Math.random() * Math.PI * 2;
            const raus = 0.8 + 1.6 * Math.random();
            pos.set([ort.x, ort.y, ort.z], i * 3);
            v.set([Math.cos(a) * raus, 1.5 + 2.5 * Math.random(), Math.sin(a) * raus], i * 3);
        }
        const g = new THREE.BufferGeometry();
        g.setAttribute("position", new THREE.BufferAttribute(pos, 3));
        const punkte = new THREE.Points(g, new THREE.PointsMaterial({ color: farbe, size: groesse, map: this.textur, transparent: true, depthWrite: false, blending: THREE.AdditiveBlending }));
        this.gruppe.add(punkte);
        this.schwaerme.push({ punkte, v, boden: ort.y, alter: 0 });
    }

    update(dt: number): void {
        for (let s = this.schwaerme.length - 1; s >= 0; s--) {
            const w = this.schwaerme[s]!;
            w.alter += dt;
            if (w.alter >= 0.9) {
                w.punkte.removeFromParent();
                w.punkte.geometry.dispose();
                (w.punkte.material as THREE.Material).dispose();
                this.schwaerme.splice(s, 1);
                continue;
            }
            const p = w.punkte.geometry.getAttribute("position") as THREE.BufferAttribute;
            for (let i = 0; i < N; i++) {
                w.v[i * 3 + 1]! -= 7 * dt;
                p.setXYZ(i, p.getX(i) + w.v[i * 3]! * dt, Math.max(w.boden, p.getY(i) + w.v[i * 3 + 1]! * dt), p.getZ(i) + w.v[i * 3 + 2]! * dt);
            }
            p.needsUpdate = true;
            (w.punkte.material as THREE.PointsMaterial).opacity = 1 - w.alter / 0.9;
        }
    }

    dispose(): void {
        for (const w of this.schwaerme) {
            w.punkte.geometry.dispose();
            (w.punkte.material as THREE.Material).dispose();
        }
        this.schwaerme.length = 0;
        this.textur.dispose();
        this.gruppe.removeFromParent();
    }
}

/** A see-through copy of an object's model: every material copied, blended towards a colour, not writing depth. */
export function geistVon(g: THREE.Object3D, farbe: THREE.ColorRepresentation, anteil: number): THREE.Object3D {
    const ziel = new THREE.Color(farbe);
    g.traverse((o) => {
        const m = o as THREE.Mesh;
        if (!m.isMesh && !(o as THREE.Sprite).isSprite) return;
        const liste = Array.isArray(m.material) ? m.material : [m.material];
        const neu = liste.map((x) => {
            const c = x.clone() as THREE.MeshStandardMaterial;
            if (c.color) c.color.lerp(ziel, anteil);
            c.transparent = true;
            c.opacity = 0.5;
            c.depthWrite = false;
            return c;
        });
        m.material = Array.isArray(m.material) ? neu : neu[0]!;
    });
    return g;
}
