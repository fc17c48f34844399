// The map's sky: the gradient behind everything, the three lights it colours, sun, moon, stars and the clouds
// under the archipelago, by the time of day and the made-up weather.
import * as THREE from "three";
import { seededRandom } from "../../../shared/seededRandom";
import { bewoelkung, himmelBei, himmelLichtFarbe, stundeFuer, tagesWinkel, wetterWort, type Tageszeit, type Wetter, type Rgb } from "../himmelWerte";
import { glutTextur } from "./etikett";

export interface KartenLichter {
    himmel: THREE.HemisphereLight;
    sonne: THREE.DirectionalLight;
    gegen: THREE.DirectionalLight;
}

const farbe = (c: Rgb) => new THREE.Color().setRGB(c[0], c[1], c[2], THREE.SRGBColorSpace);
const css = (c: Rgb) => `rgb(${Math.round(c[0] * 255)}, ${Math.round(c[1] * 255)}, ${Math.round(c[2] * 255)})`;

interface Wolke {
    sprite: THREE.Sprite;
    tempo: number;
}

export class KartenHimmel {
    tageszeit: Tageszeit = "auto";
    readonly wetter: Wetter;
    nacht = 0;
    private stunde = -1;
    private letzteLesung = -Infinity;
    private schwarz = false;
    private erzwingen = true;
    private readonly verlauf: HTMLCanvasElement;
    private readonly hintergrund: THREE.CanvasTexture;
    private readonly sonnenSprite: THREE.Sprite;
    private readonly mond: THREE.Sprite;
    private readonly sterne: THREE.Points;
    private readonly wolken: Wolke[] = [];
    private readonly wolkenGruppe = new THREE.Group();
    private readonly bewoelkt: number;
    private readonly rand: number;
    private readonly glut = glutTextur();
    private readonly schwarzFarbe = new THREE.Color(0, 0, 0);

    constructor(
        private readonly szene: THREE.Scene,
        private readonly lichter: KartenLichter,
        radius: number,
        tiefste: number,
        private readonly ruhigBewegung: () => boolean,
        jetzt: () => number = Date.now,
    ) {
        this.verlauf = document.createElement("canvas");
        this.verlauf.width = 2;
        this.verlauf.height = 256;
        this.hintergrund = new THREE.CanvasTexture(this.verlauf);
        this.hintergrund.colorSpace = THREE.SRGBColorSpace;
        szene.background = this.hintergrund;

        this.sonnenSprite = new THREE.Sprite(new THREE.SpriteMaterial({ map: this.glut, color: "#FFF4D0", transparent: true, depthWrite: false, blending: THREE.AdditiveBlending, fog: false }));
        this.sonnenSprite.scale.setScalar(120);
        this.mond = new THREE.Sprite(new THREE.SpriteMaterial({ map: this.mondTextur(), transparent: true, depthWrite: false, fog: false }));
        this.mond.scale.setScalar(70);
        szene.add(this.sonnenSprite, this.mond);

        const r = seededRandom("kartenhimmel");
        const lagen = new Float32Array(700 * 3);
        for (let i = 0; i < 700; i++) {
            const u = r() * 2 * Math.PI;
            const v = Math.acos(1 - 2 * r() * 0.55);
            const d = 300 + 60 * r();
            lagen.set([Math.sin(v) * Math.cos(u) * d, Math.cos(v) * d, Math.sin(v) * Math.sin(u) * d], i * 3);
        }
        const g = new THREE.BufferGeometry();
        g.setAttribute("position", new THREE.BufferAttribute(lagen, 3));
        this.sterne = new THREE.Points(g, new THREE.PointsMaterial({ color: "#FFFFFF", size: 1.4, sizeAttenuation: false, transparent: true, depthWrite: false }));
        szene.add(this.sterne);

        this.bewoelkt = bewoelkung(jetzt());
        this.wetter = wetterWort(this.bewoelkt);
        const anzahl = Math.round(40 + 50 * this.bewoelkt);
        this.rand = radius + 70;
        const wr = seededRandom(`wolken|${Math.floor(jetzt() / 86_400_000)}`);
        const wolkenTex = this.wolkenTextur();
        for (let i = 0; i < anzahl; i++) {
            const w = 26 + 40 * wr();
            const tempo = 0.25 + 0.5 * wr();
            const m = new THREE.SpriteMaterial({ map: wolkenTex, transparent: true, depthWrite: false, fog: false });
            const s = new THREE.Sprite(m);
            s.scale.set(w * 1.6, w, 1);
            // Evenly over the disc: the square root spreads the radius.
            const rr = Math.sqrt((i + 0.5) / anzahl) * this.rand;
            const winkel = i * 2.39996;
            s.position.set(Math.cos(winkel) * rr, tiefste - 16 - 6 * wr(), Math.sin(winkel) * rr);
            this.wolken.push({ sprite: s, tempo });
            this.wolkenGruppe.add(s);
        }
        szene.add(this.wolkenGruppe);
    }

    private mondTextur(): THREE.CanvasTexture {
        const c = document.createElement("canvas");
        c.width = c.height = 64;
        const ctx = c.getContext("2d")!;
        const g = ctx.createRadialGradient(32, 32, 8, 32, 32, 32);
        g.addColorStop(0, "rgba(240,244,255,1)");
        g.addColorStop(0.45, "rgba(220,228,255,0.95)");
        g.addColorStop(0.55, "rgba(200,210,255,0.25)");
        g.addColorStop(1, "rgba(200,210,255,0)");
        ctx.fillStyle = g;
        ctx.fillRect(0, 0, 64, 64);
        const t = new THREE.CanvasTexture(c);
        t.colorSpace = THREE.SRGBColorSpace;
        return t;
    }

