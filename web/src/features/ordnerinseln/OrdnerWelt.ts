// The folder world's engine: loads a folder's map, builds it as floating islands with glass domes, and owns the
// camera, clicks, the idle turn, the intro, the aim beam and Ziru's search. The overlay reads its fields and
// is told of changes through `beiWahl` and `beiStand`. A frame is drawn only when the picture can change:
// every frame after input, a state change or new contents, during the intro and while the camera or the
// islands move under calm motion; the idle turn and the bobbing at the ambient rate; nothing otherwise. The
// canvas counts its drawn frames in `data-bilder`.
import * as THREE from "three";
import { invoke } from "../../bridge";
import { Bildtakt, RUHE_FPS, Sicht } from "../../shared/bildtakt";
import { etikettenLegen, type Etikett, type Kasten } from "../../shared/etiketten";
import { annaehern, Ruhewaechter } from "../../shared/kameraRuhe";
import { useAppStore } from "../../store/appStore";
import { layoutArchipelago, type ArchipelagoLayout, type InselPlatz } from "../archipel/layout";
import { dioramaInsel } from "../diorama/insel";
import { glutTextur, inselEtikett, textSprite } from "../inselkarte/szene/etikett";
import { Plasmastrahl } from "../inselkarte/szene/plasmastrahl";
import { verschmelzen } from "../inselkarte/szene/verschmelzen";
import { inselZier, type InselZier } from "../inselkarte/szene/zier";
import type { Abschnitt, SpielEngine } from "../spielwiese/vertrag";
import { artZeile, hauptArt, kuppelArten } from "./arten";
import { Kuppel } from "./kuppel";
import { ladeInWelt, type BaumHolen, type LadeZiel } from "./laden";
import { einziehen, introBilder, INSEL_RADIUS, kuppelPlaetze, kuppelRadius, LadeFolge, ordnerKnoten, ordnerSuche, suchZiel, WURZEL_MASSSTAB, ziruSatz } from "./rechnen";
import { ordnerTeamFabrik, type OrdnerBoden, type OrdnerTeam } from "./team";
import type { OrdnerBaum, OrdnerInsel, Wahl } from "./typen";

export const INTRO_S = 2.6;
const WACHSEN_AB = 2.25;
const WACHSEN_S = 0.7;
const ZIRU_MS = 5000;
const KLICK_MS = 450;
const KLICK_PX = 8;
const TREFFER_TAKT_MS = 90;
const WURZEL_SCHEIBE = 2.95;

export interface OrdnerWeltOptionen {
    beiAbschnitt?(abschnitt: Abschnitt): void;
    beiStand?(): void;
    /** The map's source (the native scan unless a test gives one). */
    holen?: BaumHolen;
}

interface WeltInsel {
    insel: OrdnerInsel;
    id: string;
    wurzel: boolean;
    index: number;
    masstab: number;
    tiefe: number;
    halter: THREE.Group;
    koerper: THREE.Object3D;
    zier: InselZier | null;
    kuppeln: Kuppel[];
    etikett: THREE.Sprite;
    etikettText: string;
    etikettGold: boolean;
    /** The name's usual height over its island (it may rise above a name in the way). */
    etikettY: number;
    grundY: number;
    saeule: THREE.Mesh | null;
    phase: number;
}

/** Where a name may stand, in its own heights above its usual place: there, or risen above a name in the way. */
const ETIKETT_HOEHEN = [0, 1.2] as const;

/** The growth curve of an island in the intro, 0 … 1 over its 0.7 s. */
export const wachsen = (s: number): number => {
    const k = Math.min(1, Math.max(0, s));
    return 1 + 2.5 * (k - 1) ** 3 + 1.5 * (k - 1) ** 2;
};

export class OrdnerWelt implements SpielEngine, LadeZiel {
    // Read by the overlay.
    abschnitt: "start" | "laeuft" = "start";
    baum: OrdnerBaum | null = null;
    fehler = "";
    laedt = false;
    treffer: string[] = [];
    teamBereit = false;
    held: string | null = null;
    /** Ziru's sentence about the last search, shown for 5 s. */
    ziruSagt: string | null = null;
    /** Counts the intros; the overlay starts its flying pictures when it changes. */
    intros = 0;
    ruhig = false;
    beiWahl: ((wahl: Wahl) => void) | null = null;
    beiStand: (() => void) | null = null;

    private readonly renderer: THREE.WebGLRenderer;
    private readonly szene = new THREE.Scene();
    private readonly kamera = new THREE.PerspectiveCamera(46, 1, 0.1, 4000);
    private readonly welt = new THREE.Group();
    private readonly linien = new THREE.Group();
    private readonly strahl = new Plasmastrahl();
    private readonly nebenStrahlen = [new Plasmastrahl(), new Plasmastrahl()];
    private readonly glut = glutTextur();
    private readonly folge = new LadeFolge();
    private readonly holen: BaumHolen;
    private readonly abmelden: (() => void)[] = [];
    private inseln: WeltInsel[] = [];
    private kuppeln: Kuppel[] = [];
    private layout: ArchipelagoLayout | null = null;
    private wahl: Wahl = null;
    private gewaehlteKuppel: Kuppel | null = null;
    private team: OrdnerTeam | null = null;
    /** Q and E held while a figure is played. */
    private readonly drehen: [boolean, boolean] = [false, false];

    // Camera.
    private yaw = 0.6;
    private pitch = 0.48;
    private abstand = 60;
    private abstandSoll = 60;
    private readonly ziel = new THREE.Vector3();
    private readonly zielSoll = new THREE.Vector3();
    private weltRadius = 60;

    // Input and aim.
    private druck: { x: number; y: number; zeit: number; weg: number; letzteX: number; letzteY: number } | null = null;
    private zeiger: { x: number; y: number } | null = null;
    private zeigerTempo = new THREE.Vector2();
    private zeigerZeit = 0;
    private letzteBewegung = 0;
    private ahnung: Kuppel | null = null;
    private letzterTreffer = 0;
    private trefferUnter: Kuppel | null = null;
    private readonly raycaster = new THREE.Raycaster();

