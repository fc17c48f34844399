// The figures on the farm: Ziru with her clips and gait engine, the apprentice with its jet flames, and
// Quonda and Dud as upright sprites with a round shadow.
import * as THREE from "three";
import { clone as skelettKlon } from "three/examples/jsm/utils/SkeletonUtils.js";
import { frameUrl, motion } from "../figur/bewegungen";
import { Gangwerk } from "../figuren3d/gangwerk";
import { kopieFreigeben, type Modell } from "../figuren3d/laden";
import { ableiten, quellClips, RUHE_ANTEIL } from "../figuren3d/omniClips";
import { RoboterFigur } from "../figuren3d/roboter";
import { gangart, naeher, type Koerper } from "./bewegung";
import { Bodenkontakt, tiefsterPunkt } from "./bodenkontakt";

// ---- Ziru ------------------------------------------------------------------------------------------------

export class ZiruFigur {
    readonly gruppe = new THREE.Group();
    readonly koerper = new THREE.Group();
    readonly mixer: THREE.AnimationMixer;
    readonly gangwerk: Gangwerk | null = null;
    private readonly szene: THREE.Object3D;
    private readonly materialien: THREE.Material[] = [];
    private readonly knochen: Record<string, THREE.Bone> = {};
    private readonly a: { boden: THREE.AnimationAction; ruhe: THREE.AnimationAction; fluegel: THREE.AnimationAction; schweben: THREE.AnimationAction } | null = null;
    private readonly gehClip: THREE.AnimationAction | null = null;
    flugGewicht = 0;
    bewegGewicht = 0;
    private galopp = 0;
    private strecken = 0;
    private kopf: { art: "nicken" | "schuetteln"; rest: number } | null = null;
    private readonly kontakt: Bodenkontakt;

    constructor(modell: Modell, warne: (text: string) => void) {
        this.szene = skelettKlon(modell.szene);
        this.szene.traverse((o) => {
            if ((o as THREE.Bone).isBone) this.knochen[o.name] = o as THREE.Bone;
            const m = o as THREE.Mesh;
            if (!m.isMesh) return;
            m.frustumCulled = false;
            m.castShadow = true;
            const neu = (Array.isArray(m.material) ? m.material : [m.material]).map((x) => {
                const c = x.clone() as THREE.MeshStandardMaterial;
                c.roughness = 0.8;
                c.metalness = 0;
                this.materialien.push(c);
                return c;
            });
            m.material = Array.isArray(m.material) ? neu : neu[0]!;
        });
        this.koerper.add(this.szene);
        this.gruppe.add(this.koerper);
        this.mixer = new THREE.AnimationMixer(this.szene);
        const c = ableiten(modell.clips);
        if (c) {
            this.a = {
                boden: this.mixer.clipAction(c.boden),
                ruhe: this.mixer.clipAction(c.ruhe),
                fluegel: this.mixer.clipAction(c.luftFluegel),
                schweben: this.mixer.clipAction(c.luftSchweben),
            };
            for (const x of Object.values(this.a)) x.play();
            this.a.ruhe.time = RUHE_ANTEIL * c.ruhe.duration;
            this.a.ruhe.timeScale = 0;
        } else {
            const g = quellClips(modell.clips).gehen;
            if (g) {
                this.gehClip = this.mixer.clipAction(g);
                this.gehClip.play();
            }
        }
        this.mixer.update(0);
        // The larger horizontal extent is 2.4; the head points along +z.
        this.gruppe.updateMatrixWorld(true);
        const box = new THREE.Box3().setFromObject(this.szene, true);
        const g = box.getSize(new THREE.Vector3());
        this.koerper.scale.setScalar(2.4 / Math.max(1e-6, g.x, g.z));
        const kopf = this.knochen.head?.getWorldPosition(new THREE.Vector3()) ?? new THREE.Vector3(0, 0, 1);
        const hips = this.knochen.Hips?.getWorldPosition(new THREE.Vector3()) ?? new THREE.Vector3();
        this.szene.rotation.y = -Math.atan2(kopf.x - hips.x, kopf.z - hips.z);
        this.koerper.updateMatrixWorld(true);
        const gestellt = new THREE.Box3().setFromObject(this.szene, true);
        this.koerper.position.y = -gestellt.min.y;
        try {
            if (!this.a) throw new Error("clips");
            this.gangwerk = new Gangwerk(this.gruppe, this.knochen, this.koerper);
        } catch {
            warne("Ziru-Hof: Gangarten nicht verfügbar, es bleibt beim Gehen-Clip");
            this.gangwerk = null;
        }
        this.kontakt = new Bodenkontakt(this.koerper.position.y, this.gangwerk !== null);
    }

    kopfSpiel(art: "nicken" | "schuetteln", dauer: number): void {
        this.kopf = { art, rest: dauer };
        this.gangwerk?.kopfSpiel(art, dauer);
    }

