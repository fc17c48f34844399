// One glass dome on an island: metal base and rim, a glowing glass hemisphere in its kind's colour, a spire,
// and inside a turning sphere carrying the dome's picture (mosaic, video strips, waves or paper sheets).
import * as THREE from "three";
import { convertFileSrc } from "../../bridge";
import { textSprite } from "../inselkarte/szene/etikett";
import { artZeile } from "./arten";
import { bildLaden, blaetterMalen, BILD_BREITE, BILD_HOEHE, filmBildLaden, FILME_HOECHSTENS, mosaikMalen, MOSAIK_HOECHSTENS, streifenMalen, wellenMalen } from "./kuppelBild";
import type { OrdnerInsel } from "./typen";

const AUFFRISCHEN_MS = 300;

const GLAS_VERTEX = `
varying vec3 vNormal;
varying vec3 vBlick;
void main() {
    vec4 welt = modelViewMatrix * vec4(position, 1.0);
    vNormal = normalize(normalMatrix * normal);
    vBlick = normalize(-welt.xyz);
    gl_Position = projectionMatrix * welt;
}`;
const GLAS_FRAGMENT = `
uniform vec3 farbe;
uniform float glut;
varying vec3 vNormal;
varying vec3 vBlick;
void main() {
    float rand = pow(1.0 - abs(dot(normalize(vNormal), normalize(vBlick))), 2.2);
    float a = 0.1 + rand * (0.35 + 0.55 * glut);
    gl_FragColor = vec4(farbe * (0.55 + 0.9 * rand * (0.4 + glut)), a);
}`;

const metall = () => new THREE.MeshStandardMaterial({ color: "#A9B3C4", metalness: 0.75, roughness: 0.32 });

export class Kuppel {
    readonly gruppe = new THREE.Group();
    readonly innen: THREE.Mesh<THREE.SphereGeometry, THREE.MeshBasicMaterial>;
    readonly glas: THREE.Mesh<THREE.SphereGeometry, THREE.ShaderMaterial>;
    readonly etikett: THREE.Sprite;
    private readonly leinwand = document.createElement("canvas");
    private readonly ctx: CanvasRenderingContext2D;
    private readonly textur: THREE.CanvasTexture;
    private film: { video: HTMLVideoElement; textur: THREE.VideoTexture } | null = null;
    private schmutzig = false;
    private letztesAuffrischen = 0;
    private geladen = false;
    /** Its pictures or video frames are loaded and on its texture (or it has none to load). */
    inhaltDa = false;
    private gemalt = false;
    private aus = false;
    readonly phase: number;

    constructor(
        readonly insel: OrdnerInsel,
        readonly art: string,
        readonly anzahl: number,
        readonly radius: number,
        readonly inselIndex: number,
        masstab = 1,
    ) {
        const zeile = artZeile(art);
        this.phase = Math.random() * 6.28;
        this.leinwand.width = BILD_BREITE;
        this.leinwand.height = BILD_HOEHE;
        this.ctx = this.leinwand.getContext("2d")!;
        this.textur = new THREE.CanvasTexture(this.leinwand);
        this.textur.colorSpace = THREE.SRGBColorSpace;
        this.standbildMalen();

        const r = radius;
        const sockel = new THREE.Mesh(new THREE.CylinderGeometry(1.06 * r, 1.14 * r, 0.16, 28), metall());
        sockel.position.y = 0.08;
        const ring = new THREE.Mesh(new THREE.TorusGeometry(1.02 * r, 0.05, 8, 40), metall());
        ring.rotation.x = Math.PI / 2;
        ring.position.y = 0.17;
        this.glas = new THREE.Mesh(
            new THREE.SphereGeometry(r, 36, 18, 0, 2 * Math.PI, 0, Math.PI / 2),
            new THREE.ShaderMaterial({
                uniforms: { farbe: { value: new THREE.Color(zeile.farbe) }, glut: { value: 0.5 } },
                vertexShader: GLAS_VERTEX,
                fragmentShader: GLAS_FRAGMENT,
                transparent: true,
                depthWrite: false,
                side: THREE.DoubleSide,
            }),
        );
        this.glas.position.y = 0.16;
        this.glas.renderOrder = 5;
        const spitze = new THREE.Mesh(new THREE.ConeGeometry(0.06 * r + 0.03, 0.45 * r, 10), metall());
        spitze.position.y = 0.16 + r + 0.2 * r;
        this.innen = new THREE.Mesh(new THREE.SphereGeometry(0.6 * r, 40, 24), new THREE.MeshBasicMaterial({ map: this.textur }));
        this.innen.position.y = 0.16 + 0.42 * r;
        this.innen.rotation.y = Math.PI;
        this.etikett = textSprite(`${zeile.symbol} ${anzahl}`, "#FFFFFF", "rgba(10, 15, 27, 0.72)");
        this.etikett.position.y = 0.16 + r + 0.75 * r + 0.35;
        // Labels grow less than their island, so the root's do not tower over the view.
        const b = (1.1 + 0.25 * r) / Math.pow(Math.max(1, masstab), 0.55);
        this.etikett.scale.set(4 * b, b, 1);
        this.gruppe.add(sockel, ring, this.innen, this.glas, spitze, this.etikett);
        this.gruppe.userData.kuppel = this;
        this.gruppe.traverse((o) => (o.userData.kuppel = this));
    }

