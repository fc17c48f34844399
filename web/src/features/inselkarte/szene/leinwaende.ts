// The picture canvas beside each island: a framed surface that faces the camera, with a faint light cone, the
// island's newest pictures as a slideshow (loaded near the camera, at most two at once, at most 44 kept), its
// newest chat film, and "noch kein Bild" without a picture.
import * as THREE from "three";
import { naechsteLadung, zuEntladen, type BildZustand, type LeinwandLage } from "../leinwandPlan";
import { SCHRIFT } from "./etikett";

const BREITE = 4.6;
const HOEHE = 3;
const DEKODIERT = 384;
const MAX_BILDER = 8;

interface Leinwand {
    id: string;
    halter: THREE.Object3D;
    masstab: number;
    ebene: number;
    gruppe: THREE.Group;
    flaeche: THREE.Mesh<THREE.PlaneGeometry, THREE.MeshBasicMaterial>;
    kegel: THREE.Mesh<THREE.CylinderGeometry, THREE.MeshBasicMaterial>;
    bilder: string[];
    filme: string[];
    index: number;
    zustand: BildZustand;
    textur: THREE.Texture | null;
    hell: number;
    wechselIn: number;
    film: HTMLVideoElement | null;
    aus: boolean;
}

export interface LeinwandInfo {
    index: number;
    anzahl: number;
    film: boolean;
    filme: number;
}

function leerTextur(): THREE.CanvasTexture {
    const c = document.createElement("canvas");
    c.width = 384;
    c.height = 250;
    const ctx = c.getContext("2d")!;
    ctx.fillStyle = "#141A30";
    ctx.fillRect(0, 0, 384, 250);
    ctx.fillStyle = "rgba(10, 15, 27, 0.85)";
    ctx.fillRect(72, 96, 240, 58);
    ctx.fillStyle = "#C9D4F2";
    ctx.font = `600 30px ${SCHRIFT}`;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText("noch kein Bild", 192, 126);
    const t = new THREE.CanvasTexture(c);
    t.colorSpace = THREE.SRGBColorSpace;
    return t;
}

const zufall = (a: number, b: number) => a + (b - a) * Math.random();

export class Leinwaende {
    readonly gruppe = new THREE.Group();
    private readonly liste = new Map<string, Leinwand>();
    private readonly leer = leerTextur();
    private readonly rahmenGeo = new THREE.BoxGeometry(BREITE + 0.24, HOEHE + 0.24, 0.12);
    private readonly rahmenMat = new THREE.MeshStandardMaterial({ color: "#2A3050", emissive: "#4A5FB0", emissiveIntensity: 0.6, roughness: 0.6 });
    private readonly kegelGeo = new THREE.CylinderGeometry(1, 0.05, 1, 16, 1, true);
    private kegelAn = true;
    private readonly tmp = new THREE.Vector3();

    constructor(private readonly ruhig: () => boolean) {}

    fuegeHinzu(id: string, halter: THREE.Object3D, masstab: number, ebene: number): void {
        const gruppe = new THREE.Group();
        const rahmen = new THREE.Mesh(this.rahmenGeo, this.rahmenMat);
        rahmen.position.z = -0.07;
        const flaeche = new THREE.Mesh(new THREE.PlaneGeometry(BREITE, HOEHE), new THREE.MeshBasicMaterial({ map: this.leer, toneMapped: false }));
        gruppe.add(rahmen, flaeche);
        gruppe.scale.setScalar(masstab);
        const kegel = new THREE.Mesh(
            this.kegelGeo,
            new THREE.MeshBasicMaterial({ color: "#BFD4FF", transparent: true, opacity: 0.055, blending: THREE.AdditiveBlending, depthWrite: false, side: THREE.DoubleSide }),
        );
        this.gruppe.add(gruppe, kegel);
        this.liste.set(id, { id, halter, masstab, ebene, gruppe, flaeche, kegel, bilder: [], filme: [], index: 0, zustand: "leer", textur: null, hell: 1, wechselIn: zufall(5, 9), film: null, aus: false });
    }

    blendeAus(id: string): void {
        const l = this.liste.get(id);
        if (!l) return;
        l.aus = true;
        l.gruppe.visible = false;
        l.kegel.visible = false;
    }

