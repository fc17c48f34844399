// The robot figure object (model, clips, look direction, glow, clipping) and the pose parameters put onto
// its bones: hip, spine and head shares, arm directions and two-bone legs solved in closed form.
import * as THREE from "three";
import { clone as skelettKlon } from "three/examples/jsm/utils/SkeletonUtils.js";
import { FIGUREN, ROBOTER_GRUNDWERTE, type Werte } from "./daten";
import { kopieFreigeben, type Modell } from "./laden";

const rad = THREE.MathUtils.degToRad;
const eulerQ = (x: number, y: number, z: number) => new THREE.Quaternion().setFromEuler(new THREE.Euler(rad(x), rad(y), rad(z)));
const weltQ = (o: THREE.Object3D) => o.getWorldQuaternion(new THREE.Quaternion());
const weltP = (o: THREE.Object3D) => o.getWorldPosition(new THREE.Vector3());

export interface SpielOptionen {
    schleife?: boolean;
    tempo?: number;
    start?: number;
    einblenden?: number;
}

type Leuchtend = THREE.MeshStandardMaterial & { userData: { emissiv?: THREE.Color; staerke?: number } };

/**
 * A robot: a group holding the model scaled to the figure's height and standing on height 0, one mixer with
 * one action per clip. `klonen` gives it its own skeleton and materials, so several may exist at once.
 */
export class RoboterFigur {
    readonly gruppe = new THREE.Group();
    readonly szene: THREE.Object3D;
    readonly knochen: Record<string, THREE.Bone> = {};
    readonly mixer: THREE.AnimationMixer;
    readonly massstab: number;
    readonly hoehe: number;
    private readonly aktionen = new Map<string, THREE.AnimationAction>();
    private readonly clips = new Map<string, THREE.AnimationClip>();
    private aktuell: { name: string; aktion: THREE.AnimationAction; schleife: boolean } | null = null;
    private readonly ruheQ = new Map<THREE.Bone, THREE.Quaternion>();
    private readonly ruheP = new Map<THREE.Bone, THREE.Vector3>();
    /** Each foot's rest place and turn in the group's frame. */
    readonly fussRuhe: Record<"L" | "R", { p: THREE.Vector3; q: THREE.Quaternion }>;
    readonly materialien: THREE.Material[] = [];
    private kappe: THREE.Mesh | null = null;
    private halbSeite = 0;
    private halbRuhig = false;
    private zeit = 0;

    constructor(modell: Modell, readonly figur: "lehrling" | "zora", klonen = true) {
        this.hoehe = FIGUREN[figur].hoehe;
        this.szene = klonen ? skelettKlon(modell.szene) : modell.szene;
        this.szene.traverse((o) => {
            if ((o as THREE.Bone).isBone) this.knochen[o.name] = o as THREE.Bone;
            const m = o as THREE.Mesh;
            if (!m.isMesh) return;
            m.frustumCulled = false;
            m.castShadow = true;
            const liste = Array.isArray(m.material) ? m.material : [m.material];
            const neu = liste.map((mat) => {
                const c = (klonen ? mat.clone() : mat) as Leuchtend;
                c.roughness = c.roughness === undefined ? 0.4 : Math.max(0.28, c.roughness);
                if (c.emissive) c.userData.emissiv = c.emissive.clone();
                c.userData.staerke = c.emissiveIntensity ?? 1;
                this.materialien.push(c);
                return c;
            });
            m.material = Array.isArray(m.material) ? neu : neu[0]!;
        });
        for (const b of Object.values(this.knochen)) {
            this.ruheQ.set(b, b.quaternion.clone());
            this.ruheP.set(b, b.position.clone());
        }
        const huelle = new THREE.Group();
        huelle.add(this.szene);
        this.gruppe.add(huelle);
        this.gruppe.updateMatrixWorld(true);
        const box = new THREE.Box3().setFromObject(this.szene, true);
        this.massstab = this.hoehe / Math.max(1e-6, box.max.y - box.min.y);
        huelle.scale.setScalar(this.massstab);
        huelle.position.y = -box.min.y * this.massstab;
        this.gruppe.updateMatrixWorld(true);
        const inv = new THREE.Matrix4().copy(this.gruppe.matrixWorld).invert();
        const ruheFuss = (n: string) => {
            const b = this.knochen[n];
            if (!b) return { p: new THREE.Vector3(), q: new THREE.Quaternion() };
            return { p: weltP(b).applyMatrix4(inv), q: weltQ(this.gruppe).invert().multiply(weltQ(b)) };
        };
        this.fussRuhe = { L: ruheFuss("LeftFoot"), R: ruheFuss("RightFoot") };
        this.mixer = new THREE.AnimationMixer(this.szene);
        for (const c of modell.clips) this.clips.set(c.name, c);
    }