    private wolkenTextur(): THREE.CanvasTexture {
        const c = document.createElement("canvas");
        c.width = 128;
        c.height = 64;
        const ctx = c.getContext("2d")!;
        for (const [x, y, rr] of [[40, 38, 22], [64, 30, 26], [88, 38, 20], [64, 42, 24]] as const) {
            const g = ctx.createRadialGradient(x, y, 0, x, y, rr);
            g.addColorStop(0, "rgba(255,255,255,0.9)");
            g.addColorStop(1, "rgba(255,255,255,0)");
            ctx.fillStyle = g;
            ctx.fillRect(0, 0, 128, 64);
        }
        return new THREE.CanvasTexture(c);
    }

    setzeModus(modus: Tageszeit): void {
        this.tageszeit = modus;
        this.erzwingen = true;
    }

    setzeSchwarz(an: boolean): void {
        this.schwarz = an;
        this.erzwingen = true;
    }

    /** The hour the sky shows (−1 before the first). */
    get gezeigteStunde(): number {
        return this.stunde;
    }

    update(sekunden: number, zeit: number): void {
        if (this.erzwingen || zeit - this.letzteLesung >= 5) {
            this.letzteLesung = zeit;
            const h = stundeFuer(this.tageszeit);
            if (this.erzwingen || Math.abs(h - this.stunde) >= 0.02) this.anwenden(h);
            this.erzwingen = false;
        }
        if (this.schwarz || this.ruhigBewegung()) return;
        for (const w of this.wolken) {
            const p = w.sprite.position;
            p.x += w.tempo * sekunden;
            if (p.x > this.rand) p.x -= 2 * this.rand;
        }
    }

    private anwenden(h: number): void {
        this.stunde = h;
        const w = himmelBei(h);
        const ctx = this.verlauf.getContext("2d")!;
        if (this.schwarz) {
            ctx.fillStyle = "#000000";
            ctx.fillRect(0, 0, 2, 256);
        } else {
            const v = ctx.createLinearGradient(0, 0, 0, 256);
            v.addColorStop(0, css(w.oben));
            v.addColorStop(0.55, css(w.mitte));
            v.addColorStop(1, css(w.unten));
            ctx.fillStyle = v;
            ctx.fillRect(0, 0, 2, 256);
        }
        this.hintergrund.needsUpdate = true;
        this.szene.background = this.schwarz ? this.schwarzFarbe : this.hintergrund;

        const { himmel, sonne, gegen } = this.lichter;
        himmel.intensity = w.himmelLicht;
        himmel.color.copy(farbe(himmelLichtFarbe(w.oben)));
        himmel.groundColor.copy(farbe(w.bodenLicht));
        sonne.intensity = Math.max(0.15, w.sonne);
        sonne.color.copy(farbe(w.sonnenFarbe));
        const a = tagesWinkel(h);
        sonne.position.set(-Math.cos(a) * 40, 20 + Math.max(0, Math.sin(a)) * 40, 40);
        gegen.intensity = w.sonne < 0.25 ? 0.9 : 0.5;
        this.nacht = 1 - Math.min(1, w.sonne);

        const bogen = (b: number) => new THREE.Vector3(-Math.cos(b) * 280, Math.max(-30, 230 * Math.sin(b) + 20), -150);
        this.sonnenSprite.position.copy(bogen(a));
        this.sonnenSprite.material.opacity = Math.min(1, 0.9 * w.sonne);
        const mb = ((((h + 12) % 24) - 6) / 12) * Math.PI;
        this.mond.position.copy(bogen(mb));
        this.mond.material.opacity = Math.sin(mb) > -0.1 ? Math.min(1, 0.85 * (1 - w.sonne)) : 0;
        (this.sterne.material as THREE.PointsMaterial).opacity = 0.85 * w.sterne;
        const wolkenFarbe = farbe(w.wolken);
        const nachtFaktor = w.sonne < 0.25 ? 1 : 0.6;
        for (const wo of this.wolken) {
            wo.sprite.material.color.copy(wolkenFarbe);
            wo.sprite.material.opacity = w.wolkenAlpha * (0.3 + 0.5 * this.bewoelkt) * (0.7 + 0.3 * ((wo.tempo - 0.25) / 0.5)) * nachtFaktor;
        }
        const sichtbar = !this.schwarz;
        this.sonnenSprite.visible = sichtbar && w.sonne > 0.01;
        this.mond.visible = sichtbar;
        this.sterne.visible = sichtbar && w.sterne > 0.01;
        this.wolkenGruppe.visible = sichtbar;
    }

    /** The hour shown (for tests and the clock's title). */
    get stundeJetzt(): number {
        return this.stunde;
    }

    dispose(): void {
        this.szene.remove(this.sonnenSprite, this.mond, this.sterne, this.wolkenGruppe);
        this.hintergrund.dispose();
        this.glut.dispose();
        this.sterne.geometry.dispose();
        (this.sterne.material as THREE.Material).dispose();
        this.sonnenSprite.material.dispose();
        this.mond.material.map?.dispose();
        this.mond.material.dispose();
        this.wolken[0]?.sprite.material.map?.dispose();
        for (const w of this.wolken) w.sprite.material.dispose();
    }
}
