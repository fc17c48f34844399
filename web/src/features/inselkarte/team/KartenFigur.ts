// A figure on the island map: the apprentice and Zora as robot figure objects with clips, gestures and jet
// flames, Ziru with her gait engine; each with a soft shadow, a name tag and a speech bubble.
import * as THREE from "three";
import { loadRobot, ladeOmni } from "../../figuren3d/laden";
import { RoboterFigur } from "../../figuren3d/roboter";
import { neuerKoerper as hofKoerper } from "../../hof/bewegung";
import { ZiruFigur } from "../../hof/figuren";
import { glutTextur, textSprite } from "../szene/etikett";
import { FORMEN, neuerKoerper, type FigurName, type FormWerte, type Koerper } from "./bewegung";
import { NAMEN } from "./rede";
import { Sprechblase } from "./sprechblase";

export type Geste = "winken" | "tanzen" | "nicken" | "schuetteln";

const GESTEN_CLIP: Readonly<Record<"lehrling" | "zora", (g: Geste) => string>> = {
    lehrling: (g) => (g === "tanzen" ? "Boom_Dance" : "Agree_Gesture"),
    zora: () => "360_Power_Spin_Jump",
};

let schattenTextur: THREE.Texture | null = null;

export class KartenFigur {
    readonly gruppe = new THREE.Group();
    readonly form: FormWerte;
    readonly koerper: Koerper;
    readonly blase = new Sprechblase();
    readonly schild: THREE.Sprite;
    /** Ziru only: seconds without moving, and whether the surroundings rest. */
    still = 0;
    private readonly drehung = new THREE.Group();
    private readonly robo: RoboterFigur | null = null;
    private readonly ziru: ZiruFigur | null = null;
    private readonly ziruKoerper = hofKoerper();
    private readonly flammen: THREE.Mesh[] = [];
    private readonly schatten: THREE.Mesh;
    private geste: { rest: number; art: Geste } | null = null;
    private blick = { x: 0, y: 0 };
    boden = 0;
    /** Seconds standing on the ground without moving or a gesture. */
    private ruhtSeit = 0;

    private constructor(
        readonly name: FigurName,
        modell: Awaited<ReturnType<typeof loadRobot>>,
        warne: (text: string) => void,
    ) {
        this.form = FORMEN[name];
        this.koerper = neuerKoerper(0, 0, 0, 0);
        this.gruppe.add(this.drehung);
        if (name === "omni") {
            let ohneGang = false;
            this.ziru = new ZiruFigur(modell, () => (ohneGang = true));
            if (ohneGang) warne("Inselkarte: Omnis Gangarten nicht verfügbar");
            // Its wider side is 2.4 on the farm; here 1.2.
            this.ziru.gruppe.scale.setScalar(0.5);
            this.drehung.add(this.ziru.gruppe);
        } else {
            this.robo = new RoboterFigur(modell, name);
            this.robo.gruppe.scale.setScalar(this.form.hoehe / this.robo.hoehe);
            this.drehung.add(this.robo.gruppe);
            this.robo.spiele("Alert");
            const mat = new THREE.MeshBasicMaterial({ color: 0x7fd8ff, transparent: true, opacity: 0.85, depthWrite: false, blending: THREE.AdditiveBlending });
            for (const x of [-0.09, 0.09]) {
                const f = new THREE.Mesh(new THREE.ConeGeometry(0.05 * (this.form.hoehe / 0.95), 0.32, 10), mat);
                f.rotation.x = Math.PI;
                f.position.set((x * this.form.hoehe) / 0.95, -0.12, 0);
                f.visible = false;
                this.flammen.push(f);
                this.drehung.add(f);
            }
        }
        schattenTextur ??= glutTextur();
        this.schatten = new THREE.Mesh(
            new THREE.PlaneGeometry(1, 1),
            new THREE.MeshBasicMaterial({ map: schattenTextur, color: 0x000000, transparent: true, depthWrite: false }),
        );
        this.schatten.rotation.x = -Math.PI / 2;
        this.schild = textSprite(NAMEN[name], "#FFFFFF", "rgba(10,14,30,0.72)");
        this.schild.scale.set(1.9, 0.48, 1);
        this.schild.visible = false;
        this.blase.sprite.visible = false;
    }