    hat(name: string): boolean {
        return this.clips.has(name);
    }

    /** Starts a clip, cross-fading from the current one; answers its length at that speed. */
    spiele(name: string, { schleife = true, tempo = 1, start = 0, einblenden = 0.18 }: SpielOptionen = {}): number {
        const clip = this.clips.get(name);
        if (!clip) return 0;
        if (this.aktuell?.name === name && this.aktuell.schleife && schleife) {
            this.aktuell.aktion.timeScale = tempo;
            return clip.duration / tempo;
        }
        let a = this.aktionen.get(name);
        if (!a) {
            a = this.mixer.clipAction(clip);
            this.aktionen.set(name, a);
        }
        a.reset();
        a.setLoop(schleife ? THREE.LoopRepeat : THREE.LoopOnce, Infinity);
        a.clampWhenFinished = !schleife;
        a.timeScale = tempo;
        a.time = start;
        a.play();
        if (this.aktuell && this.aktuell.aktion !== a && einblenden > 0) this.aktuell.aktion.crossFadeTo(a, einblenden, false);
        else if (this.aktuell && this.aktuell.aktion !== a) this.aktuell.aktion.stop();
        this.aktuell = { name, aktion: a, schleife };
        return clip.duration / tempo;
    }

    /** Stops every clip (procedural poses drive the bones themselves). */
    anhalten(): void {
        this.mixer.stopAllAction();
        this.aktuell = null;
    }

    get clipName(): string | null {
        return this.aktuell?.name ?? null;
    }

    set clipTempo(t: number) {
        if (this.aktuell) this.aktuell.aktion.timeScale = t;
    }

    update(sekunden: number): void {
        this.zeit += sekunden;
        this.mixer.update(sekunden);
        if (this.halbSeite) this.halbSchnittNachfuehren();
    }

    /** Turns towards a direction the shortest way, at most `rate` × seconds of the remaining angle. */
    blick(dx: number, dz: number, sekunden: number, rate = 12): void {
        if (dx === 0 && dz === 0) return;
        const ziel = Math.atan2(dx, dz);
        let d = ziel - this.gruppe.rotation.y;
        d = Math.atan2(Math.sin(d), Math.cos(d));
        this.gruppe.rotation.y += d * Math.min(1, rate * sekunden);
    }

    /** Glows the emissive materials; strength 0 gives them back their own glow. */
    leuchten(farbe: THREE.ColorRepresentation, staerke: number): void {
        const c = new THREE.Color(farbe);
        for (const m of this.materialien as Leuchtend[]) {
            if (!m.emissive || !m.userData.emissiv) continue;
            if (staerke <= 0) {
                m.emissive.copy(m.userData.emissiv);
                m.emissiveIntensity = m.userData.staerke ?? 1;
                continue;
            }
            m.emissive.copy(m.userData.emissiv).lerp(c, Math.min(1, 1.5 * staerke));
            m.emissiveIntensity = Math.max(m.userData.staerke ?? 1, 0.8 * staerke);
        }
    }

    /** Clips the materials at the planes, drawing both sides while clipped. */
    schnitt(ebenen: THREE.Plane[] | null): void {
        for (const m of this.materialien) {
            m.clippingPlanes = ebenen && ebenen.length ? ebenen : null;
            m.side = ebenen && ebenen.length ? THREE.DoubleSide : THREE.FrontSide;
            m.needsUpdate = true;
        }
    }

