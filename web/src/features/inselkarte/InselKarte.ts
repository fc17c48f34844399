// The island map's engine: builds the scene from the archipelago layout, owns the camera and its modes
// (overview, an open island, team play), flies to islands, handles pointer, wheel and keys, lights search hits,
// flies the tour of news, shows the past, edits the island objects in 3D and reports its state. A frame is
// drawn only when the picture can change: every frame after input or a state change and while the camera or
// the islands move under calm motion, the bobbing islands at the ambient rate, nothing otherwise. The canvas
// counts its drawn frames in `data-bilder`.
import { etikettenLegen, type Etikett, type Kasten } from "../../shared/etiketten";
import * as THREE from "three";
import { Bildtakt, RUHE_FPS, Sicht } from "../../shared/bildtakt";
import { layoutArchipelago, type ArchipelagoLayout, type InselPlatz } from "../archipel/layout";
import { isFixedIsland } from "../archipel/inseln";
import type { KartenEreignis } from "../daten/chronik";
import type { Note } from "../daten/inhalte";
import type { InselObjekt } from "../daten/inselkarte";
import { dioramaInsel } from "../diorama/insel";
import type { Abschnitt, SpielEngine } from "../spielwiese/vertrag";
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import { annaehern, Ruhewaechter } from "../../shared/kameraRuhe";
import { wenigerBewegungGewuenscht } from "../../shared/ruhig";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import type { Tageszeit, Wetter } from "./himmelWerte";
import { klemme, klickBesuch, reglerWert, steigLesen } from "./karteRechnen";
import { aufWiese, objektArt, ObjektBuch, type ObjektMeldung, type ObjektPatch } from "./objekte";
import { EscKette, Rundflug, sichtbarIn, type EscHaken, type TourHalt, type TourSchritt } from "./steuerung";
import { teamFuerKarte, type KartenTeam } from "./team";
import { keineTeamTasten, type TeamTasten } from "./team/KartenTeam";
import type { Gelaende } from "./team/gelaende";
import type { FigurName } from "./team/bewegung";
import { STARTPLAETZE } from "./team/bewegung";
import { Funken, geistVon } from "./team/funken";
import type { Held } from "./team/rede";
import type { Fussabdruck, WunschObjekt } from "./team/wuensche";
import { OBJEKT_ARTEN, WIESE_RADIUS } from "./objekte";
import { chronikTage, neuigkeiten, TAG_MS, zeitstand, type Neuigkeit } from "./zeitreise";
import { Achsenkreuz } from "./szene/achsenkreuz";
import { glutTextur, inselEtikett } from "./szene/etikett";
import { KartenHimmel } from "./szene/himmel";
import { hofInsel, type HofInsel } from "./szene/hofInsel";
import { Leinwaende, type LeinwandInfo } from "./szene/leinwaende";
import { LichtVerkehr } from "./szene/lichtVerkehr";
import { modellFreigeben, modellLage, objektModell } from "./szene/modelle";
import { Plasmastrahl } from "./szene/plasmastrahl";
import { sonderKoerper, type Galerie, type OnboardingDaten, type SonderKoerper } from "./szene/sonder";
import { inselZier, type InselZier } from "./szene/zier";
import { verschmelzen } from "./szene/verschmelzen";
import { ZettelKarten } from "./szene/zettelKarten";

export type Modus = "uebersicht" | "insel" | "spiel";

export interface KartenZustand {
    modus: Modus;
    anflug: boolean;
    /** How long the last flight to an opened island took, in seconds of the map's own time. */
    anflugDauer: number | null;
    strahlAn: boolean;
    liefert: boolean;
    brille: number;
    achsen: boolean;
    insel: { id: string; label: string } | null;
    held: string | null;
    einladung: boolean;
    /** The invitation is still to open by itself in this page life. */
    einladungFaellig: boolean;
    heldInsel: { id: string; label: string } | null;
    heldAufHof: boolean;
    bauLive: boolean;
    bauArt: string | null;
    teamBereit: boolean;
    treffer: number;
    ahnung: string | null;
    hover: string | null;
    /** The gallery monitor under the pointer and the action of its click zone there. */
    monitor: { index: number; aktion: string | null } | null;
    /** The camera and the islands stand still (set once when they come to rest, cleared when they move). */
    ruht: boolean;
    /** While at rest: a point of each island where a click reaches it, in CSS pixels of the canvas. */
    punkte: InselPunkt[] | null;
    /** While at rest: the island names drawn, as boxes in CSS pixels of the canvas. */
    etiketten: EtikettKasten[] | null;
}

/** One drawn name on the canvas. */
export interface EtikettKasten {
    text: string;
    x: number;
    y: number;
    w: number;
    h: number;
}

/** Where a name may stand, in its own heights above its usual place: there, or risen above a name in the way. */
const ETIKETT_HOEHEN = [0, 1.2] as const;

/** Where an island lies on the screen: `sichtbar` when the point is on the canvas and a click there hits it. */
export interface InselPunkt {
    id: string;
    label: string;
    x: number;
    y: number;
    sichtbar: boolean;
}

export interface Rechteck {
    links: number;
    oben: number;
    rechts: number;
    unten: number;
}

export interface InselKarteOptionen {
    /** The chat-volume weights by node id. */
    inhalt?: ReadonlyMap<string, number>;
    beiAbschnitt?(abschnitt: Abschnitt): void;
    beiZeile?(sprecher: string, text: string): void;
    wechsle?(eintrag: string): void;
    /** The navigation's nodes and opened path (the store's by default). */
    knoten?: readonly OrbitNode[];
    pfad?: readonly string[];
}

interface Insel {
    knoten: OrbitNode;
    platz: InselPlatz;
    halter: THREE.Group;
    koerper: THREE.Object3D;
    sonder: SonderKoerper | null;
    zier: InselZier | null;
    etikett: THREE.Sprite;
    objektGruppe: THREE.Group;
    modelle: Map<string, THREE.Group>;
    materialien: { mat: THREE.MeshStandardMaterial | THREE.MeshBasicMaterial; farbe: THREE.Color; glut: THREE.Color | null }[];
    faktor: number;
    dim: number;
    dimZiel: number;
    warm: number;
    warmZiel: number;
    da: number;
    daZiel: number;
    halo: THREE.Sprite | null;
    saeule: THREE.Mesh<THREE.CylinderGeometry, THREE.MeshBasicMaterial> | null;
    phase: number;
    treffer: boolean;
    gross: number;
}

const FOV = 42;
const TAN21 = Math.tan((21 * Math.PI) / 180);
const SEITEN_ANTEIL = 0.34;
const glatt = (t: number) => {
    const x = klemme(t, 0, 1);
    return x * x * (3 - 2 * x);
};

export class InselKarte implements SpielEngine {
    // Callbacks the screen sets.
    beiZustand: (z: KartenZustand) => void = () => {};
    beiRechteck: (r: Rechteck | null) => void = () => {};
    beiOmniKlick: () => void = () => {};
    beiObjekt: (m: ObjektMeldung) => void = () => {};
    beiAuswahl: (o: InselObjekt | null) => void = () => {};
    beiZettelBewegt: (note: Note, x: number, y: number) => void = () => {};
    beiGeliefert: (noteId: string, ziel: string) => void = () => {};
    beiTour: (s: TourSchritt | null) => void = () => {};
    beiMonitor: (index: number, aktion: string | null) => void = () => {};

    private readonly renderer: THREE.WebGLRenderer;
    private readonly szene = new THREE.Scene();
    private readonly kamera = new THREE.PerspectiveCamera(FOV, 1, 0.5, 600);
    private readonly augen = [new THREE.PerspectiveCamera(FOV, 1, 0.5, 600), new THREE.PerspectiveCamera(FOV, 1, 0.5, 600)];
    private readonly layout: ArchipelagoLayout;
    private readonly inseln: Insel[] = [];
    private readonly nachId = new Map<string, Insel>();
    private readonly knoten: readonly OrbitNode[];
    private readonly knotenNachId: Map<string, OrbitNode>;
    private readonly aktuellId: string | null;
    private readonly himmel: KartenHimmel;
    private readonly leinwaende: Leinwaende;
    private readonly verkehr: LichtVerkehr;
    private readonly achsen: Achsenkreuz;
    private readonly hof: HofInsel;
    private readonly zielStrahl = new Plasmastrahl();
    private readonly suchStrahl = new Plasmastrahl();
    private readonly karten = new ZettelKarten();
    private readonly team: KartenTeam;
    private readonly gelaende: Gelaende;
    private readonly funken = new Funken();
    private readonly zauberStrahl = new Plasmastrahl();
    // Team play.
    private einladungOffen = false;
    private ortGemeldet = -1;
    einladungSchonGezeigt = false;
    private meldeteLiefert = false;
    private einladungVerschoben = false;
    private bereitZeit: number | null = null;
    private spielAbstand = 6.5;
    private tasten: TeamTasten = keineTeamTasten();
    private drehTasten = { q: false, e: false };
    private heldInselId: string | null = null;
    private heldHof = false;
    private bauLive = false;
    private bauArt = "baum";
    private geist: { art: string; g: THREE.Object3D; insel: string } | null = null;
    private geistDreh = 0;
    private geistPunkt: { x: number; z: number } | null = null;
    private mausZeit = -99;
    private zeigerDa = false;
    private ahnungId: string | null = null;
    private ahnungCache = { zeit: -1, id: null as string | null };
    private vorschlag: { insel: string; objekte: WunschObjekt[]; geister: THREE.Object3D[] } | null = null;
    private bauSchlange: { insel: string; liste: WunschObjekt[]; ids: string[]; uhr: number } | null = null;
    /** Enter in team play on an island: the screen opens the wish field. */
    beiWunschTaste: () => void = () => {};
    private readonly buch: ObjektBuch;
    private readonly esc = new EscKette();
    private readonly tour: Rundflug;
    private readonly glut = glutTextur();
    private readonly ringGeo = new THREE.TorusGeometry(1, 0.12, 8, 48);
    private galerie: Galerie | null = null;
    private auswahlRing: THREE.Mesh<THREE.TorusGeometry, THREE.MeshBasicMaterial> | null = null;

    // Camera.
    private yaw = 0.5;
    private nick = 0.62;
    private abstand = 40;
    private readonly ziel = new THREE.Vector3();
    private readonly zielSoll = new THREE.Vector3();
    private abstandSoll = 40;
    private nickSoll: number | null = null;
    private versatz = 0;
    private versatzY = 0;
    private inaktiv = 0;
    private readonly abstandMax: number;
    private readonly ueberblickAbstand: number;
    private readonly fernAbstand: number;

    // State.
    modus: Modus = "uebersicht";
    private besuch: { id: string; zeit: number } | null = null;
    private offen: string | null = null;
    private gemerkt: { abstand: number; nick: number; ziel: THREE.Vector3; modus: Modus } | null = null;
    private schwebend: string | null = null;
    private schwebendFigur: string | null = null;
    private suchZiel: string | null = null;
    private trefferZahl = 0;
    /** Ziru listens while a search runs (the figures show it once they exist). */
    hoert = false;
    brillenModus = 0;
    private achsenAn: boolean;
    private readonly steig: number;
    private ereignisse: KartenEreignis[] = [];
    chronikTage = 0;
    zeitreiseTage = 0;
    private warmKarte = new Map<string, number>();
    private baumodus = false;
    private monitorGezeigt: number | null = null;
    private monitorGewaehlt: number | null = null;
    private monitorZone: { index: number; aktion: string | null } | null = null;
    private onboarding: OnboardingDaten | null = null;
    private ruhig = false;
    private readonly wenigerBewegung = wenigerBewegungGewuenscht();
    private letzterBericht = "";
    private letztesRechteck = "";
    private letzterOrt = "";
    private readonly ruhe = new Ruhewaechter();
    private takt!: Bildtakt;
    private gezeichneteWerte: number[] = [];
    private punkte: InselPunkt[] | null = null;
    /** The island names drawn, where they lie on the canvas (CSS pixels). */
    private etikettKaesten: EtikettKasten[] = [];
    private anflugDauer: number | null = null;