    // Time.
    private schleife = 0;
    private laeuft = false;
    private zeit = 0;
    private letzteUhr = 0;
    private introStart = -Infinity;
    private introFertig = true;
    private ziruUhr: ReturnType<typeof setTimeout> | undefined;
    private letzterBericht = 0;
    private letzterZustand = "";
    private etikettKaesten: { text: string; x: number; y: number; w: number; h: number }[] = [];
    private readonly ruhe = new Ruhewaechter();
    private readonly takt: Bildtakt;
    private gezeichneteWerte: number[] = [];

    constructor(
        private readonly canvas: HTMLCanvasElement,
        private readonly optionen: OrdnerWeltOptionen = {},
    ) {
        this.holen = optionen.holen ?? ((pfad) => invoke("ordner_inseln", { pfad }));
        this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
        this.renderer.setPixelRatio(Math.min(globalThis.devicePixelRatio || 1, 2));
        this.renderer.outputColorSpace = THREE.SRGBColorSpace;
        this.szene.background = this.himmel();
        const himmelLicht = new THREE.HemisphereLight("#CFD8FF", "#4A4058", 1.5);
        const sonne = new THREE.DirectionalLight("#FFF0D0", 2.2);
        sonne.position.set(-30, 50, 40);
        const gegen = new THREE.DirectionalLight("#8FB0FF", 0.7);
        gegen.position.set(40, 10, -30);
        this.szene.add(himmelLicht, sonne, gegen, this.welt, this.linien, this.strahl.gruppe, ...this.nebenStrahlen.map((s) => s.gruppe));
        this.sterne();
        const fabrik = ordnerTeamFabrik();
        if (fabrik) {
            this.team = fabrik(this.szene, () => {
                this.teamBereit = this.team?.bereit ?? false;
                this.melde();
            });
        }
        const rad = (e: WheelEvent) => {
            e.preventDefault();
            const min = this.held ? 3.5 : 8;
            this.abstandSoll = Math.min(5 * this.weltRadius + 300, Math.max(min, this.abstandSoll * Math.exp(0.0015 * e.deltaY)));
        };
        const menue = (e: Event) => e.preventDefault();
        const weg = () => (this.zeiger = null);
        this.takt = new Bildtakt({ leinwand: canvas });
        const wecken = () => this.takt.wecken();
        const eingaben = ["pointerdown", "pointermove", "pointerup", "pointerleave", "wheel"];
        for (const name of eingaben) canvas.addEventListener(name, wecken, { passive: true });
        window.addEventListener("keydown", wecken, true);
        window.addEventListener("keyup", wecken, true);
        window.addEventListener("resize", wecken);
        this.abmelden.push(() => {
            for (const name of eingaben) canvas.removeEventListener(name, wecken);
            window.removeEventListener("keydown", wecken, true);
            window.removeEventListener("keyup", wecken, true);
            window.removeEventListener("resize", wecken);
        });
        canvas.addEventListener("wheel", rad, { passive: false });
        canvas.addEventListener("contextmenu", menue);
        canvas.addEventListener("pointerleave", weg);
        this.abmelden.push(
            () => canvas.removeEventListener("wheel", rad),
            () => canvas.removeEventListener("contextmenu", menue),
            () => canvas.removeEventListener("pointerleave", weg),
        );
        this.groesse();
    }

    private himmel(): THREE.Texture {
        const c = document.createElement("canvas");
        c.width = 4;
        c.height = 256;
        const ctx = c.getContext("2d")!;
        const v = ctx.createLinearGradient(0, 0, 0, 256);
        v.addColorStop(0, "#0B1030");
        v.addColorStop(0.55, "#1C2456");
        v.addColorStop(1, "#3A2C5E");
        ctx.fillStyle = v;
        ctx.fillRect(0, 0, 4, 256);
        const t = new THREE.CanvasTexture(c);
        t.colorSpace = THREE.SRGBColorSpace;
        return t;
    }

    private sterne(): void {
        const n = 900;
        const pos = new Float32Array(3 * n);
        for (let i = 0; i < n; i++) {
            const u = Math.random() * 2 - 1;
            const w = Math.random() * 2 * Math.PI;
            const r = 1400;
            const s = Math.sqrt(1 - u * u);
            pos.set([r * s * Math.cos(w), r * u, r * s * Math.sin(w)], 3 * i);
        }
        const g = new THREE.BufferGeometry();
        g.setAttribute("position", new THREE.BufferAttribute(pos, 3));
        this.szene.add(new THREE.Points(g, new THREE.PointsMaterial({ size: 5, map: this.glut, color: "#DCE4FF", transparent: true, depthWrite: false, sizeAttenuation: true })));
    }

    melde(): void {
        this.takt?.wecken();
        this.beiStand?.();
        this.optionen.beiStand?.();
    }

    // ——— The game's contract ———

    starteSchleife(): void {
        if (this.laeuft) return;
        this.laeuft = true;
        this.letzteUhr = performance.now();
        const takt = (jetzt: number) => {
            if (!this.laeuft) return;
            const dt = Math.min(0.1, Math.max(0, (jetzt - this.letzteUhr) / 1000));
            this.letzteUhr = jetzt;
            this.schleife = requestAnimationFrame(takt);
            this.schritt(dt, jetzt);
        };
        this.takt.wecken();
        this.schleife = requestAnimationFrame(takt);
    }

    start(pfad?: string): void {
        if (pfad) void this.lade(pfad);
    }

    groesse(): void {
        const w = Math.max(1, this.canvas.clientWidth);
        const h = Math.max(1, this.canvas.clientHeight);
        this.renderer.setSize(w, h, false);
        this.kamera.aspect = w / h;
        this.kamera.updateProjectionMatrix();
    }

    setzeRuhig(ruhig: boolean): void {
        this.ruhig = ruhig;
        if (ruhig) this.introFertigMachen();
        this.melde();
    }