    /** Cuts the figure in half towards a side (+1, −1), with a glowing cap on the cut; 0 ends it. */
    halbSchnitt(seite: number, ruhig = false): void {
        this.halbSeite = Math.sign(seite);
        this.halbRuhig = ruhig;
        if (!this.halbSeite) {
            this.schnitt(null);
            if (this.kappe) {
                this.kappe.removeFromParent();
                this.kappe.geometry.dispose();
                (this.kappe.material as THREE.Material).dispose();
                this.kappe = null;
            }
            return;
        }
        if (!this.kappe) {
            this.kappe = new THREE.Mesh(
                new THREE.PlaneGeometry(0.62 * this.hoehe, 0.98 * this.hoehe),
                new THREE.MeshBasicMaterial({ color: 0x7fe0ff, transparent: true, blending: THREE.AdditiveBlending, depthWrite: false, side: THREE.DoubleSide }),
            );
            this.gruppe.parent?.add(this.kappe);
        }
        this.schnitt([new THREE.Plane()]);
        this.halbSchnittNachfuehren();
    }

    private halbSchnittNachfuehren(): void {
        const ebene = this.materialien[0]?.clippingPlanes?.[0];
        if (!ebene) return;
        const winkel = this.gruppe.rotation.y + (this.halbSeite * Math.PI) / 2;
        const normale = new THREE.Vector3(Math.sin(winkel), 0, Math.cos(winkel));
        const p = weltP(this.gruppe);
        ebene.setFromNormalAndCoplanarPoint(normale, p);
        if (this.kappe) {
            if (!this.kappe.parent) this.gruppe.parent?.add(this.kappe);
            this.kappe.position.set(p.x, p.y + 0.52 * this.hoehe, p.z);
            this.kappe.rotation.set(0, winkel, 0);
            (this.kappe.material as THREE.MeshBasicMaterial).opacity = this.halbRuhig ? 0.5 : 0.4 + 0.2 * Math.sin(9 * this.zeit + this.halbSeite);
        }
    }

    /** Every bone back to its rest place and turn. */
    ruhestellung(): void {
        for (const [b, q] of this.ruheQ) b.quaternion.copy(q);
        for (const [b, p] of this.ruheP) b.position.copy(p);
    }

    /** Frees what this figure made: cloned materials, the cap, the mixer's cache. */
    freigeben(): void {
        this.halbSchnitt(0);
        kopieFreigeben(this);
    }
}

/**
 * Puts `w` onto the robot's bones (after `ruhestellung`): hip offsets and turn, spine and head shares, the
 * arms along their directions, and each foot at its rest place plus its offset through a two-bone leg.
 */
export function anwenden(f: RoboterFigur, w: Werte): void {
    const k = f.knochen;
    const H = f.hoehe / f.massstab;
    const hips = k.Hips;
    if (!hips) return;
    hips.position.add(new THREE.Vector3(w.hx * H, w.hy * H, w.hz * H));
    hips.quaternion.multiply(eulerQ(w.nick, w.dreh, w.roll));
    for (const [n, anteil] of [["Spine02", 0.3], ["Spine01", 0.35], ["Spine", 0.35]] as const)
        k[n]?.quaternion.multiply(eulerQ(w.bV * anteil, w.bD * anteil, -w.bS * anteil));
    for (const [n, anteil] of [["neck", 0.4], ["Head", 0.6]] as const) k[n]?.quaternion.multiply(eulerQ(w.kN * anteil, w.kD * anteil, -w.kR * anteil));
    f.gruppe.updateMatrixWorld(true);
    const brust = k.Spine02 ?? hips;
    const koerperQ = weltQ(brust);
    const vorne = new THREE.Vector3(0, 0, 1).applyQuaternion(koerperQ);
    for (const [s, x] of [["L", 1], ["R", -1]] as const) {
        const seite = s === "L" ? "Left" : "Right";
        const [arm, unter, hand] = [k[`${seite}Arm`], k[`${seite}ForeArm`], k[`${seite}Hand`]];
        if (!arm || !unter || !hand) continue;
        const richtung = armRichtung(w[`a${s}h`], w[`a${s}v`], x).applyQuaternion(koerperQ);
        zeigen(arm, unter, richtung, x * w[`a${s}w`]);
        let achse = new THREE.Vector3().crossVectors(richtung, vorne);
        if (achse.length() < 0.1) achse = new THREE.Vector3().crossVectors(richtung, new THREE.Vector3(0, 1, 0).applyQuaternion(koerperQ));
        zeigen(unter, hand, richtung.clone().applyAxisAngle(achse.normalize(), rad(w[`a${s}e`])));
    }
    const hueftVorne = new THREE.Vector3(0, 0, 1).applyQuaternion(weltQ(hips));
    for (const [s, seite] of [["L", "Left"], ["R", "Right"]] as const) {
        const [ober, unter, fuss] = [k[`${seite}UpLeg`], k[`${seite}Leg`], k[`${seite}Foot`]];
        if (!ober || !unter || !fuss) continue;
        const ruhe = f.fussRuhe[s];
        const ziel = f.gruppe.localToWorld(ruhe.p.clone().add(new THREE.Vector3(w[`f${s}x`], w[`f${s}y`], w[`f${s}z`]).multiplyScalar(f.hoehe)));
        const P = weltP(ober);
        const knie = zweiGelenk(P, ziel, weltP(unter).distanceTo(P), weltP(fuss).distanceTo(weltP(unter)), hueftVorne);
        zeigen(ober, unter, knie.knie.clone().sub(P));
        zeigen(unter, fuss, knie.fuss.clone().sub(knie.knie));
        const ruheWelt = weltQ(f.gruppe).multiply(ruhe.q);
        fuss.quaternion.copy(weltQ(fuss.parent!).invert().multiply(ruheWelt));
        fuss.updateMatrixWorld(true);
    }
}