    setzeBilder(karte: ReadonlyMap<string, readonly string[]>): void {
        for (const l of this.liste.values()) {
            const neu = [...(karte.get(l.id) ?? [])].slice(0, MAX_BILDER);
            if (neu.join("\n") === l.bilder.join("\n")) continue;
            l.bilder = neu;
            l.index = 0;
            this.entlade(l);
        }
    }

    setzeFilme(karte: ReadonlyMap<string, readonly string[]>): void {
        for (const l of this.liste.values()) l.filme = [...(karte.get(l.id) ?? [])];
    }

    setzeBild(id: string, url: string | null): void {
        const l = this.liste.get(id);
        if (!l || url === null) return;
        l.bilder = [url, ...l.bilder.filter((b) => b !== url)].slice(0, MAX_BILDER);
        l.index = 0;
        l.wechselIn = 20;
        this.entlade(l);
    }

    weiter(id: string, schritt: number): void {
        const l = this.liste.get(id);
        if (!l || l.bilder.length < 2) return;
        l.index = (l.index + schritt + l.bilder.length) % l.bilder.length;
        l.wechselIn = 25;
        this.entlade(l);
    }

    schalteFilm(id: string): boolean {
        const l = this.liste.get(id);
        if (!l) return false;
        if (l.film) {
            this.filmAus(l);
            return false;
        }
        const url = l.filme[0];
        if (!url) return false;
        const v = document.createElement("video");
        v.src = url;
        v.muted = true;
        v.loop = true;
        v.playsInline = true;
        v.crossOrigin = "anonymous";
        l.film = v;
        const tex = new THREE.VideoTexture(v);
        tex.colorSpace = THREE.SRGBColorSpace;
        l.flaeche.material.map = tex;
        l.flaeche.material.needsUpdate = true;
        v.addEventListener("loadedmetadata", () => this.seiten(l, v.videoWidth, v.videoHeight));
        v.play().catch(() => this.filmAus(l));
        return true;
    }

    private filmAus(l: Leinwand): void {
        if (!l.film) return;
        const tex = l.flaeche.material.map;
        l.film.pause();
        l.film.removeAttribute("src");
        l.film = null;
        if (tex && tex !== l.textur && tex !== this.leer) tex.dispose();
        l.flaeche.material.map = l.textur ?? this.leer;
        l.flaeche.material.needsUpdate = true;
        this.seiten(l, l.textur ? (l.textur.image as HTMLCanvasElement).width : BREITE, l.textur ? (l.textur.image as HTMLCanvasElement).height : HOEHE);
    }

    info(id: string): LeinwandInfo {
        const l = this.liste.get(id);
        return { index: l?.index ?? 0, anzahl: l?.bilder.length ?? 0, film: !!l?.film, filme: l?.filme.length ?? 0 };
    }

    /** The canvas's centre in world space (for its screen rectangle). */
    mitte(id: string): { mitte: THREE.Vector3; breite: number; hoehe: number } | null {
        const l = this.liste.get(id);
        if (!l || l.aus) return null;
        return { mitte: l.gruppe.getWorldPosition(new THREE.Vector3()), breite: BREITE * l.masstab, hoehe: HOEHE * l.masstab };
    }

    /** Whether the canvas shows (tests and probes). */
    sichtbar(id: string): boolean {
        return this.liste.get(id)?.gruppe.visible ?? false;
    }

    setzeKegel(an: boolean): void {
        this.kegelAn = an;
    }

