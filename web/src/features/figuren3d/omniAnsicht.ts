// Ziru in the figure view: the prepared model with its four weighted actions, the gait engine's postures
// and head play, the pose's overlay, turn, squash, height and glow.
import * as THREE from "three";
import { clone as skelettKlon } from "three/examples/jsm/utils/SkeletonUtils.js";
import { FIGUREN, omniHaltung, omniOverlay, omniPose, type Klasse, type OmniPose } from "./daten";
import { Gangwerk } from "./gangwerk";
import { kopieFreigeben, type Modell } from "./laden";
import { ableiten, RUHE_ANTEIL } from "./omniClips";

const rad = THREE.MathUtils.degToRad;
const naeher = (ist: number, ziel: number, rate: number, dt: number) => ist + (ziel - ist) * Math.min(1, rate * dt);
const KOPFSPIEL: Record<string, { art: "nicken" | "schuetteln"; alle: number }> = {
    redet: { art: "nicken", alle: 2.4 },
    zuhoeren: { art: "nicken", alle: 4.2 },
    denkt: { art: "schuetteln", alle: 6 },
};

export class OmniAnsicht {
    readonly gruppe = new THREE.Group();
    readonly koerper = new THREE.Group();
    readonly knochen: Record<string, THREE.Bone> = {};
    readonly mixer: THREE.AnimationMixer;
    readonly materialien: THREE.MeshStandardMaterial[] = [];
    readonly gangwerk: Gangwerk | null = null;
    private readonly szene: THREE.Object3D;
    private readonly aktionen: { ruhe: THREE.AnimationAction; boden: THREE.AnimationAction; fluegel: THREE.AnimationAction; schweben: THREE.AnimationAction } | null = null;
    private readonly gewichte = { ruhe: 1, boden: 0, schweben: 0 };
    private readonly massstab: number;
    private poseName = "";
    private pose: OmniPose;
    private t = 0;
    private zeit = 0;
    private yaw: number;
    private staucht = 1;
    private hoehe = 0;
    private spielUhr = 0;
    private readonly ruheTiefe: number;
    private boden = 0;
    readonly blick = { x: 0, y: 0, zielX: 0, zielY: 0 };

    constructor(modell: Modell, pose: string) {
        this.szene = skelettKlon(modell.szene);
        this.szene.traverse((o) => {
            if ((o as THREE.Bone).isBone) this.knochen[o.name] = o as THREE.Bone;
            const m = o as THREE.Mesh;
            if (!m.isMesh) return;
            m.frustumCulled = false;
            const neu = (Array.isArray(m.material) ? m.material : [m.material]).map((x) => {
                const c = x.clone() as THREE.MeshStandardMaterial;
                c.roughness = 0.85;
                c.metalness = 0;
                c.userData.emissiv = c.emissive?.clone();
                this.materialien.push(c);
                return c;
            });
            m.material = Array.isArray(m.material) ? neu : neu[0]!;
        });
        this.koerper.add(this.szene);
        this.gruppe.add(this.koerper);
        this.mixer = new THREE.AnimationMixer(this.szene);
        const clips = ableiten(modell.clips);
        if (clips) {
            const ruhe = this.mixer.clipAction(clips.ruhe);
            this.aktionen = {
                ruhe,
                boden: this.mixer.clipAction(clips.boden),
                fluegel: this.mixer.clipAction(clips.luftFluegel),
                schweben: this.mixer.clipAction(clips.luftSchweben),
            };
            for (const a of Object.values(this.aktionen)) a.play();
            this.mixer.update(0);
        }
        // Size and turn: the larger horizontal extent is 2.4, the head in front of the hips towards the viewer.
        this.gruppe.updateMatrixWorld(true);
        const box = new THREE.Box3().setFromObject(this.szene, true);
        const g = box.getSize(new THREE.Vector3());
        this.massstab = 2.4 / Math.max(1e-6, g.x, g.z);
        this.koerper.scale.setScalar(this.massstab);
        const kopf = this.knochen.head?.getWorldPosition(new THREE.Vector3()) ?? new THREE.Vector3(0, 0, 1);
        const hips = this.knochen.Hips?.getWorldPosition(new THREE.Vector3()) ?? new THREE.Vector3();
        this.szene.rotation.y = -Math.atan2(kopf.x - hips.x, kopf.z - hips.z);
        this.koerper.updateMatrixWorld(true);
        const gestellt = new THREE.Box3().setFromObject(this.szene, true);
        this.koerper.position.y = -gestellt.min.y;
        this.ruheTiefe = this.tiefsterKnochen();
        try {
            this.gangwerk = new Gangwerk(this.gruppe, this.knochen, this.koerper);
        } catch {
            console.warn("Figur3D: Ziru ohne Haltungen");
            this.gangwerk = null;
        }
        this.pose = omniPose(pose).pose;
        this.setzePose(pose);
        this.yaw = this.pose.yaw;
        this.gewichte.ruhe = this.pose.klasse === "ruhe" ? 1 : 0;
        this.gewichte.boden = this.pose.klasse === "boden" ? 1 : 0;
        this.gewichte.schweben = this.pose.klasse === "schweben" ? 1 : 0;
        this.staucht = this.gangwerk ? 1 : (this.pose.staucht ?? 1);
        this.gangwerk?.haltungSofort(omniHaltung(this.poseName));
    }