/** An upper arm's direction in the body's frame: raise h and forward swing v, + for the left arm. */
export function armRichtung(h: number, v: number, seite: 1 | -1): THREE.Vector3 {
    const [hr, vr] = [rad(h), rad(v)];
    return new THREE.Vector3(seite * Math.cos(vr) * Math.sin(hr), -Math.cos(vr) * Math.cos(hr), Math.sin(vr));
}

/**
 * A two-bone leg from hip `P` towards `ziel`: thigh `a`, shin `b`; the distance is clamped to what the leg
 * can reach and the knee bends towards `vorne`. Answers the knee and the foot's place.
 */
export function zweiGelenk(P: THREE.Vector3, ziel: THREE.Vector3, a: number, b: number, vorne: THREE.Vector3) {
    const d0 = ziel.clone().sub(P);
    const d = Math.min(a + b - 0.0001, Math.max(Math.abs(a - b) + 0.001, d0.length()));
    const u = d0.lengthSq() > 1e-12 ? d0.normalize() : new THREE.Vector3(0, -1, 0);
    const alpha = Math.acos(Math.min(1, Math.max(-1, (a * a + d * d - b * b) / (2 * a * d))));
    let quer = vorne.clone().sub(u.clone().multiplyScalar(u.dot(vorne)));
    if (quer.lengthSq() < 1e-10) {
        // Forward along the leg: bend towards any direction across it.
        const hilfe = Math.abs(u.y) < 0.9 ? new THREE.Vector3(0, 1, 0) : new THREE.Vector3(1, 0, 0);
        quer = hilfe.sub(u.clone().multiplyScalar(u.dot(hilfe)));
    }
    quer.normalize();
    const knie = P.clone().add(u.clone().multiplyScalar(a * Math.cos(alpha))).add(quer.multiplyScalar(a * Math.sin(alpha)));
    return { knie, fuss: P.clone().add(u.multiplyScalar(d)), distanz: d };
}

/** Turns `bone` (at rest pointing at its child `kind`) along the world direction `ziel`, twisted by `drall`°. */
function zeigen(bone: THREE.Bone, kind: THREE.Object3D, ziel: THREE.Vector3, drall = 0): void {
    bone.updateMatrixWorld(true);
    const jetzt = weltP(kind).sub(weltP(bone));
    if (jetzt.lengthSq() < 1e-12 || ziel.lengthSq() < 1e-12) return;
    const n = ziel.clone().normalize();
    const r = new THREE.Quaternion().setFromUnitVectors(jetzt.normalize(), n);
    if (drall) r.premultiply(new THREE.Quaternion().setFromAxisAngle(n, rad(drall)));
    const welt = r.multiply(weltQ(bone));
    bone.quaternion.copy(weltQ(bone.parent!).invert().multiply(welt));
    bone.updateMatrixWorld(true);
}

export const grundwerte = (): Werte => ({ ...ROBOTER_GRUNDWERTE });