    taste(code: string, runter: boolean): boolean {
        if (!this.held || !this.team) return false;
        if (code === "Escape") {
            if (runter) this.verlassen();
            return true;
        }
        // Q and E turn the view around the played figure.
        if (code === "KeyQ" || code === "KeyE") {
            this.drehen[code === "KeyQ" ? 0 : 1] = runter;
            return true;
        }
        return this.team.taste(code, runter);
    }

    // ——— Loading and building ———

    lade(pfad: string): Promise<void> {
        return ladeInWelt(this, this.folge, this.holen, pfad);
    }

    beiLaeuft(): void {
        this.optionen.beiAbschnitt?.("laeuft");
    }

    leeren(): void {
        this.waehleIntern(null, null, false);
        this.trefferLoeschen();
        this.treffer = [];
        for (const i of this.inseln) i.zier?.dispose();
        for (const k of this.kuppeln) k.dispose();
        const frei = (wurzel: THREE.Object3D) => {
            wurzel.traverse((o) => {
                if (o.userData.kuppel) return;
                const m = o as THREE.Mesh;
                m.geometry?.dispose();
                const mats = m.material ? (Array.isArray(m.material) ? m.material : [m.material]) : [];
                for (const mat of mats) {
                    (mat as THREE.SpriteMaterial).map?.dispose();
                    mat.dispose();
                }
            });
        };
        frei(this.welt);
        frei(this.linien);
        this.welt.clear();
        this.linien.clear();
        this.inseln = [];
        this.kuppeln = [];
        this.ahnung = null;
        this.trefferUnter = null;
    }

    baue(baum: OrdnerBaum): void {
        this.leeren();
        if (this.held) this.verlassen();
        const { knoten, gewichte, inseln } = ordnerKnoten(baum.wurzel);
        const roh = layoutArchipelago(knoten, gewichte, true, 1);
        const layout = einziehen(roh, new Set(inseln.keys()));
        this.layout = layout;

        const wurzel = baum.wurzel;
        const wurzelThema = hauptArt(wurzel);
        const koerper = dioramaInsel(`${wurzel.name} ${wurzelThema ? artZeile(wurzelThema).thema : "Ordner"}`, `wurzel|${wurzel.pfad}`);
        this.inselAufnehmen(wurzel, "wurzel", true, 0, WURZEL_MASSSTAB, 0, new THREE.Vector3(0, 0, 0), koerper, null, `📂 ${wurzel.name}`);
        layout.plaetze.forEach((p, i) => {
            const insel = inseln.get(p.knoten.id)!;
            const thema = hauptArt(insel);
            const k = dioramaInsel(`${insel.name} ${thema ? artZeile(thema).thema : "Ordner"}`, `${p.knoten.id}|${insel.pfad}`);
            this.platzBauen(p, insel, k, i + 1);
        });
        this.linienBauen(layout);
        // Compiled now, so the first frames of the intro do not stall on new shaders.
        this.renderer.compile(this.szene, this.kamera);

        this.weltRadius = layout.radius;
        this.team?.boden(this.boden(layout));
        this.teamBereit = this.team?.bereit ?? false;

        // The intro: from close in the world zooms out while the islands grow.
        this.ueberblick();
        this.abstand = 0.35 * this.abstandSoll;
        this.ziel.copy(this.zielSoll);
        if (this.ruhig) this.introFertigMachen();
        else {
            this.introStart = this.zeit;
            this.introFertig = false;
            for (const i of this.inseln) i.halter.scale.setScalar(0.001);
            this.linienDeckkraft(0);
            this.intros++;
        }
        this.melde();
    }

    private platzBauen(p: InselPlatz, insel: OrdnerInsel, koerper: THREE.Group, index: number): void {
        const haupt = hauptArt(insel);
        const symbol = haupt ? artZeile(haupt).symbol : "📁";
        const zier = inselZier(p.knoten.id, p.tiefe >= 2);
        zier.gruppe.scale.setScalar(p.masstab);
        this.inselAufnehmen(insel, p.knoten.id, false, index, p.masstab, p.tiefe, new THREE.Vector3(p.x, p.y, p.z), koerper, zier, `${symbol} ${insel.name}`);
    }

    private inselAufnehmen(insel: OrdnerInsel, id: string, wurzel: boolean, index: number, masstab: number, tiefe: number, ort: THREE.Vector3, koerper: THREE.Group, zier: InselZier | null, etikettText: string): void {
        // Only the rock, the meadow, the earth band and the two floating rocks: the domes stand where buildings would.
        const teile = koerper.children.slice(0, 5);
        koerper.clear();
        koerper.add(...teile);
        verschmelzen(koerper);
        const halter = new THREE.Group();
        halter.position.copy(ort);
        const skaliert = new THREE.Group();
        skaliert.scale.setScalar(masstab);
        skaliert.add(koerper);
        halter.add(skaliert);
        if (zier) halter.add(zier.gruppe);
        const gross = tiefe === 0;
        const etikett = inselEtikett(etikettText, gross, false);
        etikett.scale.set(7.5 * (wurzel ? 1.3 : 1), 1.9 * (wurzel ? 1.3 : 1), 1);
        etikett.position.y = (wurzel ? 2.3 : 3.4) * masstab + 1.6;
        halter.add(etikett);
        const w: WeltInsel = { insel, id, wurzel, index, masstab, tiefe, halter, koerper, zier, kuppeln: [], etikett, etikettText, etikettGold: false, etikettY: etikett.position.y, grundY: ort.y, saeule: null, phase: index * 1.7 };
        halter.userData.insel = w;
        halter.traverse((o) => (o.userData.insel = w));
        this.kuppelnBauen(w, skaliert);
        this.welt.add(halter);
        this.inseln.push(w);
    }