    /** One frame: the weights, clip speeds, the gait and the posture; place and turn from the body. */
    takt(k: Koerper, dt: number, zeit: number, ruhig: boolean, ueberBoden: number): void {
        const fliegtJetzt = k.fliegt || ueberBoden > 0.4;
        this.flugGewicht = naeher(this.flugGewicht, fliegtJetzt ? 1 : 0, 8, dt);
        this.bewegGewicht = naeher(this.bewegGewicht, !fliegtJetzt && k.tempo > 0.15 ? 1 : 0, 10, dt);
        const v = k.tempo;
        const glatt = (a: number, b: number, x: number) => {
            const t = Math.min(1, Math.max(0, (x - a) / (b - a)));
            return t * t * (3 - 2 * t);
        };
        this.galopp = naeher(this.galopp, glatt(1.5, 7, v), 5, dt);
        this.strecken = naeher(this.strecken, 0.8 * glatt(12.65, 20.4, v), 3, dt);
        if (this.a) {
            const fl = this.flugGewicht;
            this.a.ruhe.setEffectiveWeight((1 - fl) * (1 - this.bewegGewicht));
            this.a.boden.setEffectiveWeight((1 - fl) * this.bewegGewicht);
            this.a.boden.timeScale = 0.55 + 1.2 * Math.min(1, v / 11) + 0.9 * glatt(11, 24, v);
            this.a.fluegel.setEffectiveWeight(fl);
            this.a.schweben.setEffectiveWeight(fl);
            this.a.fluegel.timeScale = (ruhig ? 0.55 : 1) * (0.9 + 0.9 * Math.min(1, v / 24) + (k.vy > 2 ? 0.5 : 0));
        } else if (this.gehClip) this.gehClip.timeScale = Math.max(0.35, (0.55 * v) / 2.4);
        this.mixer.update(dt);
        if (this.kopf && (this.kopf.rest -= dt) <= 0) this.kopf = null;
        const w = this.gangwerk;
        if (w) {
            w.haltung(dt, k.ruhehaltung, k.tempo);
            w.gehen(dt, gangart(v), v / 1.8, this.bewegGewicht);
            w.kopfSpielen(dt);
            w.anfang();
        }
        const ruht = !k.fliegt && ueberBoden < 0.05 && k.tempo < 0.15 && k.ruhehaltung === "steht";
        this.koerper.position.y = this.kontakt.schritt({ flugGewicht: this.flugGewicht, ruht }, () => tiefsterPunkt(this.szene, this.gruppe));
        this.gruppe.position.set(k.x, k.y, k.z);
        this.gruppe.rotation.set(0, 0, 0);
        this.gruppe.rotation.order = "YXZ";
        this.gruppe.rotation.y = k.winkel;
        this.gruppe.rotation.x = k.neigung;
        this.gruppe.rotation.z = -k.rollen;
        const atmen = ruhig ? 1 : 1 + 0.012 * Math.sin(1.8 * zeit);
        this.gruppe.scale.set(1, atmen, 1);
    }

    nachDemZeichnen(): void {
        this.gangwerk?.abschluss();
    }

    freigeben(): void {
        kopieFreigeben({ mixer: this.mixer, szene: this.szene, materialien: this.materialien, gruppe: this.gruppe });
    }
}

// ---- the apprentice -------------------------------------------------------------------------------------

export class LehrlingFigur {
    readonly figur: RoboterFigur;
    readonly gruppe = new THREE.Group();
    private readonly flammen: THREE.Mesh[] = [];
    private clip = "";

    constructor(modell: Modell) {
        this.figur = new RoboterFigur(modell, "lehrling");
        this.figur.gruppe.scale.setScalar(1.9 / this.figur.hoehe);
        this.gruppe.add(this.figur.gruppe);
        const mat = new THREE.MeshBasicMaterial({ color: 0x7fd8ff, transparent: true, opacity: 0.8, depthWrite: false, blending: THREE.AdditiveBlending });
        for (const x of [-0.16, 0.16]) {
            const f = new THREE.Mesh(new THREE.ConeGeometry(0.09, 0.5, 10), mat);
            f.rotation.x = Math.PI;
            f.position.set(x, -0.22, 0);
            f.visible = false;
            this.flammen.push(f);
            this.gruppe.add(f);
        }
    }

    spiele(clip: string, tempo: number): void {
        if (clip !== this.clip) {
            this.clip = clip;
            this.figur.spiele(clip, { tempo, schleife: clip !== "Boom_Dance" && clip !== "Agree_Gesture" });
        } else this.figur.spiele(clip, { tempo });
    }

    takt(dt: number, flammen: boolean, zeit: number): void {
        this.figur.mixer.update(dt);
        for (const f of this.flammen) {
            f.visible = flammen;
            f.scale.y = 0.8 + 0.3 * Math.abs(Math.sin(zeit * 23 + f.position.x * 9));
        }
    }