    // Input.
    private druck: { x: number; y: number; bewegt: boolean } | null = null;
    private reglerZug: { start: number; y: number; schiene: number; wert: number } | null = null;
    private objektZug: { id: string; versatz: THREE.Vector2; vorher: InselObjekt; bewegt: boolean } | null = null;
    private letzterZeiger = new THREE.Vector2();
    private tempo = new THREE.Vector2();
    private umschalt = false;
    private readonly strahl = new THREE.Raycaster();

    // Loop.
    private schleife = 0;
    private zeit = 0;
    private letzteUhr = 0;
    private laeuft = false;
    private readonly abmelden: (() => void)[] = [];

    constructor(
        private readonly canvas: HTMLCanvasElement,
        private readonly optionen: InselKarteOptionen = {},
    ) {
        const store = useAppStore.getState();
        this.knoten = optionen.knoten ?? store.orbitNodes;
        this.knotenNachId = new Map(this.knoten.map((n) => [n.id, n]));
        const pfad = optionen.pfad ?? store.orbitPath;
        this.aktuellId = pfad.at(-1) ?? null;

        this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
        this.renderer.setPixelRatio(Math.min(globalThis.devicePixelRatio || 1, 1.6));
        this.renderer.outputColorSpace = THREE.SRGBColorSpace;
        this.renderer.autoClear = false;

        const himmelLicht = new THREE.HemisphereLight("#CFD8FF", "#6A5A48", 1.4);
        const sonne = new THREE.DirectionalLight("#FFF0D0", 2.4);
        sonne.position.set(-30, 50, 40);
        const gegen = new THREE.DirectionalLight("#8FB0FF", 0.6);
        gegen.position.set(40, 10, -30);
        this.szene.add(himmelLicht, sonne, gegen);

        this.achsenAn = lokalLesen(LOKAL.karteAchsen) === "1";
        this.steig = steigLesen(lokalLesen(LOKAL.karteSteig));
        this.layout = layoutArchipelago(this.knoten, new Map(optionen.inhalt ?? []), this.achsenAn, this.steig);
        const still = () => this.ruhig || this.wenigerBewegung;

        this.himmel = new KartenHimmel(this.szene, { himmel: himmelLicht, sonne, gegen }, this.layout.radius, this.layout.tiefste, () => this.wenigerBewegung || this.brillenModus > 0);
        this.leinwaende = new Leinwaende(still);
        this.szene.add(this.leinwaende.gruppe);
        for (const p of this.layout.plaetze) this.inselBauen(p);

        this.verkehr = new LichtVerkehr(this.layout, this.ruhig, this.wenigerBewegung);
        this.szene.add(this.verkehr.gruppe);
        this.achsen = new Achsenkreuz(this.layout.radius + 12, this.layout.hoechste + 30, Math.abs(this.layout.tiefste) + 24);
        this.achsen.zeige(this.achsenAn);
        this.achsen.setzeWert(this.steig, false);
        this.szene.add(this.achsen.gruppe);
        this.hof = hofInsel();
        this.szene.add(this.hof.gruppe, this.zielStrahl.gruppe, this.suchStrahl.gruppe, this.karten.gruppe);
        const t = teamFuerKarte(this.layout);
        this.team = t.team;
        this.team.reglos = this.wenigerBewegung;
        this.gelaende = t.gelaende;
        this.szene.add(t.gruppe, this.funken.gruppe, this.zauberStrahl.gruppe);
        void this.team.laden().then(() => {
            this.bereitZeit = this.zeit;
            this.melde();
        });

        this.buch = new ObjektBuch({
            beiObjekt: (m) => this.beiObjekt(m),
            beiModell: (id, o, neu) => this.modellFolgen(id, o, neu),
            beiAuswahl: (o) => {
                this.ringFolgen();
                this.beiAuswahl(o);
            },
        });
        this.tour = new Rundflug({
            label: (id) => this.nachId.get(id)?.knoten.label ?? "",
            fliege: (id) => this.zielen(id, 0.55),
            beiTour: (s) => this.beiTour(s),
            ende: () => {
                this.suchZiel = null;
                this.ueberblick(false);
            },
        });

        // Distances and the first view.
        const hoehe = this.layout.hoechste - this.layout.tiefste;
        const r = this.layout.radius;
        const aspekt = this.aspekt();
        this.ueberblickAbstand = (0.95 * r + 6) / (TAN21 * Math.min(1, 0.85 * Math.max(0.3, aspekt)));
        this.fernAbstand = Math.max(this.ueberblickAbstand + 0.7 * hoehe, ((hoehe / 2 + 26) * Math.cos(0.7) + (0.95 * r + 6) * Math.sin(0.7)) / TAN21);
        this.abstandMax = Math.max(160, 7 * r, 1.15 * this.fernAbstand);
        this.ueberblickAbstand = Math.min(this.abstandMax, this.ueberblickAbstand);
        this.abstand = this.ueberblickAbstand;
        const aktuell = this.aktuellId ? this.nachId.get(this.aktuellId) : undefined;
        if (aktuell) {
            this.abstandSoll = Math.min(this.ueberblickAbstand, 34);
            this.zielSoll.copy(aktuell.halter.position);
        } else {
            this.abstandSoll = Math.min(this.ueberblickAbstand, 46);
            this.zielSoll.set(0, 0, 0);
        }
        this.ziel.copy(this.zielSoll);
        this.groesse();

        this.takt = new Bildtakt({ leinwand: canvas });
        const wecken = () => this.takt.wecken();
        for (const name of ["pointerdown", "pointermove", "pointerup", "wheel"]) canvas.addEventListener(name, wecken, { passive: true });
        window.addEventListener("keydown", wecken, true);
        window.addEventListener("resize", wecken);
        this.abmelden.push(() => {
            for (const name of ["pointerdown", "pointermove", "pointerup", "wheel"]) canvas.removeEventListener(name, wecken);
            window.removeEventListener("keydown", wecken, true);
            window.removeEventListener("resize", wecken);
        });
        const rad = (e: WheelEvent) => this.rad(e);
        const menue = (e: MouseEvent) => {
            e.preventDefault();
            const r = canvas.getBoundingClientRect();
            this.rechtsKlick(e.clientX - r.left, e.clientY - r.top);
        };
        const runter = (e: KeyboardEvent) => this.tasteDruck(e, true);
        const hoch = (e: KeyboardEvent) => this.tasteDruck(e, false);
        const blur = () => (this.umschalt = false);
        canvas.addEventListener("wheel", rad, { passive: false });
        canvas.addEventListener("contextmenu", menue);
        window.addEventListener("keydown", runter, true);
        window.addEventListener("keyup", hoch, true);
        window.addEventListener("blur", blur);
        this.abmelden.push(
            () => canvas.removeEventListener("wheel", rad),
            () => canvas.removeEventListener("contextmenu", menue),
            () => window.removeEventListener("keydown", runter, true),
            () => window.removeEventListener("keyup", hoch, true),
            () => window.removeEventListener("blur", blur),
        );
    }

    // ——— Building ———

    private inselBauen(p: InselPlatz): void {
        const id = p.knoten.id;
        const halter = new THREE.Group();
        halter.position.set(p.x, p.y, p.z);
        const sonder = sonderKoerper(id);
        let koerper: THREE.Object3D;
        let zier: InselZier | null = null;
        if (sonder) koerper = sonder.gruppe;
        else {
            const seed = lokalLesen(LOKAL.diorama(id)) ?? id;
            koerper = dioramaInsel(p.knoten.label, seed);
            const lichter: THREE.Object3D[] = [];
            koerper.traverse((o) => void ((o as THREE.Light).isLight && lichter.push(o)));
            for (const l of lichter) l.removeFromParent();
            verschmelzen(koerper);
            zier = inselZier(id, p.tiefe >= 2);
            zier.gruppe.scale.setScalar(p.masstab);
            halter.add(zier.gruppe);
        }
        if (id === "n-onboarding") this.galerie = sonder as Galerie;
        koerper.scale.setScalar(p.masstab);
        halter.add(koerper);
        const materialien: Insel["materialien"] = [];
        const gesehen = new Set<THREE.Material>();
        koerper.traverse((o) => {
            const mesh = o as THREE.Mesh;
            if (!mesh.isMesh) return;
            // Each island gets its own materials, so dimming one leaves the others alone.
            const eigene = (Array.isArray(mesh.material) ? mesh.material : [mesh.material]).map((m) => {
                if (gesehen.has(m)) return m;
                const k = m.clone();
                gesehen.add(k);
                const std = k as THREE.MeshStandardMaterial;
                if (std.color) materialien.push({ mat: std, farbe: std.color.clone(), glut: std.emissive ? std.emissive.clone() : null });
                return k;
            });
            mesh.material = Array.isArray(mesh.material) ? eigene : eigene[0]!;
        });
        const m = p.tiefe === 0 ? 1 : p.tiefe === 1 ? 0.55 : 0.45;
        const etikett = inselEtikett(p.knoten.label, p.tiefe === 0, id === this.aktuellId);
        etikett.scale.set(7 * m, 1.75 * m, 1);
        this.szene.add(etikett);
        if (id === this.aktuellId) {
            const ring = new THREE.Mesh(
                new THREE.TorusGeometry(3.9 * p.masstab, 0.12 * p.masstab, 8, 64),
                new THREE.MeshBasicMaterial({ color: "#FFD36B", transparent: true, opacity: 0.85 }),
            );
            ring.rotation.x = Math.PI / 2;
            ring.position.y = -0.7 * p.masstab;
            ring.userData.goldring = true;
            halter.add(ring);
        }
        const objektGruppe = new THREE.Group();
        objektGruppe.scale.setScalar(p.masstab);
        if (koerper.userData.grundDrehung === undefined) objektGruppe.rotation.y = 0;
        halter.add(objektGruppe);
        this.szene.add(halter);
        this.leinwaende.fuegeHinzu(id, halter, p.masstab, p.tiefe);
        if (sonder || isFixedIsland(p.knoten)) this.leinwaende.blendeAus(id);
        const insel: Insel = {
            knoten: p.knoten,
            platz: p,
            halter,
            koerper,
            sonder,
            zier,
            etikett,
            objektGruppe,
            modelle: new Map(),
            materialien,
            faktor: 1,
            dim: 1,
            dimZiel: 1,
            warm: 0,
            warmZiel: 0,
            da: 1,
            daZiel: 1,
            halo: null,
            saeule: null,
            phase: Math.random() * 6.28,
            treffer: false,
            gross: 1,
        };
        this.inseln.push(insel);
        this.nachId.set(id, insel);
    }

    // ——— Lifecycle ———

    starteSchleife(): void {
        if (this.laeuft) return;
        this.laeuft = true;
        this.optionen.beiAbschnitt?.("laeuft");
        this.letzteUhr = performance.now();
        const bild = (jetzt: number) => {
            if (!this.laeuft) return;
            const dt = Math.min(0.05, Math.max(0, (jetzt - this.letzteUhr) / 1000));
            this.letzteUhr = jetzt;
            this.schleife = requestAnimationFrame(bild);
            this.tick(dt);
            if (this.bildFaellig(jetzt)) {
                this.zeichnen();
                this.takt.gezeichnetBei(jetzt);
            } else {
                // NB: picking and the published points read the world matrices that drawing would have updated.
                this.szene.updateMatrixWorld();
            }
            this.team.nachDemZeichnen();
        };
        this.schleife = requestAnimationFrame(bild);
        this.takt.wecken();
        this.melde();
    }

    /** Whether this frame is drawn: the camera, the islands' places and looks, and the canvas size against the last drawn frame. */
    private bildFaellig(jetzt: number): boolean {
        const werte = this.bildWerte();
        const bewegt = werte.length !== this.gezeichneteWerte.length || werte.some((w, i) => w !== this.gezeichneteWerte[i]);
        const still = this.ruhig || this.wenigerBewegung;
        // Under calm motion nothing moves by itself, so what moves comes from a change and is drawn in full.
        if (bewegt && still) this.takt.wecken(jetzt, 100, Sicht.Bleibt);
        if (!this.takt.faellig(jetzt, still ? 0 : RUHE_FPS)) return false;
        this.gezeichneteWerte = werte;
        return true;
    }

    /** The camera and the islands, as the report of rest watches them. */
    private ruheWerte(): number[] {
        const werte = [...this.kamera.matrixWorld.elements, ...this.kamera.projectionMatrix.elements, this.brillenModus, this.canvas.clientWidth, this.canvas.clientHeight];
        for (const i of this.inseln) werte.push(i.halter.position.y, i.gross, i.dim, i.warm, i.da);
        return werte;
    }