    /** Loads a figure; null (logged) when its model cannot be loaded. */
    static async laden(name: FigurName, warne: (text: string) => void): Promise<KartenFigur | null> {
        try {
            const modell = name === "omni" ? await ladeOmni() : await loadRobot(name);
            return new KartenFigur(name, modell, warne);
        } catch (e) {
            console.error("Inselkarte: Figur", name, e);
            return null;
        }
    }

    /** Everything the figure puts into the scene. */
    get teile(): THREE.Object3D[] {
        return [this.gruppe, this.schatten, this.schild, this.blase.sprite];
    }

    get kopf(): THREE.Vector3 {
        return new THREE.Vector3(this.koerper.x, this.koerper.y + this.form.hoehe, this.koerper.z);
    }

    get gesteLaeuft(): boolean {
        return this.geste !== null;
    }

    gestik(art: Geste): void {
        if (this.ziru) {
            if (art === "nicken" || art === "schuetteln") {
                const dauer = art === "nicken" ? 1.4 : 1.6;
                this.ziru.kopfSpiel(art, dauer);
                this.geste = { rest: dauer, art };
            }
            return;
        }
        if (!this.robo) return;
        const clip = GESTEN_CLIP[this.name as "lehrling" | "zora"](art);
        const tempo = this.name === "zora" && art !== "tanzen" ? 0.6 : 1;
        const laenge = this.robo.spiele(clip, { schleife: false, tempo });
        const grenze = art === "tanzen" ? 5 : this.name === "zora" ? 2 : 3;
        this.geste = { rest: Math.min(grenze, laenge > 0 ? laenge / tempo : grenze), art };
    }

    /** Ziru's look at a point: the head turns within ±1.2 rad and nods within ±0.8. */
    schaue(punkt: THREE.Vector3 | null, dt: number): void {
        let x = 0;
        let y = 0;
        if (punkt) {
            const k = this.kopf;
            const dx = punkt.x - k.x;
            const dz = punkt.z - k.z;
            let a = Math.atan2(dx, dz) - this.koerper.w;
            a = Math.atan2(Math.sin(a), Math.cos(a));
            if (Math.abs(a) <= 2.2) {
                x = Math.max(-1.2, Math.min(1.2, a));
                y = Math.max(-0.8, Math.min(0.8, Math.atan2(punkt.y - k.y, Math.hypot(dx, dz))));
            }
        }
        const n = Math.min(1, 6 * dt);
        this.blick.x += (x - this.blick.x) * n;
        this.blick.y += (y - this.blick.y) * n;
    }

    /**
     * One frame of drawing: pose, clips, flames, shadow, tag and bubble. With `reglos` (reduced motion) a figure
     * that has stood still for a moment holds its pose.
     */
    zeichne(dt: number, zeit: number, ruhig: boolean, schildSichtbar: boolean, schildDeckend: boolean, reglos = false): void {
        const k = this.koerper;
        const ueber = Math.max(0, k.y - this.boden);
        this.ruhtSeit = !k.fliegt && ueber < 0.05 && k.tempo < 0.15 && !this.geste ? this.ruhtSeit + dt : 0;
        const takt = reglos && this.ruhtSeit > 1.5 ? 0 : dt;
        this.gruppe.position.set(k.x, k.y, k.z);
        this.drehung.rotation.order = "YXZ";
        this.drehung.rotation.y = k.w;
        this.drehung.rotation.x = k.fliegt ? 0.4 * Math.min(1, k.tempo / this.form.fliegen) : 0;
        if (this.geste && (this.geste.rest -= dt) <= 0) this.geste = null;
        if (this.robo) this.roboterZeichnen(takt, zeit, ruhig, ueber);
        else if (this.ziru) this.ziruZeichnen(takt, zeit, ruhig || takt === 0, ueber);
        // Shadow on the ground below.
        const breite = 0.62 * this.form.hoehe * (1 + 0.06 * ueber);
        this.schatten.position.set(k.x, this.boden + 0.03, k.z);
        this.schatten.scale.set(breite * 1.6, breite * 1.6, 1);
        (this.schatten.material as THREE.MeshBasicMaterial).opacity = Math.max(0.1, 0.9 - 0.07 * ueber);
        this.schild.visible = schildSichtbar;
        this.schild.position.set(k.x, k.y + this.form.hoehe + 0.32, k.z);
        this.schild.material.opacity = schildDeckend ? 1 : 0.85;
        this.blase.zeichne(dt, this.kopf.add(new THREE.Vector3(0, 0.3 + (schildSichtbar ? 0.5 : 0), 0)));
    }