    /** The island's domes, or a small "📁" label when it has no files of its own. */
    private kuppelnBauen(w: WeltInsel, skaliert: THREE.Group): void {
        const arten = kuppelArten(w.insel);
        if (arten.length === 0) {
            const leer = textSprite("📁");
            leer.scale.set(4, 1, 1);
            leer.position.y = 1.1;
            skaliert.add(leer);
            return;
        }
        const plaetze = kuppelPlaetze(arten.length);
        const groesste = Math.max(...arten.map((a) => a.anzahl));
        arten.forEach((a, i) => {
            const k = new Kuppel(w.insel, a.art, a.anzahl, kuppelRadius(arten.length, a.anzahl, groesste), w.index, w.masstab);
            const [x, z] = plaetze[i]!;
            k.gruppe.position.set(x, 0.12, z);
            k.gruppe.traverse((o) => (o.userData.insel = w));
            skaliert.add(k.gruppe);
            w.kuppeln.push(k);
            this.kuppeln.push(k);
        });
    }

    private linienBauen(layout: ArchipelagoLayout): void {
        if (layout.spirale.length > 1) {
            const punkte = layout.spirale.map(([x, z], i) => new THREE.Vector3(x, (layout.spiraleY[i] ?? 0) - 0.6, z));
            this.linien.add(new THREE.Line(new THREE.BufferGeometry().setFromPoints(punkte), new THREE.LineBasicMaterial({ color: 0x9fb8ff, transparent: true, opacity: 0.4 })));
        }
        const spangen = layout.spangen.map((s) => [new THREE.Vector3(s.vonX, s.vonY, s.vonZ), new THREE.Vector3(s.bisX, s.bisY, s.bisZ)]).flat();
        if (spangen.length > 0)
            this.linien.add(new THREE.LineSegments(new THREE.BufferGeometry().setFromPoints(spangen), new THREE.LineBasicMaterial({ color: 0xc9a0ff, transparent: true, opacity: 0.35 })));
    }

    private linienDeckkraft(anteil: number): void {
        this.linien.children.forEach((l, i) => {
            const m = (l as THREE.Line).material as THREE.LineBasicMaterial;
            m.opacity = anteil * (i === 0 && (this.layout?.spirale.length ?? 0) > 1 ? 0.4 : 0.35);
        });
    }

    /** The walkable ground handed to the figure team: the root first, then the islands in building order. */
    private boden(layout: ArchipelagoLayout): OrdnerBoden {
        const r = WURZEL_SCHEIBE * WURZEL_MASSSTAB;
        const wurzel = this.inseln.find((i) => i.wurzel)!;
        return {
            scheiben: this.inseln.map((i) => ({ name: i.insel.name, x: i.halter.position.x, y: this.rasenHoehe(i), z: i.halter.position.z, radius: WURZEL_SCHEIBE * i.masstab })),
            hindernisse: wurzel.kuppeln.map((k) => ({ x: k.gruppe.position.x * WURZEL_MASSSTAB, z: k.gruppe.position.z * WURZEL_MASSSTAB, radius: 1.2 * k.radius * WURZEL_MASSSTAB })),
            start: { lehrling: { x: -1.4, z: r - 1.9 }, zora: { x: 1.4, z: r - 1.9 }, omni: { x: 0, z: r - 1.2 } },
            wege: layout,
        };
    }

    /** An island's lawn, where the domes stand: 0.12 above its place in its own units; it bobs. */
    private rasenHoehe(i: WeltInsel): number {
        return i.halter.position.y + 0.12 * i.masstab;
    }

    private introFertigMachen(): void {
        this.introFertig = true;
        this.introStart = -Infinity;
        for (const i of this.inseln) i.halter.scale.setScalar(1);
        this.linienDeckkraft(1);
        for (const k of this.kuppeln) void k.inhalteLaden().then(() => this.takt.wecken());
    }

    /** The pictures that fly in while the world builds up. */
    introBilder(): string[] {
        return this.baum ? introBilder(this.baum) : [];
    }

    // ——— Camera ———

    ueberblick(): void {
        if (this.held) {
            const p = this.team?.heldPunkt();
            if (p) this.yaw = Math.atan2(p.kopf.x - p.fuss.x, p.kopf.z - p.fuss.z) + Math.PI;
            this.abstandSoll = 9;
            this.pitch = 0.32;
            this.waehleIntern(null, null, false);
            return;
        }
        const plaetze = this.inseln.filter((i) => !i.wurzel);
        const wurzelR = INSEL_RADIUS * WURZEL_MASSSTAB;
        let minX = -wurzelR;
        let maxX = wurzelR;
        let minZ = -wurzelR;
        let maxZ = wurzelR;
        let minY = 0;
        let maxY = 0;
        for (const i of plaetze) {
            const p = i.halter.position;
            minX = Math.min(minX, p.x);
            maxX = Math.max(maxX, p.x);
            minZ = Math.min(minZ, p.z);
            maxZ = Math.max(maxZ, p.z);
            minY = Math.min(minY, i.grundY);
            maxY = Math.max(maxY, i.grundY);
        }
        const mitte = new THREE.Vector3((minX + maxX) / 2, (minY + maxY) / 2 + 2, (minZ + maxZ) / 2);
        let h = Math.hypot(mitte.x, mitte.z) + wurzelR;
        for (const i of plaetze) h = Math.max(h, Math.hypot(i.halter.position.x - mitte.x, i.halter.position.z - mitte.z) + INSEL_RADIUS * i.masstab);
        h = Math.max(18, h);
        this.zielSoll.copy(mitte);
        this.abstandSoll = Math.max(40, 1.75 * h + 0.5 * (maxY - minY));
        this.pitch = 0.48;
        this.waehleIntern(null, null, false);
    }

    fliegeZu(insel: OrdnerInsel, kuppel: string | null = null): void {
        const w = this.inseln.find((i) => i.insel === insel);
        if (!w) return;
        const k = kuppel !== null ? w.kuppeln.find((x) => x.art === kuppel) : undefined;
        if (this.held && this.team) {
            if (!(w.wurzel && k)) this.team.laufeZu(w.halter.position.clone());
            return;
        }
        if (k) {
            k.innen.getWorldPosition(this.zielSoll);
            this.abstandSoll = Math.max(9, 7 * w.masstab * k.radius);
            this.pitch = 0.32;
        } else {
            this.zielSoll.copy(w.halter.position).add(new THREE.Vector3(0, 1.5 * w.masstab, 0));
            this.abstandSoll = Math.max(14, 20 * w.masstab);
            this.pitch = 0.38;
        }
    }