    /** What the picture shows at a glance: the rest values and the team's figures. */
    private bildWerte(): number[] {
        const werte = this.ruheWerte();
        werte.push(this.himmel.gezeigteStunde);
        for (const f of this.team.figuren.values()) werte.push(f.gruppe.visible ? 1 : 0, ...f.gruppe.position.toArray(), f.gruppe.rotation.y);
        return werte;
    }

    start(): void {}

    groesse(): void {
        const w = Math.max(1, this.canvas.clientWidth);
        const h = Math.max(1, this.canvas.clientHeight);
        this.renderer.setSize(w, h, false);
        this.kamera.aspect = w / h;
        this.kamera.updateProjectionMatrix();
        for (const a of this.augen) {
            a.aspect = w / 2 / h;
            a.updateProjectionMatrix();
        }
    }

    setzeRuhig(ruhig: boolean): void {
        this.ruhig = ruhig;
        this.verkehr.setzeRuhig(ruhig);
    }

    stoppe(): void {
        this.laeuft = false;
        cancelAnimationFrame(this.schleife);
        for (const a of this.abmelden.splice(0)) a();
        this.buch.flush();
        this.achsen.dispose();
        this.verkehr.dispose();
        this.leinwaende.dispose();
        this.zielStrahl.dispose();
        this.suchStrahl.dispose();
        this.himmel.dispose();
        this.karten.dispose();
        this.team.dispose();
        this.funken.dispose();
        this.zauberStrahl.dispose();
        this.verwirfVorschlag();
        this.geistWeg();
        this.hof.dispose();
        for (const i of this.inseln) i.zier?.dispose();
        const geometrien = new Set<THREE.BufferGeometry>();
        const materialien = new Set<THREE.Material>();
        this.szene.traverse((o) => {
            const m = o as THREE.Mesh;
            if (m.geometry) geometrien.add(m.geometry);
            const mats = m.material ? (Array.isArray(m.material) ? m.material : [m.material]) : [];
            for (const mat of mats) materialien.add(mat);
        });
        const texturen = new Set<THREE.Texture>();
        for (const mat of materialien)
            for (const wert of Object.values(mat)) if ((wert as THREE.Texture | null)?.isTexture) texturen.add(wert as THREE.Texture);
        geometrien.forEach((g) => g.dispose());
        materialien.forEach((m) => m.dispose());
        texturen.forEach((t) => t.dispose());
        this.glut.dispose();
        this.ringGeo.dispose();
        this.renderer.dispose();
        this.renderer.forceContextLoss();
    }

    // ——— Report ———

    private inselInfo(id: string | null): { id: string; label: string } | null {
        const i = id ? this.nachId.get(id) : undefined;
        return i ? { id: i.knoten.id, label: i.knoten.label } : null;
    }

    zustand(): KartenZustand {
        return {
            modus: this.modus,
            anflug: this.besuch !== null,
            anflugDauer: this.anflugDauer,
            strahlAn: true,
            liefert: this.team.liefert,
            brille: this.brillenModus,
            achsen: this.achsenAn,
            insel: this.inselInfo(this.offen ?? this.besuch?.id ?? null),
            held: this.team.held,
            einladung: this.einladungOffen,
            einladungFaellig: !einladungEinmal.gezeigt && !this.einladungSchonGezeigt && !this.einladungVerschoben && this.team.held === null,
            heldInsel: this.team.held ? this.inselInfo(this.heldInselId) : null,
            heldAufHof: this.team.held !== null && this.heldHof,
            bauLive: this.bauLive,
            bauArt: this.bauLive ? this.bauArt : null,
            teamBereit: this.team.bereit,
            treffer: this.trefferZahl,
            ahnung: this.ahnungId ? this.nachId.get(this.ahnungId)?.knoten.label ?? null : null,
            hover: this.schwebendFigur ?? (this.schwebend ? this.nachId.get(this.schwebend)?.knoten.label ?? null : null),
            monitor: this.monitorZone,
            ruht: this.ruhe.ruht,
            punkte: this.ruhe.ruht ? this.punkte : null,
            etiketten: this.ruhe.ruht ? this.etikettKaesten : null,
        };
    }

    /**
     * A point of each island that a click reaches: the first of its body sphere's middle and rings around it
     * that lies on the canvas, picks this island and has no control over it. Worked out only when the camera
     * comes to rest.
     */
    private inselPunkte(): InselPunkt[] {
        const w = Math.max(1, this.canvas.clientWidth);
        const h = Math.max(1, this.canvas.clientHeight);
        const rahmen = this.canvas.getBoundingClientRect();
        const rechts = new THREE.Vector3(1, 0, 0).applyQuaternion(this.kamera.quaternion);
        const p = new THREE.Vector3();
        const punkte: InselPunkt[] = [];
        for (const i of this.inseln) {
            const mitte = i.halter.getWorldPosition(p).clone();
            mitte.y -= 0.4 * i.platz.masstab;
            const m = this.projiziere(mitte);
            const r = Math.abs(this.projiziere(mitte.clone().addScaledVector(rechts, 3.4 * i.platz.masstab)).x - m.x);
            const vorne = mitte.clone().project(this.kamera).z < 1;
            let gefunden: THREE.Vector2 | null = null;
            if (vorne && i.da > 0.3)
                for (const anteil of [0, 0.35, 0.7]) {
                    for (let k = 0; k < (anteil === 0 ? 1 : 8) && !gefunden; k++) {
                        const x = Math.round(m.x + anteil * r * Math.cos((k * Math.PI) / 4));
                        const y = Math.round(m.y + anteil * r * Math.sin((k * Math.PI) / 4));
                        if (x < 4 || y < 4 || x > w - 4 || y > h - 4) continue;
                        if (this.inselUnter(x, y) !== i.knoten.id) continue;
                        if (typeof document !== "undefined" && document.elementFromPoint(rahmen.left + x, rahmen.top + y) !== this.canvas) continue;
                        gefunden = new THREE.Vector2(x, y);
                    }
                    if (gefunden) break;
                }
            punkte.push({ id: i.knoten.id, label: i.knoten.label, x: Math.round(gefunden?.x ?? m.x), y: Math.round(gefunden?.y ?? m.y), sichtbar: gefunden !== null });
        }
        return punkte;
    }

    /**
     * Island names that would lie on each other on the screen: the island under the pointer, searched, open or
     * visited first, then the top ring, then the nearer ones; a name without room rises by its own height over
     * its island, and one without room there is not drawn. The boxes shown go into the reported state at rest.
     */
    private etikettenLegen(): void {
        const etiketten: Etikett[] = [];
        const plaetze = new Map<string, Kasten[]>();
        const p = new THREE.Vector3();
        for (const i of this.inseln) {
            if (!i.etikett.visible) continue;
            const id = i.knoten.id;
            // NB: each frame's island step has just put the name at its usual place.
            const basis = i.etikett.position.y;
            const kaesten = ETIKETT_HOEHEN.map((hoch) => {
                p.set(i.etikett.position.x, basis + hoch * i.etikett.scale.y, i.etikett.position.z);
                const m = this.projiziere(p);
                const r = this.projiziere(p.clone().add(new THREE.Vector3(i.etikett.scale.x / 2, i.etikett.scale.y / 2, 0).applyQuaternion(this.kamera.quaternion)));
                const hw = Math.abs(r.x - m.x);
                const hh = Math.abs(r.y - m.y);
                return { x: m.x - hw, y: m.y - hh, w: 2 * hw, h: 2 * hh };
            });
            plaetze.set(id, kaesten);
            const besonders = id === this.schwebend || id === this.suchZiel || i.treffer || id === this.offen || id === this.besuch?.id;
            etiketten.push({ id, prio: (besonders ? 1e6 : 0) + (i.platz.tiefe === 0 ? 1e4 : 0) - this.kamera.position.distanceTo(i.halter.position), plaetze: kaesten });
        }
        const wahl = etikettenLegen(etiketten);
        const gezeigt: EtikettKasten[] = [];
        for (const i of this.inseln) {
            const platz = wahl.get(i.knoten.id);
            if (platz === undefined) continue;
            if (platz !== null) i.etikett.position.y += ETIKETT_HOEHEN[platz]! * i.etikett.scale.y;
            i.etikett.visible = platz !== null;
            const k = platz === null ? null : plaetze.get(i.knoten.id)?.[platz];
            if (k) gezeigt.push({ text: i.knoten.label, x: Math.round(k.x), y: Math.round(k.y), w: Math.round(k.w), h: Math.round(k.h) });
        }
        this.etikettKaesten = gezeigt;
    }

    /** Once per frame: reports the camera coming to rest (with the islands' points) or starting to move. */
    private ruheMelden(): void {
        if (!this.ruhe.schritt(this.ruheWerte())) return;
        this.punkte = this.ruhe.ruht ? this.inselPunkte() : null;
        this.melde();
    }

    private melde(): void {
        const z = this.zustand();
        const text = JSON.stringify(z);
        if (text === this.letzterBericht) return;
        this.letzterBericht = text;
        this.takt?.wecken();
        this.beiZustand(z);
    }

    escHaken(h: EscHaken): () => void {
        return this.esc.registriere(h);
    }

    // ——— Islands ———

    sichtbarId(id: string): string | null {
        return sichtbarIn(id, (k) => this.nachId.has(k), (k) => this.knotenNachId.get(k)?.parentId ?? null);
    }

    besuche(id: string): void {
        const i = this.nachId.get(id);
        if (!i || this.besuch) return;
        if (this.offen === null) this.gemerkt = { abstand: this.abstand, nick: this.nick, ziel: this.ziel.clone(), modus: this.modus };
        this.besuch = { id, zeit: 0 };
        this.suchZiel = null;
        this.melde();
    }

    verlasse(): void {
        this.bauen(false);
        this.karten.zeige(null, [], null, 1);
        this.offen = null;
        this.besuch = null;
        if (this.team.held) {
            this.modus = "spiel";
            this.nickSoll = 0.38;
        } else {
            this.modus = "uebersicht";
            this.nickSoll = 0.62;
            this.abstandSoll = Math.max(26, this.gemerkt?.abstand ?? 30);
            if (this.gemerkt) this.zielSoll.copy(this.gemerkt.ziel);
        }
        this.gemerkt = null;
        this.beiRechteck(null);
        this.letztesRechteck = "";
        this.melde();
    }

    ueberblick(home = false): void {
        if (this.modus === "spiel" && !home) {
            this.abstandSoll = this.fernAbstand;
            return;
        }
        if (this.offen !== null || this.besuch) this.verlasse();
        this.besuch = null;
        this.suchZiel = null;
        const mitte = (this.layout.hoechste + this.layout.tiefste) / 2;
        this.zielSoll.set(0, home ? 0 : mitte, 0);
        this.abstandSoll = home ? 60 : this.fernAbstand;
        this.nickSoll = home ? 0.5 : 0.7;
        this.inaktiv = 0;
        this.melde();
    }

    private zielen(id: string, nick: number | null): void {
        const i = this.nachId.get(id);
        if (!i) return;
        this.suchZiel = id;
        if (this.offen !== null) this.verlasse();
        if (this.modus === "spiel") return;
        this.zielSoll.copy(i.halter.position);
        this.abstandSoll = Math.max(12, 26 * i.platz.masstab + 8);
        if (nick !== null) this.nickSoll = nick;
        this.inaktiv = 0;
    }

    zeigeAuf(id: string): void {
        this.zielen(id, null);
        this.melde();
    }

    setzeTreffer(ids: readonly string[] | null, ziel: string | null): void {
        const menge = new Set(ids ?? []);
        this.trefferZahl = ids ? ids.length : 0;
        for (const i of this.inseln) {
            i.treffer = menge.has(i.knoten.id);
            i.dimZiel = ids === null || i.treffer ? 1 : 0.28;
        }
        this.suchZiel = ziel !== null && menge.has(ziel) ? ziel : ids === null ? null : this.suchZiel;
        this.melde();
    }

    omniHoert(an: boolean): void {
        this.hoert = an;
    }

    // ——— Team play ———

    get einladungSichtbar(): boolean {
        return this.einladungOffen;
    }

    get teamBereit(): boolean {
        return this.team.bereit;
    }

