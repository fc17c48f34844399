// A robot in the figure view, frame by frame: clip or procedural pose, the look at the pointer, the blend
// from the previous pose, turn, lift, glow, jet flames and keeping the figure inside the view.
import * as THREE from "three";
import { FIGUREN, GEHEN_POSEN, glatt, OHNE_BLICK, roboterPose, sicht, type RoboterPose } from "./daten";
import { lauf } from "./lauf";
import { anwenden, RoboterFigur } from "./roboter";

export const UEBERBLENDEN_S = 0.45;
const rad = THREE.MathUtils.degToRad;
const naeher = (ist: number, ziel: number, rate: number, dt: number) => ist + (ziel - ist) * Math.min(1, rate * dt);

/** The clip speed of a walk or run pose while the world's figure runs at `tempo`. */
export function laufTempo(pose: string, tempo: number): number {
    if (GEHEN_POSEN.has(pose)) return Math.min(1.1, Math.max(0.3, tempo / 8));
    if (pose === "laeuft") return Math.min(1.35, Math.max(0.8, tempo / 14));
    return 1;
}

export class RoboterAnsicht {
    readonly figur: RoboterFigur;
    private poseName = "";
    private pose: RoboterPose;
    private t = 0;
    private blendT = Infinity;
    private readonly vorher = new Map<THREE.Bone, THREE.Quaternion>();
    private readonly hipVorher = new THREE.Vector3();
    private readonly letzte = new Map<THREE.Bone, THREE.Quaternion>();
    private readonly hipLetzte = new THREE.Vector3();
    private hatLetzte = false;
    private tempo = 1;
    private nick = 16;
    private yaw = 0;
    private lift = 0;
    private anheben = 0;
    private passen = 1;
    private seitlich = 0;
    private readonly flammen: THREE.Mesh[] = [];
    readonly blick = { x: 0, y: 0, zielX: 0, zielY: 0 };
    verhaeltnis: number;

    constructor(figur: RoboterFigur, pose: string) {
        this.figur = figur;
        this.verhaeltnis = FIGUREN[figur.figur].verhaeltnis;
        this.pose = roboterPose(figur.figur, pose).pose;
        this.setzePose(pose);
        this.yaw = this.pose.yaw;
        for (const b of Object.values(figur.knochen)) {
            this.vorher.set(b, new THREE.Quaternion());
            this.letzte.set(b, new THREE.Quaternion());
        }
        if (figur.figur === "lehrling") this.flammenBauen();
    }

    get name(): string {
        return this.poseName;
    }

    /** Changes the pose: its time starts again and the bones blend from the last frame over 0.45 s. */
    setzePose(name: string): void {
        const { name: gezeigt, pose } = roboterPose(this.figur.figur, name);
        if (gezeigt === this.poseName && this.pose === pose) return;
        this.poseName = gezeigt;
        this.pose = pose;
        this.t = 0;
        if (this.hatLetzte) {
            for (const [b, q] of this.letzte) this.vorher.get(b)!.copy(q);
            this.hipVorher.copy(this.hipLetzte);
            this.blendT = 0;
        }
        if (pose.clip) this.figur.spiele(pose.clip, { tempo: pose.tempo ?? 1, einblenden: 0 });
        else this.figur.anhalten();
    }