    freigeben(): void {
        kopieFreigeben({ mixer: this.figur.mixer, szene: this.figur.szene, materialien: this.figur.materialien, gruppe: this.gruppe });
        for (const f of this.flammen) f.geometry.dispose();
        (this.flammen[0]?.material as THREE.Material | undefined)?.dispose();
    }
}

// ---- sprites --------------------------------------------------------------------------------------------

const texturen = new Map<string, THREE.Texture>();

function textur(url: string): THREE.Texture {
    let t = texturen.get(url);
    if (!t) {
        t = new THREE.TextureLoader().load(url, undefined, undefined, () => undefined);
        t.colorSpace = THREE.SRGBColorSpace;
        texturen.set(url, t);
    }
    return t;
}

export function texturenFreigeben(): void {
    for (const t of texturen.values()) t.dispose();
    texturen.clear();
}

/** Starts loading a figure's motions and stills, so the first play does not flicker. */
export function spriteVorladen(figur: string, bewegungen: readonly string[], stills: readonly string[]): void {
    for (const name of bewegungen) {
        const b = motion(figur, name);
        for (let n = 1; n <= (b?.bilder ?? 0); n++) textur(frameUrl(figur, name, n));
    }
    for (const s of stills) textur(`/assets/poses/${figur}/${s}.png`);
}

/** A 2D figure standing upright in the scene, with a round shadow. */
export class SpriteFigur {
    readonly gruppe = new THREE.Group();
    readonly sprite: THREE.Sprite;
    private readonly schatten: THREE.Mesh;
    x: number;
    z: number;
    y = 0;
    /** Height above its ground (flying). */
    lift = 0;
    tempo = 0;
    private bewegung: { name: string; t: number; danach: string | null; laeufe: number } | null = null;
    private still = "steht";
    gespiegelt = false;

    constructor(readonly figur: string, readonly hoehe: number, x: number, z: number) {
        this.x = x;
        this.z = z;
        this.sprite = new THREE.Sprite(new THREE.SpriteMaterial({ transparent: true, alphaTest: 0.05, side: THREE.DoubleSide }));
        this.sprite.center.set(0.5, 0);
        this.sprite.scale.set(hoehe, hoehe, 1);
        this.schatten = new THREE.Mesh(new THREE.CircleGeometry(0.28 * hoehe, 24), new THREE.MeshBasicMaterial({ color: 0x000000, transparent: true, opacity: 0.28, depthWrite: false }));
        this.schatten.rotation.x = -Math.PI / 2;
        this.gruppe.add(this.sprite, this.schatten);
    }

    /** Plays a motion (looping, or a number of runs and then an optional follow-up); unknown: the still "steht". */
    spiele(name: string, danach: string | null = null): void {
        if (this.bewegung?.name === name) return;
        if (!motion(this.figur, name)) {
            this.zeigeStill("steht");
            return;
        }
        this.bewegung = { name, t: 0, danach, laeufe: 0 };
    }

    zeigeStill(name: string): void {
        this.bewegung = null;
        this.still = name;
    }

    get aktuell(): string {
        return this.bewegung?.name ?? this.still;
    }

    takt(dt: number, boden: number, sichtbar = true): void {
        this.gruppe.visible = sichtbar;
        this.y = boden;
        let url = `/assets/poses/${this.figur}/${this.still}.png`;
        const b = this.bewegung;
        if (b) {
            const m = motion(this.figur, b.name)!;
            const ms = m.msGross || 220;
            b.t += dt;
            let n = Math.floor((b.t * 1000) / ms);
            const laeufe = m.durchlaeufe ?? 1;
            if (!m.schleife && n >= m.bilder * laeufe) {
                if (b.danach) {
                    const d = b.danach;
                    this.bewegung = null;
                    this.spiele(d);
                    return this.takt(0, boden, sichtbar);
                }
                n = m.bilder - 1;
            }
            url = frameUrl(this.figur, b.name, (n % m.bilder) + 1);
        }
        const mat = this.sprite.material;
        const t = textur(url);
        const bereit = (x: THREE.Texture | null) => !!x && !!(x.image as HTMLImageElement | undefined)?.naturalWidth;
        if (mat.map !== t && bereit(t)) {
            mat.map = t;
            mat.needsUpdate = true;
        }
        this.sprite.visible = bereit(mat.map);
        this.sprite.scale.set(this.gespiegelt ? -this.hoehe : this.hoehe, this.hoehe, 1);
        this.sprite.position.set(this.x, boden + this.lift, this.z);
        this.schatten.position.set(this.x, boden + 0.04, this.z);
        this.schatten.scale.setScalar(Math.max(0.35, 1 - 0.1 * this.lift));
    }

    freigeben(): void {
        this.sprite.material.dispose();
        this.schatten.geometry.dispose();
        (this.schatten.material as THREE.Material).dispose();
        this.gruppe.removeFromParent();
    }
}