    get held(): Held | null {
        return this.team.held;
    }

    zeigeEinladung(): void {
        if (this.team.held) return;
        if (this.offen !== null || this.besuch) this.verlasse();
        this.suchZiel = null;
        this.einladungOffen = true;
        this.einladungSchonGezeigt = true;
        einladungEinmal.gezeigt = true;
        this.team.aufDenPlatz();
        this.zielSoll.set(0, 3.1, 1.6);
        this.abstandSoll = 9.5;
        this.yaw = 0;
        this.nickSoll = 0.16;
        this.inaktiv = 0;
        this.melde();
    }

    schliesseEinladung(): void {
        if (!this.einladungOffen) return;
        this.einladungOffen = false;
        this.einladungVerschoben = true;
        this.ueberblick(false);
        this.melde();
    }

    beitreten(figur: Held): void {
        if (!this.team.bereit || !this.team.figuren.has(figur)) return;
        if (this.offen !== null || this.besuch) this.verlasse();
        this.besuch = null;
        this.suchZiel = null;
        this.setzeTreffer(null, null);
        this.team.beitreten(figur);
        this.einladungOffen = false;
        this.modus = "spiel";
        const f = this.team.heldFigur()!;
        const k = f.koerper;
        if (this.gelaende.istHof(k.x, k.z)) {
            const p = STARTPLAETZE[figur];
            k.x = p.x;
            k.z = p.z;
            k.w = Math.PI;
            this.yaw = 0;
        } else this.yaw = k.w + Math.PI;
        this.zielSoll.copy(f.kopf);
        this.spielAbstand = 6.5;
        this.abstandSoll = this.spielAbstand;
        this.nickSoll = 0.38;
        this.tasten = keineTeamTasten();
        this.melde();
    }

    verlasseTeam(): void {
        if (!this.team.held) return;
        if (this.offen !== null || this.besuch) this.verlasse();
        this.bauLiveSetzen(false);
        this.verwirfVorschlag();
        this.team.verlassen();
        this.modus = "uebersicht";
        this.ahnungId = null;
        this.heldInselId = null;
        this.heldHof = false;
        this.tasten = keineTeamTasten();
        this.ueberblick(true);
        this.melde();
    }

    heldWechseln(): void {
        if (!this.team.held) return;
        this.team.wechseln();
        this.melde();
    }

    zumStartplatz(): void {
        if (!this.team.held) return;
        this.team.aufDenPlatz();
        const f = this.team.heldFigur();
        if (f) {
            f.koerper.x = 0;
            f.koerper.z = 2.4;
            f.koerper.w = Math.PI;
            f.koerper.y = this.gelaende.hoehe(0, 2.4) ?? f.koerper.y;
        }
        this.team.stopZiel();
        this.yaw = 0;
        this.melde();
    }

    /** O in team play: the island the figure stands on opens; on the farm the Ziru-Hof game starts. */
    oeffneHierOderHof(): void {
        if (this.heldInselId) this.besuche(this.heldInselId);
        else if (this.heldHof) this.optionen.wechsle?.("omni");
    }

    fuehreZu(id: string): void {
        const i = this.nachId.get(id);
        if (!i || !this.team.held) return;
        this.team.gehZu(i.halter.position.x, i.halter.position.z, true);
    }

    bauLiveUmschalten(): void {
        this.bauLiveSetzen(!this.bauLive);
    }

    get bauLiveAn(): boolean {
        return this.bauLive;
    }

    get gewaehlteBauArt(): string {
        return this.bauArt;
    }

    private bauLiveSetzen(an: boolean): void {
        if (an === this.bauLive) return;
        if (an) {
            if (!this.team.held) return;
            if (!this.heldInselId) {
                this.team.sage("lehrling", "Stell Dich erst auf eine Insel, dann bauen wir!", 3.4);
                return;
            }
            this.verwirfVorschlag();
        }
        this.bauLive = an;
        if (!an) this.geistWeg();
        this.canvas.style.cursor = an ? "crosshair" : "";
        this.melde();
    }

    waehleBauArt(art: string): void {
        if (!OBJEKT_ARTEN.some((a) => a.art === art)) return;
        this.bauArt = art;
        this.melde();
    }

    private geistWeg(): void {
        if (!this.geist) return;
        this.geist.g.removeFromParent();
        modellFreigeben(this.geist.g);
        this.geist = null;
    }

    /** The wish's context: the island the figure stands on and the footprints of its objects. */
    wunschKontext(): { insel: string; vorhanden: Fussabdruck[] } | null {
        const i = this.heldInselId ? this.nachId.get(this.heldInselId) : undefined;
        if (!i || !this.team.held) return null;
        const vorhanden = this.buch.aufInsel(i.knoten.id).map((o) => ({ x: o.x, z: o.z, r: (OBJEKT_ARTEN.find((a) => a.art === o.art)?.radius ?? 0.4) * o.scale * 0.9 }));
        return { insel: i.knoten.label, vorhanden };
    }

    zauberDenkt(): void {
        this.team.zauber = 6;
        this.team.sage("lehrling", "Hmm … ich blättere im Zauberbuch …", 5);
    }

    zeigeVorschlag(objekte: readonly WunschObjekt[], satz: string): void {
        this.verwirfVorschlag();
        const i = this.heldInselId ? this.nachId.get(this.heldInselId) : undefined;
        if (!i) return;
        const geister = objekte.map((o) => {
            const g = geistVon(objektModell({ id: "vorschlag", nodeId: i.knoten.id, art: o.art, x: o.x, z: o.z, rot: o.rot, scale: o.groesse, farbe: null, text: o.text }), "#9FB8FF", 0.5);
            modellLage(g, { id: "vorschlag", nodeId: i.knoten.id, art: o.art, x: o.x, z: o.z, rot: o.rot, scale: o.groesse, farbe: null, text: o.text });
            i.objektGruppe.add(g);
            if (!this.still()) this.funken.spruehen(i.objektGruppe.localToWorld(new THREE.Vector3(o.x, 0.2, o.z)), "#9FB8FF", 0.18);
            return g;
        });
        this.vorschlag = { insel: i.knoten.id, objekte: [...objekte], geister };
        this.team.zauber = 2.2;
        this.team.ereignis("gezaubert");
        this.team.sage("lehrling", satz, 6);
    }

    verwirfVorschlag(): void {
        const v = this.vorschlag;
        if (!v) return;
        this.vorschlag = null;
        for (const g of v.geister) {
            g.removeFromParent();
            modellFreigeben(g);
        }
    }

    get vorschlagAnzahl(): number {
        return this.vorschlag?.objekte.length ?? 0;
    }

    /** The proposal goes into the building queue; answers how many objects it holds. */
    uebernimmVorschlag(): number {
        const v = this.vorschlag;
        if (!v) return 0;
        const liste = v.objekte;
        this.verwirfVorschlag();
        this.bauSchlange = { insel: v.insel, liste: [...liste], ids: [], uhr: 0 };
        this.team.zauber = Math.max(2, 0.18 * liste.length + 0.6);
        return liste.length;
    }

    private schlangeSchritt(dt: number): void {
        const q = this.bauSchlange;
        if (!q) return;
        q.uhr -= dt;
        if (q.uhr > 0) return;
        q.uhr = 0.16;
        const o = q.liste.shift();
        if (o) {
            const neu = this.buch.setzeAn({ nodeId: q.insel, art: o.art, x: o.x, z: o.z, rot: o.rot, scale: o.groesse, farbe: null, text: o.text });
            if (neu) {
                q.ids.push(neu.id);
                const i = this.nachId.get(q.insel);
                if (i && !this.still()) this.funken.spruehen(i.objektGruppe.localToWorld(new THREE.Vector3(o.x, 0.2, o.z)), "#CFE0FF");
            }
            return;
        }
        this.bauSchlange = null;
        this.buch.zuGruppe(q.ids);
        this.team.ereignis("gebaut");
    }

    teamLage(): { held: Held; insel: string | null; imHof: boolean; baut: boolean } | null {
        if (!this.team.held) return null;
        return { held: this.team.held, insel: this.heldInselId ? this.nachId.get(this.heldInselId)?.knoten.label ?? null : null, imHof: this.heldHof, baut: this.bauLive };
    }

    teamSage(figur: FigurName, text: string, sekunden = 4.2): void {
        this.team.sage(figur, text, sekunden);
    }

    /** A spoken line stored in the Spielwiese chat. */
    teamZeile(figur: FigurName, text: string): void {
        this.optionen.beiZeile?.(figur, text);
    }

    minikarteDaten(): {
        r: number;
        yaw: number;
        inseln: { x: number; z: number; gross: boolean; hier: boolean }[];
        spirale: readonly [number, number][];
        held: { x: number; z: number; w: number } | null;
        kamerad: { x: number; z: number } | null;
        omni: { x: number; z: number } | null;
    } {
        const h = this.team.heldFigur()?.koerper;
        const m = this.team.mateFigur()?.koerper;
        const o = this.team.figuren.get("omni")?.koerper;
        return {
            r: this.layout.radius,
            yaw: this.yaw,
            inseln: this.inseln.filter((i) => i.da > 0.3).map((i) => ({ x: i.halter.position.x, z: i.halter.position.z, gross: i.platz.tiefe === 0, hier: i.knoten.id === this.heldInselId })),
            spirale: this.layout.spirale,
            held: h ? { x: h.x, z: h.z, w: h.w } : null,
            kamerad: m ? { x: m.x, z: m.z } : null,
            omni: o ? { x: o.x, z: o.z } : null,
        };
    }

    /** The played figure's place and the courier, for the state report of tests and the screen. */
    teamOrt(): { x: number; y: number; z: number; fliegt: boolean } | null {
        const k = this.team.heldFigur()?.koerper;
        return k ? { x: k.x, y: k.y, z: k.z, fliegt: k.fliegt } : null;
    }

    private still(): boolean {
        return this.ruhig || this.wenigerBewegung;
    }

    /** Each frame of team play: the ground, the figures, the island under the figure, ghost, queue, sparks, beams. */
    private teamSchritt(dt: number, t: number): void {
        const scheiben = [];
        for (const i of this.inseln) {
            if (i.da <= 0.3) continue;
            const s = i.objektGruppe.scale.x;
            scheiben.push({ id: i.knoten.id, label: i.knoten.label, x: i.halter.position.x, z: i.halter.position.z, r: 2.95 * s, y: i.halter.position.y + 0.12 * s });
        }
        this.gelaende.setzeInseln(scheiben);
        const hk = this.team.heldFigur()?.koerper;
        if (hk) {
            const nah = [];
            for (const o of this.buch.objekte.values()) {
                const i = this.nachId.get(o.nodeId);
                if (!i) continue;
                const s = i.objektGruppe.scale.x;
                const x = i.halter.position.x + o.x * s;
                const z = i.halter.position.z + o.z * s;
                if (Math.hypot(x - hk.x, z - hk.z) > 14) continue;
                nah.push({ x, z, r: (OBJEKT_ARTEN.find((a) => a.art === o.art)?.radius ?? 0.4) * o.scale * s * 0.7 });
            }
            this.gelaende.setzeObjekte(nah);
        } else this.gelaende.setzeObjekte([]);
        // The invitation opens by itself once per page life.
        if (this.bereitZeit !== null && !this.einladungSchonGezeigt && !this.einladungVerschoben && !this.team.held && !einladungEinmal.gezeigt && this.zeit - this.bereitZeit >= 1.6) {
            einladungEinmal.gezeigt = true;
            this.zeigeEinladung();
        }
        const ruhig = this.still();
        const mausJung = t - this.mausZeit < 6;
        let blick: THREE.Vector3 | null = null;
        const such = this.suchZiel ? this.nachId.get(this.suchZiel) : undefined;
        if (such && (this.trefferZahl > 0 || this.tour.laeuft)) blick = such.halter.position.clone().add(new THREE.Vector3(0, 2 * such.platz.masstab, 0));
        else if (mausJung && this.zeigerDa) {
            const ray = this.strahlBei(this.letzterZeiger.x, this.letzterZeiger.y).ray;
            const d = hk ? Math.max(3, this.kamera.position.distanceTo(new THREE.Vector3(hk.x, hk.y, hk.z))) : this.abstand;
            blick = ray.at(d, new THREE.Vector3());
        }
        this.team.update(dt, t, this.tasten, this.yaw, blick, ruhig);
        // The courier's flight (out and home) is part of the report.
        if (this.team.liefert !== this.meldeteLiefert) {
            this.meldeteLiefert = this.team.liefert;
            this.melde();
        }
        // Where the played figure is, for the screen's tests (a few times a second, not through React).
        if (hk && t - this.ortGemeldet >= 0.25) {
            this.ortGemeldet = t;
            const ort = JSON.stringify({ x: +hk.x.toFixed(2), y: +hk.y.toFixed(2), z: +hk.z.toFixed(2), fliegt: hk.fliegt, kurier: this.team.kurierFigur });
            if (ort !== this.letzterOrt) this.canvas.dataset.team = this.letzterOrt = ort;
        } else if (!hk && this.canvas.dataset.team) {
            delete this.canvas.dataset.team;
            this.letzterOrt = "";
        }
        this.team.schilderZeigen(this.kamera.position);
        // Which island the played figure stands on, and whether it is on the farm.
        if (hk) {
            const s = this.gelaende.insel(hk.x, hk.z, hk.y);
            const neu = s?.id ?? null;
            if (neu !== this.heldInselId) {
                this.heldInselId = neu;
                if (neu) this.team.ereignis("insel", s!.label);
                if (!neu && this.bauLive) this.bauLiveSetzen(false);
                if (this.vorschlag && this.vorschlag.insel !== neu) this.verwirfVorschlag();
                this.melde();
            }
            const hof = !neu && this.gelaende.istHof(hk.x, hk.z) && hk.y - (this.gelaende.hof?.hoehe(hk.x, hk.z) ?? 0) < 2.4;
            if (hof !== this.heldHof) {
                this.heldHof = hof;
                this.melde();
            }
        }
        this.geistSchritt(t);
        this.schlangeSchritt(dt);
        if (!ruhig) this.funken.update(dt);
        if (this.vorschlag) for (const g of this.vorschlag.geister) g.traverse((o) => {
            const m = (o as THREE.Mesh).material as THREE.Material | undefined;
            if (m) m.opacity = ruhig ? 0.5 : 0.4 + 0.14 * Math.sin(3.2 * t);
        });
        this.ahnungSchritt(t);
        this.strahlenSchritt(dt, t, ruhig);
    }

