// A half of Zora: the robot's model cut lengthwise by a plane through its middle that follows the figure, a
// pulsing cut face, and a bucket that can be shown in its hand.
import * as THREE from "three";
import type { Modell } from "../figuren3d/laden";
import { RoboterFigur } from "../figuren3d/roboter";

export const ZORA_HOEHE = 1.3;

export class ZoraHaelfte {
    readonly figur: RoboterFigur;
    readonly eimer: THREE.Group;
    private readonly wasser: THREE.Mesh;
    private clip = "";
    private geschnitten = true;
    private ruhig = false;

    constructor(modell: Modell, readonly seite: 1 | -1, szene: THREE.Object3D) {
        this.figur = new RoboterFigur(modell, "zora");
        this.figur.gruppe.scale.setScalar(ZORA_HOEHE / this.figur.hoehe);
        szene.add(this.figur.gruppe);
        this.figur.halbSchnitt(seite);
        this.eimer = new THREE.Group();
        const k = this.figur.hoehe / ZORA_HOEHE;
        const eimer = new THREE.Mesh(new THREE.CylinderGeometry(0.2 * k, 0.15 * k, 0.3 * k, 16, 1, true), new THREE.MeshStandardMaterial({ color: 0xb8c0d8, metalness: 0.7, roughness: 0.3, side: THREE.DoubleSide }));
        this.wasser = new THREE.Mesh(new THREE.CircleGeometry(0.18 * k, 16), new THREE.MeshBasicMaterial({ color: 0x4ab0ff }));
        this.wasser.rotation.x = -Math.PI / 2;
        this.wasser.position.y = 0.1 * k;
        const henkel = new THREE.Mesh(new THREE.TorusGeometry(0.19 * k, 0.015 * k, 6, 20, Math.PI), eimer.material);
        henkel.position.y = 0.15 * k;
        this.eimer.add(eimer, this.wasser, henkel);
        // In the hand on the outer side, at hip height.
        this.eimer.position.set(-0.42 * k * seite, 0.55 * k, 0.1 * k);
        this.eimer.visible = false;
        this.figur.gruppe.add(this.eimer);
        this.figur.spiele("Walking", { tempo: 1 });
    }

    spiele(clip: string, tempo: number): void {
        if (!this.figur.hat(clip)) return;
        if (clip !== this.clip) {
            this.clip = clip;
            this.figur.spiele(clip, { tempo });
        } else this.figur.clipTempo = tempo;
    }

    /** Place, look, hop and sway, the bucket (full, tilted) and the stun glow. */
    takt(dt: number, zeit: number, s: { sichtbar: boolean; x: number; z: number; rx: number; rz: number; tempo: number; eimer: "nein" | "leer" | "voll"; kippen: number; betaeubt: boolean; ruhig: boolean }): void {
        const g = this.figur.gruppe;
        g.visible = s.sichtbar;
        if (s.sichtbar !== this.geschnitten || s.ruhig !== this.ruhig) {
            this.geschnitten = s.sichtbar;
            this.ruhig = s.ruhig;
            this.figur.halbSchnitt(s.sichtbar ? this.seite : 0, s.ruhig);
        }
        if (!s.sichtbar) return;
        const huepfen = s.tempo > 0.1 && !s.ruhig ? 0.16 * Math.abs(Math.sin(11 * zeit)) : 0;
        g.position.set(s.x, huepfen, s.z);
        g.rotation.z = s.tempo > 0.1 && !s.ruhig ? 0.08 * Math.sin(5.5 * zeit + this.seite) : 0;
        if (s.tempo > 0.1) this.figur.blick(s.rx, s.rz, dt, 10);
        this.spiele(s.betaeubt ? "Alert" : s.tempo > 4 ? "Running" : s.tempo > 0.1 ? "Walking" : "Alert", s.betaeubt ? 0 : s.tempo > 4 ? 1 + s.tempo / 10 : 1);
        this.eimer.visible = s.eimer !== "nein";
        this.wasser.visible = s.eimer === "voll";
        this.eimer.rotation.z = s.kippen * 1.3 * this.seite;
        this.figur.leuchten(0x3aa8ff, s.betaeubt ? (s.ruhig ? 0.8 : 0.6 + 0.4 * Math.sin(18 * zeit)) : 0);
        this.figur.update(dt);
    }

    freigeben(): void {
        this.eimer.traverse((o) => {
            const m = o as THREE.Mesh;
            m.geometry?.dispose();
            (m.material as THREE.Material | undefined)?.dispose();
        });
        this.figur.freigeben();
    }
}