    // ——— Selection and clicks ———

    waehle(insel: OrdnerInsel | null, kuppel: string | null = null): void {
        this.waehleIntern(insel, kuppel, true);
    }

    private waehleIntern(insel: OrdnerInsel | null, kuppel: string | null, melden: boolean): void {
        const w = insel ? this.inseln.find((i) => i.insel === insel) : undefined;
        const k = w && kuppel !== null ? (w.kuppeln.find((x) => x.art === kuppel) ?? null) : null;
        const vorher = this.wahl;
        if (this.gewaehlteKuppel && this.gewaehlteKuppel !== k) this.gewaehlteKuppel.stoppeFilm();
        this.gewaehlteKuppel = k;
        if (k && k.art === "video") k.spieleFilm();
        this.wahl = !w ? null : k ? { art: "dateien", typ: k.art, anzahl: k.anzahl, ordner: w.insel } : { art: "ordner", insel: w.insel };
        if (melden || vorher !== null) this.beiWahl?.(this.wahl);
    }

    /** A click: select the island under the pointer (with its dome) and approach it; empty space clears. */
    tippen(x: number, y: number): void {
        const treffer = this.unterZeiger(x, y);
        if (!treffer) {
            if (!this.held) this.waehleIntern(null, null, true);
            return;
        }
        const { insel, kuppel } = treffer;
        this.waehle(insel.insel, kuppel?.art ?? null);
        this.fliegeZu(insel.insel, kuppel?.art ?? null);
    }

    private ndc(x: number, y: number): THREE.Vector2 {
        const w = Math.max(1, this.canvas.clientWidth);
        const h = Math.max(1, this.canvas.clientHeight);
        return new THREE.Vector2((x / w) * 2 - 1, -(y / h) * 2 + 1);
    }

    private unterZeiger(x: number, y: number): { insel: WeltInsel; kuppel: Kuppel | null } | null {
        this.raycaster.setFromCamera(this.ndc(x, y), this.kamera);
        const ziele: THREE.Object3D[] = [];
        for (const i of this.inseln) ziele.push(i.koerper, ...i.kuppeln.map((k) => k.gruppe));
        for (const t of this.raycaster.intersectObjects(ziele, true)) {
            if ((t.object as THREE.Sprite).isSprite) continue;
            const insel = t.object.userData.insel as WeltInsel | undefined;
            if (!insel) continue;
            return { insel, kuppel: (t.object.userData.kuppel as Kuppel | undefined) ?? null };
        }
        return null;
    }

    zeigerRunter(x: number, y: number): void {
        this.druck = { x, y, zeit: performance.now(), weg: 0, letzteX: x, letzteY: y };
    }

    zeigerBewegt(x: number, y: number): void {
        const jetzt = performance.now();
        if (this.zeiger) {
            const dt = Math.max(1, jetzt - this.zeigerZeit) / 1000;
            const h = Math.max(1, this.canvas.clientHeight);
            this.zeigerTempo.set((x - this.zeiger.x) / h / dt, (y - this.zeiger.y) / h / dt);
        }
        this.zeiger = { x, y };
        this.zeigerZeit = jetzt;
        this.letzteBewegung = jetzt;
        const d = this.druck;
        if (!d) return;
        const dx = x - d.letzteX;
        const dy = y - d.letzteY;
        d.weg += Math.hypot(dx, dy);
        d.letzteX = x;
        d.letzteY = y;
        if (d.weg >= KLICK_PX) {
            this.yaw -= 0.006 * dx;
            this.pitch = Math.min(1.4, Math.max(-1.2, this.pitch + 0.005 * dy));
        }
    }

    zeigerHoch(): void {
        const d = this.druck;
        this.druck = null;
        if (d && d.weg < KLICK_PX && performance.now() - d.zeit <= KLICK_MS) this.tippen(d.x, d.y);
    }

    // ——— Team play ———

    beitreten(figur: "lehrling" | "zora"): void {
        if (!this.team?.bereit) return;
        this.team.beitreten(figur);
        this.held = this.team.held;
        if (!this.held) return;
        this.drehen.fill(false);
        // From the rim, looking at the figures' faces and over the root's domes.
        this.yaw = 0;
        this.abstandSoll = 9;
        this.pitch = 0.32;
        this.melde();
    }

    verlassen(): void {
        if (!this.team) return;
        this.team.verlassen();
        this.held = null;
        this.drehen.fill(false);
        this.ueberblick();
        this.melde();
    }

    // ——— Search ———

    private trefferLoeschen(): void {
        for (const i of this.inseln) {
            if (i.saeule) {
                i.saeule.removeFromParent();
                i.saeule.geometry.dispose();
                (i.saeule.material as THREE.Material).dispose();
                i.saeule = null;
            }
            if (i.etikettGold) this.etikettSetzen(i, false);
        }
    }

    private etikettSetzen(i: WeltInsel, gold: boolean): void {
        const neu = inselEtikett(i.etikettText, i.tiefe === 0, gold);
        neu.scale.copy(i.etikett.scale);
        neu.position.copy(i.etikett.position);
        neu.userData.insel = i;
        i.etikett.material.map?.dispose();
        i.etikett.material.dispose();
        i.etikett.removeFromParent();
        i.halter.add(neu);
        i.etikett = neu;
        i.etikettGold = gold;
    }