    private geistSchritt(t: number): void {
        const i = this.bauLive && this.heldInselId ? this.nachId.get(this.heldInselId) : undefined;
        if (!i) return this.geistWeg();
        if (!this.geist || this.geist.art !== this.bauArt || this.geist.insel !== i.knoten.id) {
            this.geistWeg();
            const o: InselObjekt = { id: "geist", nodeId: i.knoten.id, art: this.bauArt, x: 0, z: 0, rot: 0, scale: 1, farbe: null, text: this.bauArt === "schild" ? i.knoten.label : null };
            const g = geistVon(objektModell(o), "#7FD0FF", 0.4);
            i.objektGruppe.add(g);
            this.geist = { art: this.bauArt, g, insel: i.knoten.id };
        }
        const p = t - this.mausZeit < 8 && this.zeigerDa ? this.wiesePunkt(i, this.letzterZeiger.x, this.letzterZeiger.y) : null;
        if (!p) {
            this.geist.g.visible = false;
            this.geistPunkt = null;
            return;
        }
        let x = Math.round(p.x / 0.25) * 0.25;
        let z = Math.round(p.y / 0.25) * 0.25;
        const d = Math.hypot(x, z);
        if (d > WIESE_RADIUS) (x = (x / d) * WIESE_RADIUS), (z = (z / d) * WIESE_RADIUS);
        this.geistPunkt = { x, z };
        this.geist.g.visible = true;
        this.geist.g.position.set(x, OBJEKT_HOEHE_GEIST, z);
        this.geist.g.rotation.y = this.geistDreh;
    }

    private bauSetzen(): void {
        const i = this.heldInselId ? this.nachId.get(this.heldInselId) : undefined;
        if (!i || !this.geistPunkt) return;
        const o = this.buch.setzeAn({ nodeId: i.knoten.id, art: this.bauArt, x: this.geistPunkt.x, z: this.geistPunkt.z, rot: this.geistDreh, scale: 1, farbe: null, text: this.bauArt === "schild" ? i.knoten.label : null });
        if (!o) return;
        if (!this.still()) this.funken.spruehen(i.objektGruppe.localToWorld(new THREE.Vector3(o.x, 0.2, o.z)), "#FFD36B");
        this.team.ereignis("gebaut");
    }

    private bauEntfernen(x: number, y: number): void {
        const i = this.heldInselId ? this.nachId.get(this.heldInselId) : undefined;
        if (!i) return;
        const hit = this.strahlBei(x, y).intersectObjects([...i.modelle.values()], true)[0];
        let o: THREE.Object3D | null = hit?.object ?? null;
        while (o && o.userData.objektId === undefined) o = o.parent;
        const id = (o?.userData.objektId as string | undefined) ?? null;
        const obj = id ? this.buch.objekte.get(id) : undefined;
        if (!obj) return;
        this.buch.loeschen(obj.id);
        if (!this.still()) this.funken.spruehen(i.objektGruppe.localToWorld(new THREE.Vector3(obj.x, 0.2, obj.z)), "#FF8A8A");
    }

    /** A click in team play: the point under the pointer becomes the walk goal. */
    private teamKlick(x: number, y: number): void {
        const id = this.inselUnter(x, y);
        const i = id ? this.nachId.get(id) : undefined;
        const hk = this.team.heldFigur()?.koerper;
        if (!hk) return;
        // A goal the figure cannot walk to is flown to.
        const geh = (zx: number, zz: number) => this.team.gehZu(zx, zz, hk.fliegt || !this.gelaende.begehbar(hk, { x: zx, z: zz }, hk.y));
        if (i) {
            const p = this.wiesePunkt(i, x, y);
            const s = i.objektGruppe.scale.x;
            if (p && Math.hypot(p.x, p.y) * s <= 2.95 * s) geh(i.halter.position.x + p.x * s, i.halter.position.z + p.y * s);
            else geh(i.halter.position.x, i.halter.position.z);
            return;
        }
        const ray = this.strahlBei(x, y).ray;
        const p = ray.intersectPlane(new THREE.Plane(new THREE.Vector3(0, 1, 0), -0.35), new THREE.Vector3());
        if (!p) return;
        if (this.gelaende.hoehe(p.x, p.z) !== null || Math.hypot(p.x - hk.x, p.z - hk.z) <= 60) geh(p.x, p.z);
    }

    /** The aim: the island the pointer moves towards (cached every 90 ms), never the one stood on. */
    private ahnungSchritt(t: number): void {
        if (!this.team.held || this.bauLive || this.team.heldFigur()?.koerper.fliegt) {
            if (this.ahnungId !== null) (this.ahnungId = null), this.melde();
            return;
        }
        if (t - this.ahnungCache.zeit >= 0.09 && this.zeigerDa) {
            this.ahnungCache = { zeit: t, id: this.inselUnter(this.letzterZeiger.x, this.letzterZeiger.y) };
        }
        let neu = this.ahnungId;
        const tempo = this.tempo.length() * 60;
        if (!this.zeigerDa || t - this.mausZeit > 2.5 || tempo < 0.25) neu = this.ahnungCache.id;
        else {
            const w = Math.max(1, this.canvas.clientWidth);
            const h = Math.max(1, this.canvas.clientHeight);
            const a = w / h;
            const px = (this.letzterZeiger.x / w) * 2 - 1;
            const py = -(this.letzterZeiger.y / h) * 2 + 1;
            const vx = this.tempo.x * 2 * 60;
            const vy = -this.tempo.y * 2 * 60;
            const vl = Math.hypot(vx * a, vy) || 1;
            let best: string | null = null;
            let bestD = 0.3;
            for (const i of this.inseln) {
                if (i.da <= 0.3) continue;
                const v = i.halter.position.clone().add(new THREE.Vector3(0, 1.5 * i.platz.masstab, 0)).project(this.kamera);
                if (v.z > 1 || Math.abs(v.x) > 1.05 || Math.abs(v.y) > 1.05) continue;
                const dx = (v.x - px) * a;
                const dy = v.y - py;
                const dl = Math.hypot(dx, dy) || 1;
                if ((dx * vx * a + dy * vy) / (dl * vl) < 0.35) continue;
                let d = Math.hypot((v.x - (px + 0.3 * vx)) * a, v.y - (py + 0.3 * vy));
                if (i.knoten.id === this.ahnungId) d -= 0.05;
                if (d < bestD) (bestD = d), (best = i.knoten.id);
            }
            neu = best ?? this.ahnungCache.id;
        }
        if (neu === this.heldInselId) neu = null;
        if (neu !== this.ahnungId) {
            this.ahnungId = neu;
            this.melde();
        }
    }

    private strahlenSchritt(dt: number, t: number, ruhig: boolean): void {
        const store = useAppStore.getState() as unknown as { plasmaStrahlen?: boolean; diderodazuviz?: boolean };
        const erlaubt = store.plasmaStrahlen !== false && store.diderodazuviz !== false && !this.wenigerBewegung;
        const lehrling = this.team.figuren.get("lehrling");
        const hier = this.heldInselId ? this.nachId.get(this.heldInselId) : this.ahnungId ? this.nachId.get(this.ahnungId) : undefined;
        if (this.team.zauber > 0 && this.team.bereit && lehrling && hier) {
            const k = lehrling.koerper;
            const hand = new THREE.Vector3(k.x + 0.22 * Math.sin(k.w), k.y + 0.8 * lehrling.form.hoehe, k.z + 0.22 * Math.cos(k.w));
            const s = hier.platz.masstab;
            this.zauberStrahl.update(dt, t, hand, hier.halter.position.clone().add(new THREE.Vector3(0, 1.6 * s, 0)), { ruhig, radius: 3 * s, kern: "#FFF3C9", rand: "#B08BFF" });
        } else this.zauberStrahl.update(dt, t, null, null, { ruhig, radius: 2 });
        const held = this.team.heldFigur();
        const ziel = this.ahnungId ? this.nachId.get(this.ahnungId) : undefined;
        if (erlaubt && held && ziel && this.team.zauber <= 0) {
            const k = held.koerper;
            const brust = new THREE.Vector3(k.x + 0.25 * Math.sin(k.w), k.y + 0.72 * held.form.hoehe, k.z + 0.25 * Math.cos(k.w));
            const s = ziel.platz.masstab;
            this.zielStrahl.update(dt, t, brust, ziel.halter.position.clone().add(new THREE.Vector3(0, 1.4 * s, 0)), { ruhig, radius: 3.2 * s, kern: "#E6EFFF", rand: "#9A85FF" });
        } else this.zielStrahl.update(dt, t, null, null, { ruhig, radius: 2 });
        const such = this.suchZiel ? this.nachId.get(this.suchZiel) : undefined;
        const ziru = this.team.figuren.get("omni");
        if ((this.trefferZahl > 0 || this.tour.laeuft) && such && !this.wenigerBewegung && this.team.bereit && ziru) {
            const s = such.platz.masstab;
            this.suchStrahl.update(dt, t, ziru.kopf.add(new THREE.Vector3(0, 0.1, 0)), such.halter.position.clone().add(new THREE.Vector3(0, 1.4 * s, 0)), { ruhig, radius: 3.4 * s, kern: "#FFF0C2", rand: "#FFB347" });
        } else this.suchStrahl.update(dt, t, null, such && (this.trefferZahl > 0 || this.tour.laeuft) ? such.halter.position : null, { ruhig, radius: 2 });
    }