    takt(dt: number): void {
        const f = this.figur;
        const k = f.knochen;
        this.t += dt;
        this.blendT += dt;
        const p = this.pose;
        f.ruhestellung();
        let glut = 0;
        let lift = 0;
        let gier = 0;
        if (p.clip) {
            const ziel = lauf.aktiv ? laufTempo(this.poseName, lauf.tempo) : 1;
            this.tempo = naeher(this.tempo, ziel * (p.tempo ?? 1), lauf.aktiv ? 5 : 1000, dt);
            f.clipTempo = this.tempo;
            f.update(dt);
        } else {
            const w = p.werte!(this.t);
            if (this.poseName === "fliegen" && lauf.aktiv) {
                const ziel = Math.min(30, Math.max(4, 16 - 10 * Math.min(1, Math.max(-1, lauf.flugY))));
                this.nick = naeher(this.nick, ziel, 3.5, dt);
                w.nick = this.nick;
                w.kN = -this.nick / 2;
            }
            f.update(dt);
            anwenden(f, w);
            glut = w.glut;
            lift = w.lift;
            gier = w.gier;
        }
        // The head follows the pointer.
        this.blick.x = naeher(this.blick.x, this.blick.zielX, 7, dt);
        this.blick.y = naeher(this.blick.y, this.blick.zielY, 7, dt);
        if (!OHNE_BLICK.has(this.poseName) && (Math.abs(this.blick.x) > 0.01 || Math.abs(this.blick.y) > 0.01)) {
            const dreh = this.blick.x * 66;
            const nick = -this.blick.y * 30;
            k.Spine?.quaternion.multiply(new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 1, 0), rad(0.18 * dreh)));
            for (const [n, a] of [["neck", 0.4], ["Head", 0.6]] as const)
                k[n]?.quaternion.multiply(new THREE.Quaternion().setFromEuler(new THREE.Euler(rad(a * nick), rad(a * dreh), 0)));
        }
        // Blend from the previous pose.
        if (this.blendT < UEBERBLENDEN_S) {
            const b = glatt(this.blendT / UEBERBLENDEN_S);
            for (const [bone, q] of this.vorher) bone.quaternion.slerpQuaternions(q, bone.quaternion.clone(), b);
            if (k.Hips) k.Hips.position.lerpVectors(this.hipVorher, k.Hips.position.clone(), b);
        }
        for (const [bone, q] of this.letzte) q.copy(bone.quaternion);
        if (k.Hips) this.hipLetzte.copy(k.Hips.position);
        this.hatLetzte = true;
        // Turn, lift, glow, flames.
        this.yaw = naeher(this.yaw, p.yaw + gier, 8, dt);
        this.lift = naeher(this.lift, lift * f.hoehe, 14, dt);
        f.leuchten(p.farbe ?? 0xffe066, glut);
        this.imBild(dt);
        this.flammenSetzen(!!p.flammen);
    }

    /** Raises, shrinks and shifts the figure so that it stays inside the view with a margin. */
    private imBild(dt: number): void {
        const f = this.figur;
        const g = f.gruppe;
        const H = f.hoehe;
        const s = sicht(FIGUREN[f.figur], this.verhaeltnis);
        g.rotation.set(0, rad(this.yaw), 0);
        g.scale.setScalar(this.passen);
        g.position.set(this.seitlich, this.lift + this.anheben, 0);
        g.updateMatrixWorld(true);
        let minY = Infinity;
        let maxY = -Infinity;
        let minX = Infinity;
        let maxX = -Infinity;
        const v = new THREE.Vector3();
        for (const b of Object.values(f.knochen)) {
            b.getWorldPosition(v);
            minY = Math.min(minY, v.y);
            maxY = Math.max(maxY, v.y);
            minX = Math.min(minX, v.x);
            maxX = Math.max(maxX, v.x);
        }
        const unten = s.mitte - s.hoehe / 2;
        const oben = s.mitte + s.hoehe / 2;
        const boden = minY - 0.035 * H * this.passen;
        const noetig = Math.max(0, unten + 0.022 * H - (boden - this.anheben));
        this.anheben = naeher(this.anheben, noetig, 12, dt);
        const rand = 0.13 * H;
        const breit = maxX - minX + 2 * rand;
        const basis = Math.max(this.passen, 0.3);
        const oberkante = maxY + rand;
        const zielPassen = Math.min(1, (s.breite / breit) * this.passen, oberkante > oben ? Math.max(0.3, ((oben - rand) / Math.max(1e-6, maxY)) * basis) : 1);
        this.passen = naeher(this.passen, zielPassen, zielPassen < this.passen ? 16 : 5, dt);
        let schieben = 0;
        if (minX - rand < -s.breite / 2) schieben = -s.breite / 2 - (minX - rand);
        else if (maxX + rand > s.breite / 2) schieben = s.breite / 2 - (maxX + rand);
        this.seitlich = naeher(this.seitlich, this.seitlich + schieben, 10, dt);
    }

    /** The jet flames: cones under the feet in the group's frame, pointing down. */
    private flammenBauen(): void {
        for (const farbe of [0xffb24a, 0xffb24a]) {
            const g = new THREE.ConeGeometry(0.055, 0.26, 12);
            g.rotateX(Math.PI);
            g.translate(0, -0.13, 0);
            const kegel = new THREE.Mesh(g, new THREE.MeshBasicMaterial({ color: farbe, transparent: true, opacity: 0.85, depthWrite: false }));
            kegel.visible = false;
            this.figur.gruppe.add(kegel);
            this.flammen.push(kegel);
        }
    }

    private flammenSetzen(an: boolean): void {
        const g = this.figur.gruppe;
        const v = new THREE.Vector3();
        this.flammen.forEach((m, i) => {
            m.visible = an;
            const fuss = this.figur.knochen[i === 0 ? "LeftFoot" : "RightFoot"];
            if (!an || !fuss) return;
            g.worldToLocal(fuss.getWorldPosition(v));
            m.position.set(v.x, v.y - 0.02 * this.figur.hoehe, v.z);
            m.scale.set(1, 1 + 0.2 * Math.sin(30 * this.t + i * 1.7), 1);
        });
    }

    freigeben(): void {
        for (const m of this.flammen) {
            m.removeFromParent();
            m.geometry.dispose();
            (m.material as THREE.Material).dispose();
        }
        this.figur.freigeben();
    }
}