    /** Lights the islands found by name, biggest files or kind; returns the number of hits. */
    suche(text: string): number {
        this.trefferLoeschen();
        this.treffer = [];
        clearTimeout(this.ziruUhr);
        if (text.trim() === "" || !this.baum) {
            this.ziruSagt = null;
            this.melde();
            return 0;
        }
        const treffer = ordnerSuche(this.baum.wurzel, text);
        this.treffer = treffer.map((t) => t.text);
        for (const t of treffer) {
            const w = this.inseln.find((i) => i.insel === t.insel);
            if (!w) continue;
            const hoehe = 40;
            const saeule = new THREE.Mesh(
                new THREE.CylinderGeometry(0.9 * w.masstab, 0.9 * w.masstab, hoehe, 16, 1, true),
                new THREE.MeshBasicMaterial({ color: "#FFD36B", transparent: true, opacity: 0.28, blending: THREE.AdditiveBlending, depthWrite: false, side: THREE.DoubleSide }),
            );
            saeule.position.y = hoehe / 2;
            saeule.raycast = () => {};
            w.halter.add(saeule);
            w.saeule = saeule;
            this.etikettSetzen(w, true);
        }
        this.ziruSagt = ziruSatz(treffer.length, text);
        this.ziruUhr = setTimeout(() => {
            this.ziruSagt = null;
            this.melde();
        }, ZIRU_MS);
        const ziel = suchZiel(treffer, this.baum.wurzel);
        if (ziel) {
            // The card of an island the camera leaves would stand over the one it comes to: it closes.
            const gewaehlt = this.wahl === null ? null : this.wahl.art === "ordner" ? this.wahl.insel : this.wahl.ordner;
            if (gewaehlt !== null && gewaehlt !== ziel.insel) this.waehleIntern(null, null, true);
            this.fliegeZu(ziel.insel, ziel.art);
        }
        this.melde();
        return treffer.length;
    }

    // ——— The frame ———

    private schritt(dt: number, jetzt: number): void {
        this.zeit += dt;
        const t = this.zeit;
        const still = this.ruhig;

        // Intro.
        if (!this.introFertig) {
            const s = t - this.introStart;
            for (const i of this.inseln) {
                const k = (s - WACHSEN_AB - 0.02 * i.index) / WACHSEN_S;
                i.halter.scale.setScalar(Math.max(0.001, wachsen(k)));
            }
            this.linienDeckkraft(Math.min(1, Math.max(0, (s - WACHSEN_AB) / 1.2)));
            if (s >= INTRO_S) {
                this.introFertig = true;
                for (const k of this.kuppeln) void k.inhalteLaden().then(() => this.takt.wecken());
            }
        } else if (!still) {
            // Growth runs on a little beyond the intro's end for the last islands.
            const s = t - this.introStart;
            for (const i of this.inseln) if (i.halter.scale.x < 1) i.halter.scale.setScalar(wachsen((s - WACHSEN_AB - 0.02 * i.index) / WACHSEN_S));
            this.linienDeckkraft(Math.min(1, Math.max(0, (s - WACHSEN_AB) / 1.2)));
        }

        // Idle turn and bobbing.
        if (!this.druck && this.wahl === null && !this.held && !still) this.yaw += 0.03 * dt;
        const nachIntro = this.introFertig;
        for (const i of this.inseln) {
            if (i.wurzel) continue;
            i.halter.position.y = i.grundY + (nachIntro && !still ? 0.2 * Math.max(0.5, i.masstab) * Math.sin(0.7 * t + i.phase) : 0);
        }

        // Camera.
        if (this.held) this.yaw += 1.8 * dt * ((this.drehen[0] ? 1 : 0) - (this.drehen[1] ? 1 : 0));
        const heldPunkt = this.held ? this.team?.heldPunkt() : null;
        if (heldPunkt) this.zielSoll.copy(heldPunkt.fuss).add(new THREE.Vector3(0, 1.2, 0));
        const f = 1 - Math.exp(-5 * dt);
        // NB: the eased values land on their goals once less than a pixel's worth is left, so the camera
        // comes to rest within a bounded number of frames.
        this.ziel.lerp(this.zielSoll, heldPunkt ? 1 - Math.exp(-8 * dt) : f);
        if (this.ziel.distanceTo(this.zielSoll) < 0.001 * this.abstand) this.ziel.copy(this.zielSoll);
        this.abstand = annaehern(this.abstand, this.abstandSoll, f, 0.001 * this.abstandSoll);
        const cp = Math.cos(this.pitch);
        this.kamera.position.set(this.ziel.x + this.abstand * cp * Math.sin(this.yaw), this.ziel.y + this.abstand * Math.sin(this.pitch), this.ziel.z + this.abstand * cp * Math.cos(this.yaw));
        this.kamera.lookAt(this.ziel);
        this.kamera.far = Math.max(4000, 10 * this.abstand);
        this.kamera.updateProjectionMatrix();

        // Decorations only near the camera.
        const kameraOrt = this.kamera.position;
        for (const i of this.inseln) {
            if (!i.zier) continue;
            const nah = kameraOrt.distanceTo(i.halter.position) < 90 + 20 * i.masstab;
            i.zier.gruppe.visible = nah;
            if (nah && !still) i.zier.schritt(dt, t);
        }

        // Aim, domes, beams.
        const strahlAn = this.abschnitt === "laeuft" && !still && useAppStore.getState().plasmaAn && useAppStore.getState().ahnungAn;
        this.ahnung = strahlAn ? this.ahnen(jetzt) : null;
        const welle = new THREE.Vector3();
        for (const k of this.kuppeln) {
            const hervor = k === this.gewaehlteKuppel || k === this.ahnung;
            const glut = hervor ? 1 : still ? 0 : 0.45 + 0.25 * Math.sin(2 * t + k.phase);
            k.innen.getWorldPosition(welle);
            const wellen = !still && kameraOrt.distanceTo(welle) < 70;
            k.schritt(t, jetzt, wellen, glut, still ? 0 : 0.25 * dt);
        }
        this.strahlen(dt, t, strahlAn, heldPunkt?.kopf ?? null);
        if (this.team && this.inseln.length > 0) {
            const blickKuppel = this.ahnung ?? this.gewaehlteKuppel;
            this.team.schritt(dt, t, this.kamera, {
                yaw: this.yaw,
                ruhig: still,
                hoehen: this.inseln.map((i) => this.rasenHoehe(i)),
                wurzelMassstab: this.inseln[0]!.halter.scale.x,
                blick: blickKuppel ? blickKuppel.innen.getWorldPosition(new THREE.Vector3()) : null,
                intro: !this.introFertig,
            });
        }

        const werte = [...this.kamera.matrixWorld.elements, ...this.kamera.projectionMatrix.elements, this.canvas.clientWidth, this.canvas.clientHeight];
        for (const i of this.inseln) werte.push(i.halter.position.y, i.halter.scale.x);
        const bewegt = werte.length !== this.gezeichneteWerte.length || werte.some((w, i) => w !== this.gezeichneteWerte[i]);
        // The intro and the played figure are animation; under calm motion whatever moves comes from a change.
        if (!this.introFertig || this.held || (bewegt && still)) this.takt.wecken(jetzt, 100, Sicht.Bleibt);
        if (this.takt.faellig(jetzt, still ? 0 : RUHE_FPS)) {
            this.etikettenLegen();
            this.renderer.render(this.szene, this.kamera);
            this.takt.gezeichnetBei(jetzt);
            this.gezeichneteWerte = werte;
        } else {
            // NB: picking reads the world matrices that drawing would have updated.
            this.szene.updateMatrixWorld();
        }
        this.team?.nachDemZeichnen();
        // The report: at most four times a second of the world's own time while things move, at once when the camera comes to rest or
        // sets off, and written only when it changed.
        const wechsel = this.ruhe.schritt(werte);
        if (wechsel || t - this.letzterBericht >= 0.25) {
            this.letzterBericht = t;
            const text = JSON.stringify(this.zustand());
            if (text !== this.letzterZustand) this.canvas.dataset.zustand = this.letzterZustand = text;
        }
    }