    /** The keys of team play; true when the key was used. */
    private teamTaste(e: KeyboardEvent, runter: boolean): boolean {
        if (!this.team.held) return false;
        const k = e.key;
        const unten = k.length === 1 ? k.toLowerCase() : k;
        const halten: Record<string, keyof TeamTasten | "q" | "e"> = {
            w: "vor", ArrowUp: "vor", s: "zurueck", ArrowDown: "zurueck", a: "links", ArrowLeft: "links", d: "rechts", ArrowRight: "rechts",
            " ": "hoch", Shift: "umschalt", c: "runter", q: "q", e: "e",
        };
        const h = halten[unten];
        if (h) {
            if (h === "q" || h === "e") this.drehTasten[h] = runter;
            else this.tasten[h] = runter;
            if (runter && unten === " ") this.team.heldSteigt();
            return h !== "umschalt";
        }
        if (!runter || e.repeat) return false;
        if (this.bauLive) {
            const tasten = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="];
            const n = tasten.indexOf(k === "−" ? "-" : k);
            if (n >= 0) {
                this.waehleBauArt(OBJEKT_ARTEN[n]!.art);
                return true;
            }
            if (unten === "r") {
                this.geistDreh += Math.PI / 4;
                return true;
            }
            if (unten === "x") {
                this.bauEntfernen(this.letzterZeiger.x, this.letzterZeiger.y);
                return true;
            }
        }
        if (unten === "f") {
            this.team.heldFliegtUmschalten();
            return true;
        }
        if (unten === "v") {
            this.team.heldFigur()?.gestik("tanzen");
            return true;
        }
        if (k === "Tab") {
            this.heldWechseln();
            return true;
        }
        if (unten === "b") {
            this.bauLiveUmschalten();
            return true;
        }
        if (unten === "o") {
            this.oeffneHierOderHof();
            return true;
        }
        if (unten === "h" || k === "Home") {
            this.zumStartplatz();
            return true;
        }
        if (k === "Enter" && this.heldInselId && !this.bauLive && this.offen === null) {
            this.beiWunschTaste();
            return true;
        }
        return false;
    }

    // ——— Canvases ———

    setzeBilder(karte: ReadonlyMap<string, readonly string[]>): void {
        this.leinwaende.setzeBilder(karte);
    }
    setzeFilme(karte: ReadonlyMap<string, readonly string[]>): void {
        this.leinwaende.setzeFilme(karte);
    }
    setzeBild(id: string, url: string | null): void {
        this.leinwaende.setzeBild(id, url);
    }
    bildInfo(id: string): LeinwandInfo {
        return this.leinwaende.info(id);
    }
    bildWeiter(id: string, schritt: number): void {
        this.leinwaende.weiter(id, schritt);
    }
    filmUmschalten(id: string): boolean {
        return this.leinwaende.schalteFilm(id);
    }
    /** Whether an island's canvas is drawn now. */
    leinwandSichtbar(id: string): boolean {
        return this.leinwaende.sichtbar(id);
    }

    // ——— Objects ———

    setzeObjekte(liste: readonly InselObjekt[]): void {
        this.buch.setze(liste, (id) => this.nachId.has(id));
    }

    objektHinzu(art: string, text: string | null = null): InselObjekt | null {
        if (this.offen === null || !objektArt(art)) return null;
        const label = this.nachId.get(this.offen)?.knoten.label ?? "";
        return this.buch.hinzu(this.offen, art, art === "schild" ? text ?? label : null);
    }

    objektAendern(id: string, patch: ObjektPatch): void {
        this.buch.aendern(id, patch);
    }

    objektLoeschen(id?: string): void {
        this.buch.loeschen(id ?? null);
    }

    rueckgaengig(): void {
        this.buch.rueckgaengig();
    }

    get kannZurueck(): boolean {
        return this.buch.kannZurueck;
    }

    get baut(): boolean {
        return this.baumodus;
    }

    bauen(an: boolean): void {
        if (an && this.offen === null) return;
        if (this.baumodus === an) return;
        this.baumodus = an;
        this.nickSoll = an ? 0.95 : 0.3;
        this.leinwaende.setzeKegel(!an);
        if (!an) this.buch.waehle(null);
    }

    private modellFolgen(id: string, o: InselObjekt | null, neuBauen: boolean): void {
        for (const i of this.inseln) {
            const alt = i.modelle.get(id);
            if (!alt) continue;
            if (o && !neuBauen && o.nodeId === i.knoten.id) {
                modellLage(alt, o);
                this.ringFolgen();
                return;
            }
            modellFreigeben(alt);
            i.modelle.delete(id);
        }
        if (!o) return this.ringFolgen();
        const insel = this.nachId.get(o.nodeId);
        if (!insel) return;
        const g = objektModell(o);
        modellLage(g, o);
        insel.objektGruppe.add(g);
        insel.modelle.set(o.id, g);
        this.ringFolgen();
    }

    private ringFolgen(): void {
        const o = this.buch.auswahl;
        if (!o) {
            if (this.auswahlRing) this.auswahlRing.visible = false;
            return;
        }
        const insel = this.nachId.get(o.nodeId);
        if (!insel) return;
        if (!this.auswahlRing) {
            this.auswahlRing = new THREE.Mesh(this.ringGeo, new THREE.MeshBasicMaterial({ color: "#FFD36B", depthTest: false, transparent: true }));
            this.auswahlRing.rotation.x = Math.PI / 2;
            this.auswahlRing.renderOrder = 22;
        }
        insel.objektGruppe.add(this.auswahlRing);
        const r = (objektArt(o.art)?.radius ?? 0.4) + 0.12;
        this.auswahlRing.scale.set(r * o.scale, r * o.scale, 1);
        this.auswahlRing.position.set(o.x, 0.14, o.z);
        this.auswahlRing.visible = true;
    }

    // ——— Notes ———

    zeigeZettel(id: string | null, notizen: readonly Note[] = []): void {
        const i = id ? this.nachId.get(id) : undefined;
        this.karten.zeige(i ? id : null, notizen, i?.halter ?? null, i?.platz.masstab ?? 1);
    }

    zettelAktualisieren(note: Note): void {
        this.karten.aktualisieren(note);
    }

    liefere(von: string, nach: string, _text: string, noteId: string): boolean {
        const a = this.nachId.get(von);
        const b = this.nachId.get(nach);
        if (!a || !b || a === b || this.team.liefert) return false;
        const ok = this.team.liefere(a.halter.position, b.halter.position, _text, () => this.beiGeliefert(noteId, nach));
        if (ok) this.melde();
        return ok;
    }

    get lieferungLaeuft(): boolean {
        return this.team.liefert;
    }

    // ——— News, tour, time travel ———

    neuigkeiten(besuchszeit: (id: string) => number): Neuigkeit[] {
        return neuigkeiten(this.ereignisse, besuchszeit, (id) => this.sichtbarId(id), (id) => this.nachId.get(id)?.knoten.label ?? "");
    }

    rundflug(liste: readonly TourHalt[]): void {
        if (this.modus === "spiel") return;
        const auf = liste.filter((h) => this.nachId.has(h.id));
        if (auf.length === 0) return;
        if (this.offen !== null || this.besuch) this.verlasse();
        this.setzeTreffer(null, null);
        this.tour.starte(auf);
    }

    tourWeiter(): void {
        this.tour.weiter();
    }

    tourEnde(): void {
        this.tour.ende();
    }

    get rundflugLaeuft(): boolean {
        return this.tour.laeuft;
    }

    setzeEreignisse(ereignisse: readonly KartenEreignis[]): void {
        this.ereignisse = [...ereignisse];
        this.chronikTage = chronikTage(this.ereignisse, Date.now());
        this.setzeZeit(this.zeitreiseTage);
    }

    setzeZeit(tage: number): void {
        this.zeitreiseTage = Math.max(0, tage);
        const bezug = Date.now() - this.zeitreiseTage * TAG_MS;
        const ids = this.inseln.map((i) => i.knoten.id);
        const stand = zeitstand(this.ereignisse, ids, (id) => this.knotenNachId.get(id)?.parentId ?? null, bezug);
        this.warmKarte = stand.warm;
        for (const i of this.inseln) {
            i.warmZiel = this.ereignisse.length === 0 ? 0 : stand.warm.get(i.knoten.id) ?? 0;
            i.daZiel = stand.da.get(i.knoten.id) === false ? 0 : 1;
        }
    }

    waermsteInseln(n: number): string[] {
        return this.inseln
            .filter((i) => i.daZiel > 0)
            .sort((a, b) => (this.warmKarte.get(b.knoten.id) ?? 0) - (this.warmKarte.get(a.knoten.id) ?? 0))
            .slice(0, n)
            .map((i) => i.knoten.id);
    }

    // ——— Glasses, axes, sky, monitors ———

    setzeBrille(modus: number): void {
        this.brillenModus = ((modus % 3) + 3) % 3;
        this.himmel.setzeSchwarz(this.brillenModus > 0);
        this.melde();
    }

    setzeAchsen(an: boolean): void {
        this.achsenAn = an;
        lokalSchreiben(LOKAL.karteAchsen, an ? "1" : "0");
        this.achsen.zeige(an);
        if (!an && this.nick < 0.08) this.nickSoll = 0.3;
        this.melde();
        setTimeout(() => window.dispatchEvent(new Event("quonda-karte-neu")), 120);
    }

    setzeTageszeit(modus: Tageszeit): void {
        this.himmel.setzeModus(modus);
    }

    get tageszeit(): Tageszeit {
        return this.himmel.tageszeit;
    }

    get wetter(): Wetter {
        return this.himmel.wetter;
    }

    setzeOnboardingDaten(daten: OnboardingDaten): void {
        this.onboarding = daten;
        this.galerie?.zeichne(daten, this.monitorGezeigt, this.monitorGewaehlt);
    }

    waehleMonitor(index: number | null): void {
        this.monitorGewaehlt = index;
        this.galerie?.zeichne(this.onboarding, this.monitorGezeigt, this.monitorGewaehlt);
    }

    // ——— Pointer ———

    private ndc(x: number, y: number): THREE.Vector2 {
        const w = Math.max(1, this.canvas.clientWidth);
        const h = Math.max(1, this.canvas.clientHeight);
        if (this.brillenModus === 2) x = (x % (w / 2)) * 2;
        return new THREE.Vector2((x / w) * 2 - 1, -(y / h) * 2 + 1);
    }

    private strahlBei(x: number, y: number): THREE.Raycaster {
        this.strahl.setFromCamera(this.ndc(x, y), this.kamera);
        return this.strahl;
    }

    /** The island whose body sphere the ray meets first. */
    private inselUnter(x: number, y: number): string | null {
        const ray = this.strahlBei(x, y).ray;
        let best: string | null = null;
        let bestD = Infinity;
        const p = new THREE.Vector3();
        for (const i of this.inseln) {
            if (i.da <= 0.3) continue;
            const mitte = i.halter.getWorldPosition(p).clone();
            mitte.y -= 0.4 * i.platz.masstab;
            const kugel = new THREE.Sphere(mitte, 3.4 * i.platz.masstab);
            const treffer = ray.intersectSphere(kugel, new THREE.Vector3());
            if (!treffer) continue;
            const d = treffer.distanceTo(ray.origin);
            if (d < bestD) (bestD = d), (best = i.knoten.id);
        }
        return best;
    }

    private wiesePunkt(insel: Insel, x: number, y: number): THREE.Vector2 | null {
        const ray = this.strahlBei(x, y).ray;
        const g = insel.objektGruppe;
        const ursprung = g.localToWorld(new THREE.Vector3(0, 0.12, 0));
        const normale = new THREE.Vector3(0, 1, 0).applyQuaternion(g.getWorldQuaternion(new THREE.Quaternion()));
        const p = ray.intersectPlane(new THREE.Plane().setFromNormalAndCoplanarPoint(normale, ursprung), new THREE.Vector3());
        if (!p) return null;
        const lokal = g.worldToLocal(p);
        return new THREE.Vector2(lokal.x, lokal.z);
    }

    private objektUnter(x: number, y: number): string | null {
        const insel = this.offen ? this.nachId.get(this.offen) : undefined;
        if (!insel) return null;
        const hit = this.strahlBei(x, y).intersectObjects([...insel.modelle.values()], true)[0];
        let o: THREE.Object3D | null = hit?.object ?? null;
        while (o && o.userData.objektId === undefined) o = o.parent;
        return (o?.userData.objektId as string | undefined) ?? null;
    }

    private monitorUnter(x: number, y: number): { index: number; aktion: string | null } | null {
        if (!this.galerie) return null;
        const g = this.nachId.get("n-onboarding");
        if (!g || (this.offen !== "n-onboarding" && this.schwebend !== "n-onboarding" && this.besuch?.id !== "n-onboarding")) return null;
        const hit = this.strahlBei(x, y).intersectObjects(this.galerie.monitore, false)[0];
        if (!hit?.uv) return null;
        const index = hit.object.userData.monitor as number;
        const px = hit.uv.x * 768;
        const py = (1 - hit.uv.y) * 480;
        const zone = this.galerie.zonen[index]?.find((z) => px >= z.x && px <= z.x + z.w && py >= z.y && py <= z.y + z.h);
        return { index, aktion: zone?.aktion ?? null };
    }