    get istBilder(): boolean {
        return this.art === "bild" && this.insel.bilder.length > 0;
    }
    get istFilme(): boolean {
        return this.art === "video" && this.insel.videos.length > 0;
    }

    private standbildMalen(zeit = 0): void {
        const farbe = artZeile(this.art).farbe;
        if (this.istBilder) mosaikMalen(this.ctx, farbe, []);
        else if (this.istFilme) streifenMalen(this.ctx, farbe, new Array(Math.min(FILME_HOECHSTENS, this.insel.videos.length)).fill(null));
        else if (this.art === "audio") wellenMalen(this.ctx, farbe, zeit);
        else blaetterMalen(this.ctx, this.art);
        this.textur.needsUpdate = true;
    }

    /** Loads the pictures or video frames (once, after the intro). */
    async inhalteLaden(): Promise<void> {
        if (this.geladen) return;
        this.geladen = true;
        await this.inhalteMalen();
        this.gemalt = true;
    }

    private async inhalteMalen(): Promise<void> {
        const farbe = artZeile(this.art).farbe;
        if (this.istBilder) {
            const pfade = this.insel.bilder.slice(0, Math.min(MOSAIK_HOECHSTENS, this.anzahl));
            const bilder: (HTMLCanvasElement | null)[] = pfade.map(() => null);
            await Promise.all(
                pfade.map(async (p, i) => {
                    const b = await bildLaden(convertFileSrc(p));
                    if (this.aus || !b) return;
                    bilder[i] = b;
                    // Pictures that fail leave their tiles to the others.
                    mosaikMalen(this.ctx, farbe, bilder.filter((x): x is HTMLCanvasElement => x !== null));
                    this.schmutzig = true;
                }),
            );
            if (!this.aus && bilder.every((b) => b === null)) {
                blaetterMalen(this.ctx, this.art);
                this.schmutzig = true;
            }
        } else if (this.istFilme) {
            const pfade = this.insel.videos.slice(0, Math.min(FILME_HOECHSTENS, this.anzahl));
            const bilder: (HTMLCanvasElement | null)[] = pfade.map(() => null);
            for (const [i, p] of pfade.entries()) {
                const b = await filmBildLaden(convertFileSrc(p));
                if (this.aus) return;
                bilder[i] = b;
                streifenMalen(this.ctx, farbe, bilder);
                this.schmutzig = true;
            }
        }
    }

    /** Per frame: waves near the camera, refreshes while pictures arrive, the glass's glow. */
    schritt(zeit: number, jetzt: number, wellen: boolean, glut: number, dreh: number): void {
        if (wellen && this.art === "audio" && !this.film) {
            wellenMalen(this.ctx, artZeile(this.art).farbe, zeit);
            this.textur.needsUpdate = true;
        }
        if (this.schmutzig && jetzt - this.letztesAuffrischen >= AUFFRISCHEN_MS) {
            this.schmutzig = false;
            this.letztesAuffrischen = jetzt;
            this.textur.needsUpdate = true;
        }
        if (this.gemalt && !this.schmutzig) this.inhaltDa = true;
        this.glas.material.uniforms.glut!.value = glut;
        this.innen.rotation.y += dreh;
    }

    /** The first video plays muted and looping on the inner sphere. */
    spieleFilm(): void {
        if (this.film || !this.istFilme) return;
        const video = document.createElement("video");
        video.muted = true;
        video.loop = true;
        video.playsInline = true;
        video.src = convertFileSrc(this.insel.videos[0]!);
        const textur = new THREE.VideoTexture(video);
        textur.colorSpace = THREE.SRGBColorSpace;
        this.film = { video, textur };
        this.innen.material.map = textur;
        this.innen.material.needsUpdate = true;
        video.play().catch(() => {});
    }

    /** Back to the still picture. */
    stoppeFilm(): void {
        if (!this.film) return;
        this.film.video.pause();
        this.film.video.removeAttribute("src");
        this.film.video.load();
        this.film.textur.dispose();
        this.film = null;
        this.innen.material.map = this.textur;
        this.innen.material.needsUpdate = true;
    }

    get spielt(): boolean {
        return this.film !== null;
    }

    dispose(): void {
        this.aus = true;
        this.stoppeFilm();
        this.gruppe.traverse((o) => {
            const m = o as THREE.Mesh;
            m.geometry?.dispose();
            const mat = m.material as THREE.Material | undefined;
            if (mat) {
                (mat as THREE.SpriteMaterial).map?.dispose();
                mat.dispose();
            }
        });
        this.textur.dispose();
    }
}