    /** The dome the user is probably aiming at. */
    private ahnen(jetzt: number): Kuppel | null {
        if (!this.zeiger || this.druck) return null;
        const tempo = this.zeigerTempo.length();
        const langsam = tempo < 0.25 || jetzt - this.letzteBewegung > 250;
        if (jetzt - this.letzterTreffer >= TREFFER_TAKT_MS) {
            this.letzterTreffer = jetzt;
            this.trefferUnter = this.unterZeiger(this.zeiger.x, this.zeiger.y)?.kuppel ?? null;
        }
        if (langsam) return this.trefferUnter;
        const h = Math.max(1, this.canvas.clientHeight);
        const w = Math.max(1, this.canvas.clientWidth);
        const seite = w / h;
        const jetztPunkt = new THREE.Vector2(((this.zeiger.x / w) * 2 - 1) * seite, -(this.zeiger.y / h) * 2 + 1);
        const richtung = new THREE.Vector2(this.zeigerTempo.x * 2, -this.zeigerTempo.y * 2);
        const voraus = jetztPunkt.clone().addScaledVector(richtung, 0.3);
        const einheit = richtung.clone().normalize();
        let beste: Kuppel | null = null;
        let besterAbstand = 0.3;
        const p = new THREE.Vector3();
        for (const k of this.kuppeln) {
            k.innen.getWorldPosition(p);
            p.project(this.kamera);
            if (p.z > 1 || Math.abs(p.x) > 1 || Math.abs(p.y) > 1) continue;
            const q = new THREE.Vector2(p.x * seite, p.y);
            const zu = q.clone().sub(jetztPunkt);
            if (zu.length() > 1e-6 && zu.normalize().dot(einheit) < 0.35) continue;
            const d = q.distanceTo(voraus) - (k === this.ahnung ? 0.05 : 0);
            if (d < besterAbstand) {
                besterAbstand = d;
                beste = k;
            }
        }
        return beste ?? this.trefferUnter;
    }

    private strahlen(dt: number, t: number, an: boolean, heldKopf: THREE.Vector3 | null): void {
        const ziel = an ? (this.ahnung ?? this.gewaehlteKuppel) : null;
        let von: THREE.Vector3 | null = null;
        let bis: THREE.Vector3 | null = null;
        let radius = 1;
        let masstab = 1;
        if (ziel) {
            const w = this.inseln.find((i) => i.kuppeln.includes(ziel));
            masstab = w?.masstab ?? 1;
            bis = ziel.innen.getWorldPosition(new THREE.Vector3());
            radius = 0.45 * ziel.radius * masstab;
            if (heldKopf) von = heldKopf.clone();
            else {
                const px = this.zeiger ? this.ndc(this.zeiger.x, this.zeiger.y).x : 0;
                this.raycaster.setFromCamera(new THREE.Vector2(0.6 * px, -1.05), this.kamera);
                von = this.raycaster.ray.at(6, new THREE.Vector3());
            }
        }
        this.strahl.update(dt, t, von, bis, { ruhig: false, radius, kern: "#C9BC8E", rand: "#7A5CC4" });
        this.nebenStrahlen.forEach((s, k) => {
            if (!ziel || !bis) return s.update(dt, t, null, null, { ruhig: false, radius: 0.1 });
            const r = 0.95 * ziel.radius * masstab;
            const winkel = 0.9 * t + 2.1 * k;
            const hoehe = 0.35 + 0.3 * Math.sin(1.3 * t + k);
            const punkt = bis.clone().add(new THREE.Vector3(r * Math.cos(hoehe) * Math.cos(winkel), r * Math.sin(hoehe), r * Math.cos(hoehe) * Math.sin(winkel)));
            s.update(dt, t, bis, punkt, { ruhig: false, radius: 0.1, kern: "#9890C4", rand: "#6A4FB0" });
        });
    }