    private projiziere = (p: THREE.Vector3): THREE.Vector2 => {
        const v = p.clone().project(this.kamera);
        return new THREE.Vector2(((v.x + 1) / 2) * this.canvas.clientWidth, ((1 - v.y) / 2) * this.canvas.clientHeight);
    };

    zeigerRunter(x: number, y: number): void {
        this.druck = { x, y, bewegt: false };
        this.letzterZeiger.set(x, y);
        this.inaktiv = 0;
        if (this.achsenAn && this.offen === null && this.strahlBei(x, y).intersectObject(this.achsen.griff, false).length > 0) {
            const wert = this.achsen.aktuell;
            this.reglerZug = { start: wert, y, schiene: this.achsen.schienenSpanne(this.projiziere), wert };
            return;
        }
        if (this.offen !== null && this.karten.gezeigt && this.karten.greife(this.strahlBei(x, y))) return;
        if (this.baumodus && this.offen !== null) {
            const id = this.objektUnter(x, y);
            if (id) {
                const o = this.buch.objekte.get(id)!;
                const p = this.wiesePunkt(this.nachId.get(this.offen)!, x, y);
                this.buch.waehle(id);
                this.objektZug = { id, versatz: p ? new THREE.Vector2(o.x - p.x, o.z - p.y) : new THREE.Vector2(), vorher: { ...o }, bewegt: false };
            } else this.buch.waehle(null);
        }
    }

    /** A right click removes the object under the pointer in live build. */
    rechtsKlick(x: number, y: number): void {
        if (this.bauLive) this.bauEntfernen(x, y);
    }

    zeigerBewegt(x: number, y: number): void {
        this.mausZeit = this.zeit;
        this.zeigerDa = true;
        const dx = x - this.letzterZeiger.x;
        const dy = y - this.letzterZeiger.y;
        this.tempo.lerp(new THREE.Vector2(dx / Math.max(1, this.canvas.clientWidth), dy / Math.max(1, this.canvas.clientHeight)), 0.25);
        this.letzterZeiger.set(x, y);
        if (this.reglerZug) {
            const z = this.reglerZug;
            z.wert = reglerWert(z.start, z.y, y, z.schiene, this.umschalt);
            this.achsen.setzeWert(z.wert, z.wert !== this.steig);
            return;
        }
        if (this.karten.zieht) {
            this.karten.ziehe(this.strahlBei(x, y));
            return;
        }
        if (this.objektZug && this.offen !== null) {
            const p = this.wiesePunkt(this.nachId.get(this.offen)!, x, y);
            if (p) {
                const o = this.buch.objekte.get(this.objektZug.id);
                if (o) {
                    const neu = aufWiese(p.x + this.objektZug.versatz.x, p.y + this.objektZug.versatz.y);
                    o.x = neu.x;
                    o.z = neu.z;
                    this.objektZug.bewegt = true;
                    this.modellFolgen(o.id, o, false);
                }
            }
            return;
        }
        if (!this.druck) {
            this.schweben(x, y);
            return;
        }
        if (!this.druck.bewegt && Math.hypot(x - this.druck.x, y - this.druck.y) <= 6) return;
        this.druck.bewegt = true;
        this.yaw -= 0.006 * dx;
        this.nick = klemme(this.nick + 0.005 * dy, this.kleinsterNick(), 1.4);
        this.nickSoll = null;
        if (this.modus === "uebersicht" && this.besuch) this.besuch = null;
    }

    private schweben(x: number, y: number): void {
        let cursor = "";
        this.monitorZone = null;
        if (this.achsenAn && this.offen === null && this.strahlBei(x, y).intersectObject(this.achsen.griff, false).length > 0) cursor = "ns-resize";
        else if (this.karten.gezeigt && this.karten.schwebe(this.strahlBei(x, y))) cursor = "grab";
        else if (this.baumodus && this.objektUnter(x, y)) cursor = "grab";
        else {
            const m = this.monitorUnter(x, y);
            this.monitorZone = m;
            const gezeigt = m?.index ?? null;
            if (gezeigt !== this.monitorGezeigt) {
                this.monitorGezeigt = gezeigt;
                this.galerie?.zeichne(this.onboarding, this.monitorGezeigt, this.monitorGewaehlt);
            }
            if (m) {
                cursor = "pointer";
                this.melde();
            } else {
                const figur = this.modus !== "insel" ? this.team.figurUnter(this.strahlBei(x, y).ray) : null;
                this.schwebendFigur = figur;
                this.team.schwebend = figur;
                this.schwebend = figur ? null : this.inselUnter(x, y);
                if (figur || this.schwebend) cursor = "pointer";
                this.melde();
            }
        }
        this.canvas.style.cursor = cursor;
    }

    zeigerHoch(): void {
        const d = this.druck;
        this.druck = null;
        if (this.reglerZug) {
            const z = this.reglerZug;
            this.reglerZug = null;
            this.achsen.setzeWert(z.wert, false);
            if (z.wert !== this.steig) {
                lokalSchreiben(LOKAL.karteSteig, String(z.wert));
                setTimeout(() => window.dispatchEvent(new Event("quonda-karte-neu")), 60);
            }
            return;
        }
        if (this.karten.zieht) {
            const r = this.karten.lasse();
            if (r) this.beiZettelBewegt(r.note, r.x, r.y);
            return;
        }
        if (this.objektZug) {
            const z = this.objektZug;
            this.objektZug = null;
            if (z.bewegt) this.buch.verschoben(z.vorher);
            return;
        }
        if (!d || d.bewegt) return;
        if (this.team.held && this.offen === null && !this.besuch) {
            if (this.bauLive) this.bauSetzen();
            else this.teamKlick(d.x, d.y);
            return;
        }
        const figur = this.team.held ? null : this.team.figurUnter(this.strahlBei(d.x, d.y).ray);
        if (figur === "Ziru") {
            this.beiOmniKlick();
            return;
        }
        if (figur && this.modus === "uebersicht") {
            this.zeigeEinladung();
            return;
        }
        const m = this.monitorUnter(d.x, d.y);
        if (m) {
            this.waehleMonitor(m.index);
            this.beiMonitor(m.index, m.aktion);
            return;
        }
        const ziel = klickBesuch(this.inselUnter(d.x, d.y), this.offen, this.besuch !== null);
        if (ziel) this.besuche(ziel);
    }

    zeigerAbbruch(): void {
        this.druck = null;
        this.reglerZug = null;
        this.objektZug = null;
        if (this.karten.zieht) this.karten.lasse();
    }

    private rad(e: WheelEvent): void {
        e.preventDefault();
        const delta = klemme(e.deltaY, -120, 120);
        if (this.bauLive) {
            this.geistDreh += delta * 0.01;
            return;
        }
        const r = this.canvas.getBoundingClientRect();
        if (this.baumodus && this.offen !== null) {
            const id = this.objektUnter(e.clientX - r.left, e.clientY - r.top) ?? this.buch.auswahl?.id ?? null;
            const o = id ? this.buch.objekte.get(id) : undefined;
            if (o) {
                if (e.shiftKey) this.buch.aendern(o.id, { scale: klemme(o.scale * Math.exp(-0.003 * delta), 0.3, 3) });
                else this.buch.aendern(o.id, { rot: o.rot + 0.01 * delta });
                return;
            }
        }
        this.zoome(Math.exp(0.0012 * delta));
    }

    private zoome(faktor: number): void {
        if (this.modus === "spiel" && this.offen === null && !this.besuch) {
            this.spielAbstand = klemme(this.spielAbstand * faktor, 2.4, this.fernAbstand);
            this.inaktiv = 0;
            return;
        }
        this.abstandSoll = klemme(this.abstandSoll * faktor, this.modus === "insel" ? 5 : 8, this.abstandMax);
        this.inaktiv = 0;
    }

    private kleinsterNick(): number {
        return this.achsenAn ? -1.3 : 0.08;
    }

    // ——— Keys ———

    private tasteDruck(e: KeyboardEvent, runter: boolean): void {
        if (e.key === "Shift") this.umschalt = runter;
        const feld = e.target as HTMLElement | null;
        const imFeld = !!feld && (feld.tagName === "INPUT" || feld.tagName === "TEXTAREA" || feld.isContentEditable);
        if (!runter) {
            this.teamTaste(e, false);
            return;
        }
        if (imFeld) return;
        if (e.key === "Escape") {
            const genommen = this.esc.drueck([
                () => (this.tour.laeuft ? (this.tour.ende(), true) : false),
                () => (this.brillenModus === 2 ? (this.setzeBrille(1), true) : false),
                () => (this.bauLive ? (this.bauLiveSetzen(false), true) : false),
                () => (this.offen !== null || this.besuch ? (this.verlasse(), true) : false),
                () => (this.team.held ? (this.verlasseTeam(), true) : false),
                () => (this.einladungOffen ? (this.schliesseEinladung(), true) : false),
            ]);
            if (genommen) {
                e.preventDefault();
                e.stopImmediatePropagation();
            }
            return;
        }
        if (this.bauLive && (e.metaKey || e.ctrlKey) && e.key.toLowerCase() === "z") {
            this.buch.rueckgaengig();
            e.preventDefault();
            return;
        }
        if (!e.metaKey && !e.ctrlKey && !e.altKey && this.offen === null && this.teamTaste(e, true)) {
            this.inaktiv = 0;
            e.preventDefault();
            return;
        }
        if (this.baumodus && this.offen !== null) {
            if (e.key === "Delete" || e.key === "Backspace") {
                this.buch.loeschen();
                e.preventDefault();
                return;
            }
            if ((e.metaKey || e.ctrlKey) && e.key.toLowerCase() === "z") {
                this.buch.rueckgaengig();
                e.preventDefault();
                return;
            }
        }
        if (e.metaKey || e.ctrlKey || e.altKey) return;
        const k = e.key;
        let genutzt = true;
        if (k === "q" || k === "Q" || k === "ArrowLeft") this.yaw += 0.18;
        else if (k === "e" || k === "E" || k === "ArrowRight") this.yaw -= 0.18;
        else if (k === "Home" || k === "h" || k === "H") this.ueberblick(false);
        else if (k === "g" || k === "G") this.setzeBrille(this.brillenModus + 1);
        else if (k === "+" || k === "=" || k === "w" || k === "W" || k === "PageUp") this.zoome(0.8);
        else if (k === "-" || k === "s" || k === "S" || k === "PageDown") this.zoome(1.25);
        else if (k === "ArrowUp") (this.nick = Math.min(1.4, this.nick + 0.1)), (this.nickSoll = null);
        else if (k === "ArrowDown") (this.nick = Math.max(this.kleinsterNick(), this.nick - 0.1)), (this.nickSoll = null);
        else genutzt = false;
        if (genutzt) {
            this.inaktiv = 0;
            e.preventDefault();
        }
    }

    // ——— Frame ———

    private aspekt(): number {
        return Math.max(1, this.canvas.clientWidth) / Math.max(1, this.canvas.clientHeight);
    }