    private roboterZeichnen(dt: number, zeit: number, ruhig: boolean, ueber: number): void {
        const r = this.robo!;
        const k = this.koerper;
        const f = k.tempo / (this.form.hoehe / 1.9);
        if (!this.geste) {
            if (k.fliegt) {
                if (this.name === "lehrling") r.spiele("Alert", { tempo: 0.5 });
                else r.spiele("Walking", { tempo: 0 });
            } else if (this.name === "lehrling") {
                if (f > 4.6) r.spiele("RunFast", { tempo: 0.8 + f / 20 });
                else if (f > 3.9) r.spiele("Running", { tempo: 0.55 + f / 8 });
                else if (f > 0.6) r.spiele("Walking", { tempo: 0.35 + f / 3.6 });
                else r.spiele("Alert");
            } else if (f > 4.2) r.spiele("Running", { tempo: 0.55 + f / 8 });
            else if (f > 0.6) r.spiele("Walking", { tempo: 0.35 + f / 3.6 });
            else r.spiele("Walking", { tempo: 0 });
        }
        if (this.name === "zora" && k.fliegt && !ruhig) this.drehung.rotation.z = 0.25 * Math.sin(2 * zeit);
        else this.drehung.rotation.z = 0;
        r.update(dt);
        const an = k.fliegt || ueber > 0.3;
        for (const [i, fl] of this.flammen.entries()) {
            fl.visible = an;
            const flacker = ruhig ? 1 : 0.85 + 0.15 * Math.sin(22 * zeit + i * 1.7);
            fl.scale.set(1, flacker * Math.min(1.6, 0.8 + 0.04 * k.tempo), 1);
        }
    }

    private ziruZeichnen(dt: number, zeit: number, ruhig: boolean, ueber: number): void {
        const z = this.ziru!;
        const k = this.koerper;
        const hk = this.ziruKoerper;
        hk.tempo = k.tempo / 0.5;
        hk.fliegt = k.fliegt;
        hk.vy = k.vy;
        hk.ruhehaltung = this.still > 60 ? "liegt" : this.still > 8 ? "sitzt" : "steht";
        z.gangwerk?.kopfBlick(this.blick.x, this.blick.y);
        z.takt(hk, dt, zeit, ruhig || this.still > 8, ueber);
        // The farm's figure stands at its own origin; this group carries it.
        z.gruppe.position.set(0, 0, 0);
        z.gruppe.rotation.set(0, 0, 0);
        const atmen = ruhig || this.still > 8 ? 1 : 1 + 0.012 * Math.sin(1.8 * zeit);
        z.gruppe.scale.set(0.5, 0.5 * atmen, 0.5);
    }

    nachDemZeichnen(): void {
        this.ziru?.nachDemZeichnen();
    }

    freigeben(): void {
        if (this.ziru) this.ziru.freigeben();
        if (this.robo) this.robo.freigeben();
        for (const f of this.flammen) f.geometry.dispose();
        (this.flammen[0]?.material as THREE.Material | undefined)?.dispose();
        this.schatten.geometry.dispose();
        (this.schatten.material as THREE.Material).dispose();
        this.schild.material.map?.dispose();
        this.schild.material.dispose();
        this.blase.freigeben();
        for (const t of this.teile) t.removeFromParent();
    }
}