    /**
     * Island names that would lie on each other on the screen: the chosen island, the search's gold names and
     * the root first, then the nearer ones; a name without room rises by its own height, and one without room
     * there is not drawn. The boxes shown go into the reported state.
     */
    private etikettenLegen(): void {
        const etiketten: Etikett[] = [];
        const plaetze = new Map<string, Kasten[]>();
        const p = new THREE.Vector3();
        const massstab = new THREE.Vector3();
        const rechtsOben = new THREE.Vector3();
        const w = this.canvas.clientWidth;
        const h = this.canvas.clientHeight;
        const schirm = (v: THREE.Vector3) => {
            const q = v.clone().project(this.kamera);
            return { x: ((q.x + 1) / 2) * w, y: ((1 - q.y) / 2) * h, vorne: q.z < 1 };
        };
        for (const i of this.inseln) {
            i.etikett.position.y = i.etikettY;
            i.etikett.visible = true;
            if (!i.halter.visible) continue;
            i.etikett.getWorldScale(massstab);
            const kaesten: Kasten[] = [];
            for (const hoch of ETIKETT_HOEHEN) {
                i.etikett.position.y = i.etikettY + hoch * i.etikett.scale.y;
                i.etikett.updateWorldMatrix(true, false);
                i.etikett.getWorldPosition(p);
                const m = schirm(p);
                rechtsOben.set(massstab.x / 2, massstab.y / 2, 0).applyQuaternion(this.kamera.quaternion).add(p);
                const r = schirm(rechtsOben);
                const hw = Math.abs(r.x - m.x);
                const hh = Math.abs(r.y - m.y);
                kaesten.push(m.vorne ? { x: m.x - hw, y: m.y - hh, w: 2 * hw, h: 2 * hh } : { x: -1e6, y: -1e6, w: 0, h: 0 });
            }
            i.etikett.position.y = i.etikettY;
            const k = kaesten[0]!;
            if (k.w <= 0 || k.x > w || k.y > h || k.x + k.w < 0 || k.y + k.h < 0) continue;
            plaetze.set(i.id, kaesten);
            const gewaehlt = this.wahl !== null && (this.wahl.art === "ordner" ? this.wahl.insel : this.wahl.ordner) === i.insel;
            etiketten.push({ id: i.id, prio: (gewaehlt ? 1e6 : 0) + (i.etikettGold ? 1e5 : 0) + (i.wurzel ? 1e4 : 0) - this.kamera.position.distanceTo(p), plaetze: kaesten });
        }
        const wahl = etikettenLegen(etiketten);
        const gezeigt: { text: string; x: number; y: number; w: number; h: number }[] = [];
        for (const i of this.inseln) {
            const platz = wahl.get(i.id);
            if (platz === undefined) continue;
            i.etikett.visible = platz !== null;
            if (platz === null) continue;
            i.etikett.position.y = i.etikettY + ETIKETT_HOEHEN[platz]! * i.etikett.scale.y;
            const k = plaetze.get(i.id)![platz]!;
            gezeigt.push({ text: i.etikettText, x: Math.round(k.x), y: Math.round(k.y), w: Math.round(k.w), h: Math.round(k.h) });
        }
        this.etikettKaesten = gezeigt;
    }

    /** What the world shows, mirrored into the canvas's `data-zustand` for the page's tests and tools. */
    zustand(): object {
        const punkt = (o: THREE.Object3D) => {
            const p = o.getWorldPosition(new THREE.Vector3()).project(this.kamera);
            return p.z > 1 ? null : [Math.round(((p.x + 1) / 2) * this.canvas.clientWidth), Math.round(((1 - p.y) / 2) * this.canvas.clientHeight)];
        };
        return {
            inseln: this.inseln.map((i) => {
                // A point on the meadow's front edge, where a click meets the island and no dome.
                const zu = this.kamera.position.clone().sub(i.halter.position).setY(0).normalize().multiplyScalar(2.5 * i.masstab * i.halter.scale.x);
                const rand = new THREE.Object3D();
                rand.position.copy(i.halter.position).add(zu);
                return { name: i.insel.name, punkt: punkt(i.halter), rand: punkt(rand), gold: i.etikettGold };
            }),
            kuppeln: this.kuppeln.map((k) => ({ insel: k.insel.name, art: k.art, anzahl: k.anzahl, punkt: punkt(k.innen), film: k.spielt, geladen: k.inhaltDa })),
            intro: !this.introFertig,
            strahl: this.strahl.gruppe.visible,
            wahl: this.wahl === null ? null : this.wahl.art === "ordner" ? this.wahl.insel.name : `${this.wahl.ordner.name}:${this.wahl.typ}`,
            ahnung: this.ahnung ? `${this.ahnung.insel.name}:${this.ahnung.art}` : null,
            abstand: Math.round(this.abstand * 10) / 10,
            abstandSoll: Math.round(this.abstandSoll * 10) / 10,
            ruht: this.ruhe.ruht,
            held: this.held,
            figuren: this.team?.orte() ?? {},
            // The island names drawn, as boxes in CSS pixels of the canvas.
            etiketten: this.etikettKaesten,
        };
    }

    /** The dome's point on the screen in canvas pixels (the preview's beam starts there). */
    kuppelPunkt(insel: OrdnerInsel, art: string): { x: number; y: number } | null {
        const k = this.kuppeln.find((x) => x.insel === insel && x.art === art);
        if (!k) return null;
        const p = k.innen.getWorldPosition(new THREE.Vector3()).project(this.kamera);
        if (p.z > 1) return null;
        return { x: ((p.x + 1) / 2) * this.canvas.clientWidth, y: ((1 - p.y) / 2) * this.canvas.clientHeight };
    }

    stoppe(): void {
        this.laeuft = false;
        cancelAnimationFrame(this.schleife);
        clearTimeout(this.ziruUhr);
        this.folge.beginne();
        for (const a of this.abmelden.splice(0)) a();
        this.leeren();
        this.team?.dispose();
        this.team = null;
        this.strahl.dispose();
        this.nebenStrahlen.forEach((s) => s.dispose());
        this.szene.traverse((o) => {
            const m = o as THREE.Mesh;
            m.geometry?.dispose();
            const mats = m.material ? (Array.isArray(m.material) ? m.material : [m.material]) : [];
            mats.forEach((mat) => mat.dispose());
        });
        (this.szene.background as THREE.Texture | null)?.dispose();
        this.glut.dispose();
        this.renderer.dispose();
        this.renderer.forceContextLoss();
        this.beiWahl = null;
        this.beiStand = null;
    }
}

export const erzeugeOrdnerWelt = (canvas: HTMLCanvasElement, optionen: OrdnerWeltOptionen): OrdnerWelt => new OrdnerWelt(canvas, optionen);