    private tick(dt: number): void {
        this.zeit += dt;
        const t = this.zeit;
        const still = this.ruhig || this.wenigerBewegung;
        if (this.tour.laeuft) {
            this.tour.zeit += dt;
            this.inaktiv = 0;
            if (this.tour.zeit >= (this.ruhig ? 6 : 4.6)) this.tour.weiter();
        }
        if (this.besuch) {
            const i = this.nachId.get(this.besuch.id)!;
            this.besuch.zeit += dt;
            this.zielSoll.copy(i.halter.position).add(new THREE.Vector3(0, 1.6 * i.platz.masstab, 0));
            this.abstandSoll = Math.max(5.5, (16 * i.platz.masstab + 2) / Math.min(1, this.aspekt() / 1.15));
            this.nickSoll = 0.3;
            const nah = Math.abs(this.abstand - this.abstandSoll) <= Math.max(3, this.abstandSoll / 4) && this.ziel.distanceTo(this.zielSoll) <= 3 * i.platz.masstab + 1.5;
            if ((this.besuch.zeit > 0.7 && nah) || this.besuch.zeit >= 2.6) {
                this.anflugDauer = Math.round(this.besuch.zeit * 100) / 100;
                this.offen = this.besuch.id;
                this.besuch = null;
                this.modus = "insel";
                this.melde();
            }
        } else if (this.offen !== null) {
            const i = this.nachId.get(this.offen)!;
            this.zielSoll.copy(i.halter.position).add(new THREE.Vector3(0, 1.6 * i.platz.masstab, 0));
        }
        this.teamSchritt(dt, t);
        const folgen = this.modus === "spiel" && !this.besuch && this.offen === null ? this.team.heldFigur() : null;
        if (folgen) {
            const k = folgen.koerper;
            const mitteY = (this.layout.hoechste + this.layout.tiefste) / 2;
            const b = glatt((this.abstand - 40) / Math.max(1, this.fernAbstand - 40));
            this.zielSoll.set(k.x, k.y + 0.85 * folgen.form.hoehe, k.z).lerp(new THREE.Vector3(0, mitteY, 0), b);
            if (b > 0.02) this.nick += (0.75 - this.nick) * Math.min(1, 2.2 * b * dt);
            this.abstandSoll = this.spielAbstand;
            if (this.drehTasten.q) this.yaw += 1.8 * dt;
            if (this.drehTasten.e) this.yaw -= 1.8 * dt;
            const vor = this.tasten.vor || this.team.ziel !== null;
            if (vor && k.tempo > 1 && !this.druck) {
                const soll = k.w + Math.PI;
                let d = (soll - this.yaw) % (Math.PI * 2);
                if (d > Math.PI) d -= Math.PI * 2;
                if (d < -Math.PI) d += Math.PI * 2;
                this.yaw += klemme(d, -0.9 * dt, 0.9 * dt);
            }
        }
        if (this.modus === "uebersicht" && !this.besuch && !still) {
            this.inaktiv += dt;
            if (this.inaktiv > 6) this.yaw += 0.05 * dt;
        }
        const n = Math.min(1, 3.2 * dt);
        if (this.nickSoll !== null) {
            this.nick += (this.nickSoll - this.nick) * n;
            if (Math.abs(this.nickSoll - this.nick) < 0.003) (this.nick = this.nickSoll), (this.nickSoll = null);
        }
        // NB: the eased values land on their goals once less than a pixel's worth is left, so the camera
        // comes to rest within a bounded number of frames instead of creeping on for ever.
        const pixel = 0.001 * this.abstand;
        this.ziel.lerp(this.zielSoll, folgen ? 1 - Math.exp(-14 * dt) : n);
        if (this.ziel.distanceTo(this.zielSoll) < pixel) this.ziel.copy(this.zielSoll);
        this.abstand = annaehern(this.abstand, this.abstandSoll, folgen ? 1 - Math.exp(-6 * dt) : n, 0.001 * this.abstandSoll);
        const halbBreite = Math.tan((FOV * Math.PI) / 360) * this.abstand * this.aspekt();
        const halbHoehe = Math.tan((FOV * Math.PI) / 360) * this.abstand;
        const offenJetzt = this.offen !== null;
        this.versatz = annaehern(this.versatz, offenJetzt ? SEITEN_ANTEIL * halbBreite : 0, n, pixel);
        this.versatzY = annaehern(this.versatzY, offenJetzt && this.aspekt() < 0.95 ? -0.5 * halbHoehe : 0, n, pixel);
        const sy = Math.sin(this.yaw);
        const cy = Math.cos(this.yaw);
        const cp = Math.cos(this.nick);
        this.kamera.position.set(
            this.ziel.x + sy * cp * this.abstand + cy * this.versatz,
            this.ziel.y + Math.sin(this.nick) * this.abstand + this.versatzY,
            this.ziel.z + cy * cp * this.abstand - sy * this.versatz,
        );
        this.kamera.lookAt(this.ziel.x + cy * this.versatz, this.ziel.y + this.versatzY, this.ziel.z - sy * this.versatz);
        this.kamera.updateMatrixWorld();

        this.verkehr.setzeHelligkeit(this.trefferZahl > 0 ? 0.55 : 1);
        this.verkehr.update(dt, t);
        this.hof.schritt(t, dt, still);
        this.himmel.update(dt, t);
        this.achsen.skaliere(this.abstand);
        this.karten.update(this.kamera, t, still);
        this.leinwaende.update(this.kamera, dt, this.ziel);
        for (const i of this.inseln) this.inselSchritt(i, t, dt, still);
        this.etikettenLegen();
        if (this.offen !== null) this.rechteckMelden(this.offen);
        this.ruheMelden();
    }

    private rechteckMelden(id: string): void {
        const m = this.leinwaende.mitte(id);
        if (!m) {
            if (this.letztesRechteck !== "null") this.beiRechteck(null);
            this.letztesRechteck = "null";
            return;
        }
        const rechts = new THREE.Vector3(1, 0, 0).applyQuaternion(this.kamera.quaternion);
        const oben = new THREE.Vector3(0, 1, 0).applyQuaternion(this.kamera.quaternion);
        const ecken = [
            m.mitte.clone().addScaledVector(rechts, -m.breite / 2).addScaledVector(oben, m.hoehe / 2),
            m.mitte.clone().addScaledVector(rechts, m.breite / 2).addScaledVector(oben, -m.hoehe / 2),
        ].map(this.projiziere);
        const r: Rechteck = {
            links: Math.round(Math.min(ecken[0]!.x, ecken[1]!.x)),
            oben: Math.round(Math.min(ecken[0]!.y, ecken[1]!.y)),
            rechts: Math.round(Math.max(ecken[0]!.x, ecken[1]!.x)),
            unten: Math.round(Math.max(ecken[0]!.y, ecken[1]!.y)),
        };
        const text = JSON.stringify(r);
        if (text === this.letztesRechteck) return;
        this.letztesRechteck = text;
        this.beiRechteck(r);
    }

    private inselSchritt(i: Insel, t: number, dt: number, still: boolean): void {
        const id = i.knoten.id;
        const s = i.platz.masstab;
        const ruhend = id === this.offen || id === this.besuch?.id || id === this.suchZiel || still;
        const sollY = i.platz.y + (ruhend ? 0 : 0.25 * Math.max(0.5, s) * Math.sin(0.7 * t + i.phase));
        i.halter.position.y = annaehern(i.halter.position.y, sollY, Math.min(1, 6 * dt), 0.001 * s);
        const gross = id === this.schwebend || id === this.suchZiel ? 1.07 : 1;
        i.gross = annaehern(i.gross, gross, Math.min(1, 10 * dt), 0.001);
        i.dim = annaehern(i.dim, i.dimZiel, Math.min(1, 6 * dt), 0.002);
        i.warm = annaehern(i.warm, i.warmZiel, Math.min(1, 3 * dt), 0.002);
        i.da = annaehern(i.da, i.daZiel, Math.min(1, 2.2 * dt), 0.002);
        const sichtbar = i.da > 0.3;
        i.halter.visible = sichtbar;
        const abstand = this.kamera.position.distanceTo(i.halter.position);
        if (sichtbar) {
            const k = s * (0.92 + 0.16 * i.warm) * (0.2 + 0.8 * glatt((i.da - 0.3) / 0.7)) * i.gross;
            i.koerper.scale.setScalar(k);
            i.objektGruppe.scale.setScalar(k);
            const f = i.dim * (0.72 + 0.28 * Math.min(1, 1.4 * i.warm));
            if (Math.abs(f - i.faktor) > 0.002) {
                i.faktor = f;
                for (const m of i.materialien) {
                    m.mat.color.copy(m.farbe).multiplyScalar(f);
                    if (m.glut && (m.mat as THREE.MeshStandardMaterial).emissive) (m.mat as THREE.MeshStandardMaterial).emissive.copy(m.glut).multiplyScalar(f);
                }
            }
            if (i.zier) {
                const nah = abstand < 90 + 20 * s;
                i.zier.gruppe.visible = nah;
                if (nah && !still) i.zier.schritt(dt, t);
            }
            i.sonder?.schritt(t, dt, still);
        }
        // Label.
        const grenze = i.platz.tiefe === 0 ? 150 : i.platz.tiefe === 1 ? 48 : 36;
        const besonders = id === this.schwebend || id === this.suchZiel || i.treffer || id === this.offen || id === this.besuch?.id;
        i.etikett.visible = sichtbar && (abstand < grenze || besonders);
        i.etikett.position.set(i.halter.position.x, i.halter.position.y + 6.9 * s + 0.9, i.halter.position.z);
        i.etikett.material.opacity = Math.max(0.25, i.dim);
        // Warmth halo.
        if (sichtbar && i.warm > 0.12) {
            if (!i.halo) {
                i.halo = new THREE.Sprite(new THREE.SpriteMaterial({ map: this.glut, color: "#FFB46A", transparent: true, blending: THREE.AdditiveBlending, depthWrite: false }));
                this.szene.add(i.halo);
            }
            i.halo.visible = true;
            i.halo.position.set(i.halter.position.x, i.halter.position.y - 1.2 * s, i.halter.position.z);
            i.halo.scale.setScalar(s * (9 + 6 * i.warm));
            i.halo.material.opacity = Math.min(0.6, 0.12 + 0.5 * i.warm) * (0.3 + 0.7 * this.himmel.nacht) * (still ? 1 : 0.9 + 0.1 * Math.sin(1.6 * t + i.phase));
        } else if (i.halo) i.halo.visible = false;
        // Search column.
        if (sichtbar && i.treffer) {
            if (!i.saeule) {
                const breit = s <= 0.6 ? 0.5 : 1;
                i.saeule = new THREE.Mesh(
                    new THREE.CylinderGeometry(0.5 * breit, 1.1 * breit, 18, 16, 1, true),
                    new THREE.MeshBasicMaterial({ transparent: true, blending: THREE.AdditiveBlending, depthWrite: false, side: THREE.DoubleSide }),
                );
                this.szene.add(i.saeule);
            }
            const ziel = id === this.suchZiel;
            i.saeule.visible = true;
            i.saeule.position.set(i.halter.position.x, i.halter.position.y + 8 + 9, i.halter.position.z);
            i.saeule.material.color.set(ziel ? "#FFF0C2" : "#FFD36B");
            i.saeule.material.opacity = (ziel ? 0.5 : 0.28) * (still ? 1 : 0.8 + 0.2 * Math.sin(2.4 * t + i.phase));
        } else if (i.saeule) i.saeule.visible = false;
    }

    private zeichnen(): void {
        const r = this.renderer;
        const w = Math.max(1, this.canvas.clientWidth);
        const h = Math.max(1, this.canvas.clientHeight);
        r.setScissorTest(false);
        r.setViewport(0, 0, w, h);
        r.clear();
        if (this.brillenModus !== 2) {
            r.render(this.szene, this.kamera);
            return;
        }
        // Side by side: each eye shifted sideways, both looking at a point straight ahead.
        const abstand = this.kamera.position.distanceTo(this.ziel);
        const basis = Math.max(0.35, 0.03 * abstand) / 2;
        const vorne = new THREE.Vector3(0, 0, -1).applyQuaternion(this.kamera.quaternion).multiplyScalar(Math.max(5, abstand)).add(this.kamera.position);
        const seite = new THREE.Vector3(1, 0, 0).applyQuaternion(this.kamera.quaternion);
        r.setScissorTest(true);
        this.augen.forEach((auge, k) => {
            auge.position.copy(this.kamera.position).addScaledVector(seite, k === 0 ? -basis : basis);
            auge.up.copy(new THREE.Vector3(0, 1, 0));
            auge.lookAt(vorne);
            auge.updateMatrixWorld();
            r.setViewport((k * w) / 2, 0, w / 2, h);
            r.setScissor((k * w) / 2, 0, w / 2, h);
            r.render(this.szene, auge);
        });
        r.setScissorTest(false);
    }
}

const OBJEKT_HOEHE_GEIST = 0.12;
/** The invitation opens by itself once per page life. */
const einladungEinmal = { gezeigt: false };

/** Makes the map's engine for the games frame. */
export const erzeugeInselKarte = (canvas: HTMLCanvasElement, optionen: InselKarteOptionen): InselKarte => new InselKarte(canvas, optionen);