    get name(): string {
        return this.poseName;
    }

    setzePose(name: string): void {
        const { name: gezeigt, pose } = omniPose(name);
        if (gezeigt === this.poseName) return;
        this.poseName = gezeigt;
        this.pose = pose;
        this.t = 0;
        this.spielUhr = 0;
        if (gezeigt === "aufstehen" && this.gangwerk && this.gangwerk.sitzen < 0.9) this.gangwerk.haltungSofort("sitzt");
    }

    takt(dt: number): void {
        this.t += dt;
        this.zeit += dt;
        const p = this.pose;
        const a = this.aktionen;
        for (const k of ["ruhe", "boden", "schweben"] as Klasse[]) this.gewichte[k] = naeher(this.gewichte[k], p.klasse === k ? 1 : 0, 9, dt);
        if (a) {
            a.ruhe.setEffectiveWeight(this.gewichte.ruhe);
            a.ruhe.time = RUHE_ANTEIL * a.ruhe.getClip().duration;
            a.ruhe.timeScale = 0;
            a.boden.setEffectiveWeight(this.gewichte.boden);
            a.fluegel.setEffectiveWeight(this.gewichte.schweben);
            a.schweben.setEffectiveWeight(this.gewichte.schweben);
            for (const x of [a.boden, a.fluegel, a.schweben]) x.timeScale = p.tempo;
        }
        this.mixer.update(dt);
        const w = this.gangwerk;
        this.blick.x = naeher(this.blick.x, this.blick.zielX, 7, dt);
        this.blick.y = naeher(this.blick.y, this.blick.zielY, 7, dt);
        if (w) {
            w.haltung(dt, omniHaltung(this.poseName));
            const spiel = KOPFSPIEL[this.poseName];
            if (spiel) {
                this.spielUhr += dt;
                if (this.spielUhr >= spiel.alle) {
                    this.spielUhr = 0;
                    w.kopfSpiel(spiel.art, 1.3);
                }
            }
            w.kopfSpielen(dt);
            w.kopfBlick(this.blick.x, this.blick.y);
            w.anfang();
        }
        const o = omniOverlay(p, this.t);
        const k = this.knochen;
        const dazu = (n: string, x: number, y: number, z: number) => k[n]?.quaternion.multiply(new THREE.Quaternion().setFromEuler(new THREE.Euler(rad(x), rad(y), rad(z))));
        dazu("chest", o.bV, 0, 0);
        dazu("head", o.kN, o.kD, -o.kR);
        dazu("earend", 0, 0, -o.ohr);
        dazu("R_earend", 0, 0, o.ohr);
        for (const n of ["tail1", "tail2", "tail3"]) dazu(n, o.schwH / 2, o.schw / 2, 0);
        dazu("wing_L0", 0, 0, 0.6 * o.fl);
        dazu("wing_R0", 0, 0, -0.6 * o.fl);
        dazu("wing_L1", 0, 0, 0.25 * o.fl);
        dazu("wing_R1", 0, 0, -0.25 * o.fl);
        dazu("frontleg", o.bein, 0, 0);
        this.yaw = naeher(this.yaw, p.yaw + o.gier, 8, dt);
        if (!w) this.staucht = naeher(this.staucht, p.staucht ?? 1, 8, dt);
        const schwebt = p.klasse === "schweben" ? 0.1 : 0;
        this.hoehe = naeher(this.hoehe, (schwebt + o.lift + o.hy + (p.hupf ?? 0) * Math.sin(2.6 * this.zeit)) * FIGUREN.omni.hoehe, 10, dt);
        this.gruppe.rotation.y = rad(this.yaw);
        this.gruppe.scale.set(1, this.staucht, 1);
        // Sitting and lying fold the body down about the hips: what would sink below the ground is raised
        // back onto it.
        const haltung = w ? Math.min(1, w.sitzen + w.liegen) : 0;
        this.gruppe.position.y = 0;
        const sinkt = haltung > 0 ? Math.max(0, this.ruheTiefe - this.tiefsterKnochen()) * haltung : 0;
        this.boden = naeher(this.boden, sinkt, 10, dt);
        this.gruppe.position.y = this.hoehe + this.boden;
        for (const m of this.materialien) {
            if (!m.emissive) continue;
            const eigen = (m.userData.emissiv as THREE.Color | undefined) ?? new THREE.Color(0);
            m.emissive.copy(eigen).lerp(new THREE.Color(this.poseName === "wasserzauber" ? 0x7fd8ff : 0xffe066), Math.min(1, 1.5 * o.glut));
        }
    }

    /** The lowest bone's height above the group's origin. */
    private tiefsterKnochen(): number {
        this.gruppe.updateMatrixWorld(true);
        const v = new THREE.Vector3();
        let tief = Infinity;
        for (const b of Object.values(this.knochen)) tief = Math.min(tief, b.getWorldPosition(v).y);
        return tief - this.gruppe.position.y;
    }

    /** After the frame is drawn: the gait engine takes its changes off again. */
    nachDemZeichnen(): void {
        this.gangwerk?.abschluss();
    }

    freigeben(): void {
        kopieFreigeben({ mixer: this.mixer, szene: this.szene, materialien: this.materialien, gruppe: this.gruppe });
    }
}