    update(kamera: THREE.Camera, sekunden: number, ziel: THREE.Vector3): void {
        const lagen: LeinwandLage[] = [];
        for (const l of this.liste.values()) {
            if (l.aus) continue;
            const pos = l.halter.getWorldPosition(this.tmp);
            const zurKamera = kamera.position.distanceTo(pos);
            const zeigen = zurKamera < (l.ebene === 0 ? 170 : 70);
            l.gruppe.visible = zeigen;
            l.kegel.visible = zeigen && this.kegelAn;
            if (!zeigen) {
                lagen.push({ id: l.id, nah: false, abstand: pos.distanceTo(ziel), zustand: l.zustand, hatBild: l.bilder.length > 0 });
                continue;
            }
            // Above the island and beyond it as seen from the camera, facing the camera.
            const weg = new THREE.Vector3(pos.x - kamera.position.x, 0, pos.z - kamera.position.z);
            if (weg.lengthSq() < 1e-6) weg.set(0, 0, -1);
            weg.normalize().multiplyScalar(3 * l.masstab);
            l.gruppe.position.set(pos.x + weg.x, pos.y + 3.9 * l.masstab, pos.z + weg.z);
            l.gruppe.quaternion.copy(kamera.quaternion);
            const unten = new THREE.Vector3(pos.x, pos.y + 0.9 * l.masstab, pos.z);
            const oben = l.gruppe.position;
            const laenge = unten.distanceTo(oben);
            l.kegel.position.copy(unten).add(oben).multiplyScalar(0.5);
            l.kegel.scale.set(1.6 * l.masstab, laenge, 1.6 * l.masstab);
            l.kegel.quaternion.setFromUnitVectors(new THREE.Vector3(0, 1, 0), oben.clone().sub(unten).normalize());

            const abstand = pos.distanceTo(ziel);
            lagen.push({ id: l.id, nah: zurKamera < (l.ebene === 0 ? 85 : 34), abstand, zustand: l.zustand, hatBild: l.bilder.length > 0 });
            if (l.zustand === "geladen" && l.hell < 1) {
                l.hell = Math.min(1, l.hell + 2.2 * sekunden);
                l.flaeche.material.color.setScalar(l.hell);
            }
            if (abstand < 40 && l.bilder.length > 1 && !l.film && !this.ruhig()) {
                l.wechselIn -= sekunden;
                if (l.wechselIn <= 0) {
                    l.index = (l.index + 1) % l.bilder.length;
                    l.wechselIn = zufall(8, 11);
                    this.entlade(l);
                }
            }
        }
        const laden = naechsteLadung(lagen);
        if (laden !== null) this.lade(this.liste.get(laden)!);
        const weg = zuEntladen(lagen);
        if (weg !== null) this.entlade(this.liste.get(weg)!);
    }

    private lade(l: Leinwand): void {
        const url = l.bilder[l.index];
        if (!url) return;
        l.zustand = "laedt";
        const bild = new Image();
        bild.crossOrigin = "anonymous";
        bild.decoding = "async";
        bild.onload = () => {
            if (l.bilder[l.index] !== url || l.zustand !== "laedt") return;
            const c = document.createElement("canvas");
            c.width = DEKODIERT;
            c.height = Math.max(1, Math.round((DEKODIERT * bild.naturalHeight) / Math.max(1, bild.naturalWidth)));
            c.getContext("2d")!.drawImage(bild, 0, 0, c.width, c.height);
            const tex = new THREE.CanvasTexture(c);
            tex.colorSpace = THREE.SRGBColorSpace;
            l.textur = tex;
            l.zustand = "geladen";
            l.hell = this.ruhig() ? 1 : 0.25;
            if (!l.film) {
                l.flaeche.material.map = tex;
                l.flaeche.material.color.setScalar(l.hell);
                l.flaeche.material.needsUpdate = true;
                this.seiten(l, c.width, c.height);
            }
        };
        bild.onerror = () => {
            if (l.bilder[l.index] === url) l.zustand = "fehler";
        };
        bild.src = url;
    }

    /** Keeps the picture's aspect ratio within 4.6 × 3. */
    private seiten(l: Leinwand, w: number, h: number): void {
        const v = w / Math.max(1, h);
        const sx = v > BREITE / HOEHE ? 1 : (HOEHE * v) / BREITE;
        const sy = v > BREITE / HOEHE ? BREITE / v / HOEHE : 1;
        l.flaeche.scale.set(sx, sy, 1);
    }

    private entlade(l: Leinwand): void {
        if (l.textur) l.textur.dispose();
        l.textur = null;
        l.zustand = "leer";
        if (!l.film) {
            l.flaeche.material.map = this.leer;
            l.flaeche.material.color.setScalar(1);
            l.flaeche.material.needsUpdate = true;
            l.flaeche.scale.set(1, 1, 1);
        }
    }

    dispose(): void {
        for (const l of this.liste.values()) {
            this.filmAus(l);
            l.textur?.dispose();
            l.flaeche.geometry.dispose();
            l.flaeche.material.dispose();
            l.kegel.material.dispose();
        }
        this.liste.clear();
        this.leer.dispose();
        this.rahmenGeo.dispose();
        this.rahmenMat.dispose();
        this.kegelGeo.dispose();
        this.gruppe.removeFromParent();
    }
}
