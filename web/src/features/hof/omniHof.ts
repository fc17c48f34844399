// The farm's engine: Ziru (or the apprentice) steered over the island on foot or in flight, the camera, the
// places with their signs, card and entrances, Quonda and Dud, the talks and the trailer, and in the mode
// "verstecken" the hide-and-seek rounds.
import * as THREE from "three";
import { RUHE_FPS, Wechsel } from "../../shared/bildtakt";
import { etikettenLegen, type Etikett, type Kasten } from "../../shared/etiketten";
import { LOKAL } from "../../shared/keys";
import { protokoll } from "../../shared/protokoll/protokoll";
import { ladeOmni, loadRobot, type Modell } from "../figuren3d/laden";
import { rekordLesen, rekordMelden } from "../spielwiese/rekord";
import { starteSchleife, type Schleife } from "../spielwiese/schleife";
import type { EngineOptionen, SpielEngine } from "../spielwiese/vertrag";
import { abheben, keineTasten, klemme, naeher, neuerKoerper, neuerRobo, roboClip, roboSchritt, Schaerfe, sichtfeldZiel, winkelDiff, ziruSchritt, type Koerper, type Robo, type Tasten } from "./bewegung";
import { LehrlingFigur, SpriteFigur, spriteVorladen, texturenFreigeben, ZiruFigur } from "./figuren";
import { HofGespraech, type GespraechKern } from "./gespraech";
import { blitz, Eingaenge, gehBewegung, laborBlitz, LEERLAUF, Leerlauf, Rolle, ROLLEN_TEXT, VORLADEN } from "./logik";
import { hofOrte, knopfText, laborAnkunft, omniAnflug, omniWarteplatz, VIDEO, type Ort } from "./orte";
import { baueHofSzene, type HofSzene, type OrtTeile } from "./szene";
import { meterFuellung, meterWort, NAME, STARTPUNKT, VERSTECKE, versteckOrt, Versteckspiel, type Verstecker } from "./verstecken";
import { videoSpieler } from "./video";
import "./hof.css";
import { bodenHoehe, einziehen, FLUG_RADIUS, GEH_RADIUS, gehHoehe, strahlBoden, tuer, welt } from "./welt";

/** Where a sign may stand, in its own heights above its place: there, or once risen above a sign in the way. */
const SCHILD_HOEHEN = [0, 1.25] as const;
/** A sign on the screen as the reported state lists it. */
interface Schildkasten {
    text: string;
    x: number;
    y: number;
    w: number;
    h: number;
}

export type Modus = "frei" | "verstecken";

export interface HofUmgebung {
    ladeOmni(): Promise<Modell>;
    ladeLehrling(): Promise<Modell>;
    zufall(): number;
}

const seitenUmgebung = (): HofUmgebung => ({ ladeOmni, ladeLehrling: () => loadRobot("lehrling"), zufall: Math.random });

const TASTEN: Record<string, keyof Tasten> = {
    KeyW: "vor", ArrowUp: "vor", KeyS: "zurueck", ArrowDown: "zurueck", KeyA: "links", ArrowLeft: "links", KeyD: "rechts", ArrowRight: "rechts",
    ShiftLeft: "umschalt", ShiftRight: "umschalt", Space: "hoch", KeyC: "runter", KeyQ: "q", KeyE: "e",
};
const BEWEGUNG = new Set(["KeyW", "KeyA", "KeyS", "KeyD", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Space"]);

function textFeldFokus(): boolean {
    const a = document.activeElement;
    return a instanceof HTMLTextAreaElement || (a instanceof HTMLInputElement && !["checkbox", "radio", "button"].includes(a.type)) || (a instanceof HTMLElement && a.isContentEditable);
}

interface Funke {
    x: number; y: number; z: number; vx: number; vy: number; vz: number; leben: number; alter: number;
}

export class OmniHof implements SpielEngine {
    readonly modus: Modus;
    abschnitt: "start" | "laeuft" | "vorbei" = "start";
    spieler: "omni" | "lehrling" = "omni";
    gier = 0.6;
    neigung = 0.38;
    abstand = 9.5;
    ziel: { x: number; z: number } | null = null;
    tasten: Tasten = keineTasten();
    readonly orteAn: boolean;
    gewaehlt: Ort | null = null;
    omniPlatz: { x: number; z: number } | null = null;
    redenMoeglich = false;
    redeSobaldDa = false;
    ruhig = false;
    readonly ziru: Koerper;
    robo: Robo | null = null;
    readonly spiel: Versteckspiel | null;

    private readonly renderer: THREE.WebGLRenderer;
    private readonly szene = new THREE.Scene();
    private readonly kamera = new THREE.PerspectiveCamera(50, 1, 0.2, 2600);
    private readonly sonne: THREE.DirectionalLight;
    private readonly hof: HofSzene;
    private readonly orte: OrtTeile[];
    private schildKaesten: Schildkasten[] = [];
    private readonly schicht: HTMLDivElement;
    private readonly el: Record<"oben" | "mitte" | "meter" | "dunkel" | "karte" | "rolle" | "ruf" | "fenster", HTMLElement>;
    private ziruFigur: ZiruFigur | null = null;
    private lehrlingFigur: LehrlingFigur | null = null;
    private readonly rolle: Rolle<Modell>;
    private readonly eingaenge = new Eingaenge();
    private readonly quonda: SpriteFigur;
    private readonly lui: SpriteFigur;
    private readonly leerlauf: Record<"quonda" | "lui", Leerlauf>;
    private luiFliegt = false;
    private schleife: Schleife | null = null;
    private zeit = 0;
    private ersterBild = true;
    private readonly schaerfe: Schaerfe;
    private letzteMs: number | null = null;
    private zeiger: { x: number; y: number; startX: number; startY: number; gezogen: boolean; runter: boolean } | null = null;
    private schwebt: OrtTeile | null = null;
    private gespraech: GespraechKern | null = null;
    private video: { schliessen(): void } | null = null;
    private blitzBis: { ort: Ort; start: number } | null = null;
    private obenText = "";
    private obenBis = 0;
    private seitAbflug = 99;
    private readonly aufraeumen: (() => void)[] = [];
    private readonly wolkenPunkte = new Map<Verstecker, THREE.Points>();
    private readonly funken: Funke[] = [];
    private readonly funkenPunkte: THREE.Points;
    private fuerPlatz: { laeuft: boolean; von: { x: number; z: number }; nach: { x: number; z: number } }[] = [];
    private gestoppt = false;
    private berichtBei = 0;
    private berichtet = "";
    /** The camera stands where it is led (no move left to make); published with the state. */
    private kameraRuht = false;
    private readonly rolleKnopf: HTMLButtonElement | null = null;

    constructor(private readonly canvas: HTMLCanvasElement, private readonly o: EngineOptionen, modus: Modus, private readonly u: HofUmgebung = seitenUmgebung()) {
        this.modus = modus;
        this.orteAn = modus === "frei" && typeof o.wechsle === "function";
        this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, powerPreference: "high-performance" });
        this.renderer.shadowMap.enabled = true;
        this.renderer.shadowMap.type = THREE.PCFSoftShadowMap;
        this.renderer.outputColorSpace = THREE.SRGBColorSpace;
        this.schaerfe = new Schaerfe((t) => {
            console.info(t);
            protokoll("system", t);
            this.renderer.setPixelRatio(Schaerfe.verhaeltnis(this.schaerfe.stufe, window.devicePixelRatio || 1));
        });
        this.renderer.setPixelRatio(Schaerfe.verhaeltnis(0, window.devicePixelRatio || 1));
        this.himmelBauen();
        this.szene.add(new THREE.HemisphereLight(0xdcecff, 0x6a7a4a, 1.25));
        this.sonne = new THREE.DirectionalLight(0xfff1d8, 2.4);
        this.sonne.castShadow = true;
        this.sonne.shadow.mapSize.set(1024, 1024);
        const sc = this.sonne.shadow.camera;
        sc.left = sc.bottom = -30;
        sc.right = sc.top = 30;
        sc.far = 90;
        this.szene.add(this.sonne, this.sonne.target);
        this.hof = baueHofSzene({ schilder: this.orteAn, inseln: true, trailer: this.orteAn && o.lehrling === true });
        this.szene.add(this.hof.gruppe);
        this.orte = this.orteAn ? this.hof.orte : [];
        this.szene.fog = new THREE.Fog(0xbfe0ff, 160, 900);

        // Arrival: from a game at its stand point facing the place; from the laboratory as the apprentice.
        const ankunft = o.ankunft === "lehrling" && modus === "verstecken" ? "walle" : o.ankunft;
        const ort = hofOrte(true).find((x) => x.ziel === ankunft && x.stand);
        if (ort?.stand) {
            const w = Math.atan2(ort.schild.x - ort.stand.x, ort.schild.z - ort.stand.z);
            this.ziru = neuerKoerper(ort.stand.x, ort.stand.z, w);
            this.gier = w + Math.PI;
        } else this.ziru = neuerKoerper(0, 0, 0);
        if (modus === "frei" && o.lehrling && o.ankunft === "lehrling") {
            const a = omniAnflug();
            const t = tuer();
            this.ziru.x = a.x;
            this.ziru.z = a.z;
            this.ziru.y = t.hoehe + 9;
            this.ziru.fliegt = true;
            this.ziru.flughoehe = this.ziru.y;
            this.omniPlatz = omniWarteplatz();
            this.gier = Math.atan2(t.wx, t.wz);
            this.zeigeOben("Du bist der Ruzevozodezira – erkunde die Insel! (F: fliegen) – Ziru wartet auf dich", 10);
        }

        this.rolle = new Rolle<Modell>(
            () => this.u.ladeLehrling(),
            (s, erstes) => this.rolleGewechselt(s, erstes),
            (text, aus) => {
                if (this.rolleKnopf) {
                    this.rolleKnopf.textContent = text;
                    this.rolleKnopf.disabled = aus;
                }
            },
            (t) => console.warn(t),
        );

        // The companions.
        this.quonda = new SpriteFigur("quonda", 1.9, -10, -2);
        this.lui = new SpriteFigur("lui", 0.7, 3, 2);
        this.szene.add(this.quonda.gruppe, this.lui.gruppe);
        this.leerlauf = { quonda: new Leerlauf(LEERLAUF.quonda, u.zufall), lui: new Leerlauf(LEERLAUF.lui, u.zufall) };
        spriteVorladen("quonda", VORLADEN.quonda, ["steht", "winkt", ...LEERLAUF.quonda.filter((e) => e.still).map((e) => e.name), "singt-mikrofon2"]);
        spriteVorladen("lui", VORLADEN.lui, ["steht", ...LEERLAUF.lui.filter((e) => e.still).map((e) => e.name)]);
        this.spiel =
            modus === "verstecken"
                ? new Versteckspiel({
                      zufall: u.zufall,
                      wolkenHoehe: () => this.hof.wolken[0]?.gruppe.position.y ?? 13,
                      ziru: () => this.ziru,
                      rekord: { lesen: () => rekordLesen(LOKAL.rekordVerstecken), melden: (p) => rekordMelden(LOKAL.rekordVerstecken, p) },
                      beiFund: (v) => this.gefundenZeigen(v),
                      beiEnde: (g) => this.endeZeigen(g),
                      beiStand: () => o.beiStand(),
                  })
                : null;
        const fp = new THREE.BufferGeometry();
        fp.setAttribute("position", new THREE.Float32BufferAttribute(new Float32Array(140 * 3), 3));
        this.funkenPunkte = new THREE.Points(fp, new THREE.PointsMaterial({ color: 0xffe27a, size: 0.22, transparent: true, depthWrite: false, blending: THREE.AdditiveBlending }));
        this.funkenPunkte.frustumCulled = false;
        this.szene.add(this.funkenPunkte);
        for (let i = 0; i < 140; i++) this.funken.push({ x: 0, y: -999, z: 0, vx: 0, vy: 0, vz: 0, leben: 0, alter: 1 });

        // The overlay layer.
        this.schicht = document.createElement("div");
        this.schicht.className = "hof-schicht";
        this.schicht.innerHTML = `<div class="hof-dunkel"></div><div class="hof-oben"></div><div class="hof-mitte"></div>
            <div class="hof-meter"><span>❄️</span><div class="hof-meter-balken"><i></i></div><span>🔥</span><b></b></div>
            <section class="hof-karte" hidden></section><div class="hof-ruf" hidden><strong>Hey, Zidevevo! 💬</strong><small>Antippen oder T: reden</small></div>
            <div class="hof-fenster"></div>`;
        const q = (s: string) => this.schicht.querySelector(s) as HTMLElement;
        this.el = { oben: q(".hof-oben"), mitte: q(".hof-mitte"), meter: q(".hof-meter"), dunkel: q(".hof-dunkel"), karte: q(".hof-karte"), ruf: q(".hof-ruf"), rolle: q(".hof-oben"), fenster: q(".hof-fenster") };
        if (this.orteAn && o.lehrling) {
            const b = document.createElement("button");
            b.className = "hof-rolle";
            b.textContent = ROLLEN_TEXT.omni;
            b.onclick = () => void this.rolle.wechsle();
            this.schicht.append(b);
            this.rolleKnopf = b;
        }
        this.el.ruf.onclick = () => this.rufGeklickt();
        (canvas.parentElement ?? document.body).append(this.schicht);
        this.el.meter.hidden = true;
        this.el.dunkel.hidden = true;

        this.lauschen();
        this.ladeZiru();
        if (o.lehrling && o.ankunft === "lehrling" && modus === "frei") void this.rolle.werdeLehrling();
        this.groesse();
    }

    // ---- setup --------------------------------------------------------------------------------------------

    private himmelBauen(): void {
        const g = new THREE.SphereGeometry(1800, 32, 16);
        const farben: number[] = [];
        const p = g.getAttribute("position") as THREE.BufferAttribute;
        const oben = new THREE.Color(0x3f7fd8);
        const mitte = new THREE.Color(0xbfe0ff);
        const unten = new THREE.Color(0x1a2450);
        const c = new THREE.Color();
        for (let i = 0; i < p.count; i++) {
            const h = p.getY(i) / 1800;
            if (h >= 0) c.copy(mitte).lerp(oben, Math.pow(h, 0.6));
            else c.copy(mitte).lerp(unten, Math.min(1, -h * 2.2));
            farben.push(c.r, c.g, c.b);
        }
        g.setAttribute("color", new THREE.Float32BufferAttribute(farben, 3));
        const himmel = new THREE.Mesh(g, new THREE.MeshBasicMaterial({ vertexColors: true, side: THREE.BackSide, fog: false, depthWrite: false }));
        himmel.renderOrder = -1;
        this.szene.add(himmel);
        const sterne = new THREE.BufferGeometry();
        const s: number[] = [];
        for (let i = 0; i < 600; i++) {
            const a = this.u.zufall() * Math.PI * 2;
            const y = -0.2 - this.u.zufall() * 0.8;
            const r = Math.sqrt(1 - y * y) * 1500;
            s.push(Math.cos(a) * r, y * 1500, Math.sin(a) * r);
        }
        sterne.setAttribute("position", new THREE.Float32BufferAttribute(s, 3));
        this.szene.add(new THREE.Points(sterne, new THREE.PointsMaterial({ color: 0xffffff, size: 2.2, sizeAttenuation: false, fog: false })));
    }

    private ladeZiru(): void {
        this.u.ladeOmni().then(
            (m) => {
                if (this.gestoppt) return;
                this.ziruFigur = new ZiruFigur(m, (t) => console.warn(t));
                this.szene.add(this.ziruFigur.gruppe);
            },
            (e: unknown) => console.warn("Ziru-Hof: Ziru nicht geladen:", e),
        );
    }

    private lauschen(): void {
        const an = <K extends keyof WindowEventMap>(ziel: Window | Document | HTMLElement, typ: K | string, f: (e: never) => void, opt?: AddEventListenerOptions) => {
            ziel.addEventListener(typ, f as EventListener, opt);
            this.aufraeumen.push(() => ziel.removeEventListener(typ, f as EventListener, opt));
        };
        an(window, "keydown", (e: KeyboardEvent) => this.tasteRunter(e), { capture: true });
        an(window, "keyup", (e: KeyboardEvent) => this.tasteHoch(e), { capture: true });
        an(window, "blur", () => this.tastenLoslassen());
        an(document, "visibilitychange", () => {
            if (document.hidden) this.tastenLoslassen();
            else {
                this.letzteMs = null;
                this.schaerfe.neu();
            }
        });
        an(this.canvas, "wheel", (e: WheelEvent) => {
            e.preventDefault();
            const max = this.orteAn ? 330 : 48;
            this.abstand = klemme(this.abstand * Math.exp(0.0011 * klemme(e.deltaY, -120, 120)), 3, max);
        }, { passive: false });
        an(this.canvas, "pointerleave", (e: PointerEvent) => {
            if (e.pointerType !== "touch") this.tastenLoslassen();
            this.schwebt = null;
        });
        an(this.canvas, "webglcontextlost", (e: Event) => e.preventDefault());
    }

    private tastenLoslassen(): void {
        this.tasten = keineTasten();
    }

    // ---- the engine contract -----------------------------------------------------------------------------

    starteSchleife(): void {
        this.schleife?.stoppe();
        const kamera = new Wechsel();
        this.schleife = starteSchleife((dt) => this.schritt(dt), () => this.zeichne(), undefined, {
            leinwand: this.canvas,
            // A round of hide and seek runs, or the camera or Ziru moves.
            lebhaft: () =>
                (this.spiel !== null && this.spiel.phase !== "ende" && this.abschnitt === "laeuft") ||
                kamera.geaendert([...this.kamera.matrixWorld.elements, this.ziru.x, this.ziru.z]),
            // NB: the farm's animals and figures go about their day even under calm motion.
            ruhe: () => RUHE_FPS,
            nachher: () => this.ziruFigur?.nachDemZeichnen(),
        });
    }

    start(): void {
        this.abschnitt = "laeuft";
        this.o.beiAbschnitt("laeuft");
        if (this.spiel) this.neueRunde();
    }

    groesse(): void {
        const w = this.canvas.clientWidth || 1;
        const h = this.canvas.clientHeight || 1;
        this.renderer.setSize(w, h, false);
        this.kamera.aspect = w / h;
        this.kamera.updateProjectionMatrix();
        this.schicht.style.top = `${this.canvas.offsetTop}px`;
        this.schicht.style.height = `${h}px`;
        // The screen points in the published state change with the size.
        this.berichtBei = 0;
    }

    setzeRuhig(ruhig: boolean): void {
        this.ruhig = ruhig;
    }

    taste(): boolean {
        // The engine listens for keys itself.
        return false;
    }

    stand() {
        return { punkte: this.spiel?.punkte ?? 0 };
    }

    stoppe(): void {
        if (this.gestoppt) return;
        this.gestoppt = true;
        this.schleife?.stoppe();
        for (const f of this.aufraeumen.splice(0)) f();
        this.gespraech?.schliesse();
        this.video?.schliessen();
        this.schicht.remove();
        this.ziruFigur?.freigeben();
        this.lehrlingFigur?.freigeben();
        this.quonda.freigeben();
        this.lui.freigeben();
        for (const p of this.wolkenPunkte.values()) {
            p.geometry.dispose();
            (p.material as THREE.Material).dispose();
        }
        this.funkenPunkte.geometry.dispose();
        (this.funkenPunkte.material as THREE.Material).dispose();
        this.hof.dispose();
        this.szene.traverse((o) => {
            const m = o as THREE.Mesh;
            m.geometry?.dispose();
            const mats = Array.isArray(m.material) ? m.material : m.material ? [m.material] : [];
            for (const x of mats) x.dispose();
        });
        texturenFreigeben();
        this.renderer.dispose();
        this.renderer.forceContextLoss();
    }

    // ---- state helpers ------------------------------------------------------------------------------------

    /** Control allowed: not while the hiders run or Ziru counts. */
    get steuerbar(): boolean {
        return this.spiel ? this.spiel.steuerbar : true;
    }

    private get offen(): boolean {
        return this.gespraech !== null || this.video !== null;
    }

    private gespielt(): { x: number; y: number; z: number; fliegt: boolean } {
        return this.spieler === "lehrling" && this.robo ? this.robo : this.ziru;
    }

    private zeigeOben(text: string, sekunden: number): void {
        this.obenText = text;
        this.obenBis = this.zeit + sekunden;
    }

    // ---- keys ---------------------------------------------------------------------------------------------

    private tasteRunter(e: KeyboardEvent): void {
        if (this.gestoppt || this.abschnitt === "start" && this.modus === "verstecken" || e.metaKey || e.ctrlKey || textFeldFokus()) return;
        if (this.offen) return;
        const c = e.code;
        if (BEWEGUNG.has(c) || TASTEN[c]) {
            e.preventDefault();
            if (BEWEGUNG.has(c)) e.stopImmediatePropagation();
        }
        if (!this.steuerbar) return;
        if (c === "Enter" || c === "NumpadEnter") {
            e.preventDefault();
            if (this.spiel?.phase === "ende") this.neueRunde();
            else if (this.gewaehlt) this.oeffneOrt(this.gewaehlt);
            return;
        }
        const karteOffen = !this.el.karte.hidden;
        if (karteOffen && this.spiel?.phase === "ende" && BEWEGUNG.has(c)) {
            this.el.karte.hidden = true;
        }
        const t = TASTEN[c];
        if (t) {
            if (!this.tasten[t] && t === "hoch") this.leertaste();
            this.tasten[t] = true;
            if (["vor", "zurueck", "links", "rechts"].includes(t)) {
                this.ziel = null;
                this.ziru.leerlauf = 0;
            }
            return;
        }
        if (e.repeat) return;
        const lehrling = this.spieler === "lehrling" && this.robo;
        switch (c) {
            case "KeyF":
                if (lehrling) {
                    const r = this.robo!;
                    if (r.geste) return;
                    r.fliegt = !r.fliegt;
                    if (r.fliegt) r.flughoehe = r.y + 6;
                } else if (this.ziru.fliegt) this.ziru.fliegt = false;
                else abheben(this.ziru, 6);
                break;
            case "KeyV":
                if (lehrling) this.geste("Boom_Dance", 5);
                else if (!this.ziru.fliegt) this.haltung("sitzt");
                break;
            case "KeyB":
                if (lehrling) this.geste("Agree_Gesture", 4);
                else if (!this.ziru.fliegt) this.haltung("liegt");
                break;
            case "KeyN":
            case "KeyM":
                if (!lehrling) {
                    this.ziruFigur?.kopfSpiel(c === "KeyN" ? "nicken" : "schuetteln", 1.6);
                    this.ziru.leerlauf = 0;
                }
                break;
            case "KeyT":
                if (lehrling && this.redenMoeglich) this.beginneGespraech("lehrling");
                break;
            case "KeyR":
                if (this.orteAn && this.o.lehrling) void this.rolle.wechsle();
                break;
        }
    }

    private tasteHoch(e: KeyboardEvent): void {
        const t = TASTEN[e.code];
        if (t) this.tasten[t] = false;
    }

    private leertaste(): void {
        if (this.spieler === "lehrling" && this.robo) {
            const r = this.robo;
            if (!r.fliegt && !r.geste) {
                r.fliegt = true;
                r.flughoehe = r.y + 6;
            }
            return;
        }
        if (!this.ziru.fliegt) abheben(this.ziru, 7);
    }

    private haltung(h: "sitzt" | "liegt"): void {
        this.ziru.ruhehaltung = this.ziru.ruhehaltung === h ? "steht" : h;
        this.ziru.leerlauf = 0;
    }

    private geste(name: string, sek: number): void {
        const r = this.robo;
        if (!r || r.geste) return;
        r.geste = name;
        r.gesteRest = sek;
        r.tempo = 0;
    }

    // ---- roles --------------------------------------------------------------------------------------------

    private rolleGewechselt(s: "omni" | "lehrling", erstes: boolean): void {
        this.spieler = s;
        this.ziel = null;
        if (s === "lehrling") {
            if (!this.lehrlingFigur && this.rolle.modell) {
                this.lehrlingFigur = new LehrlingFigur(this.rolle.modell);
                this.szene.add(this.lehrlingFigur.gruppe);
            }
            if (erstes || !this.robo) {
                if (this.o.ankunft === "lehrling" && this.modus === "frei" && !this.robo) {
                    const a = laborAnkunft();
                    const t = tuer();
                    this.robo = neuerRobo(a.x, a.z, Math.atan2(t.wx, t.wz));
                    this.robo.y = t.terrasse;
                } else {
                    const w = this.ziru.winkel + Math.PI / 2;
                    this.robo = neuerRobo(this.ziru.x + Math.sin(w) * 2.4, this.ziru.z + Math.cos(w) * 2.4, this.ziru.winkel);
                }
            }
            if (!this.omniPlatz) this.ziru.fliegt = false;
        } else {
            this.redeSobaldDa = false;
            this.omniPlatz = null;
            this.el.ruf.hidden = true;
        }
    }

    // ---- pointer ------------------------------------------------------------------------------------------

    zeigerRunter(x: number, y: number): void {
        this.zeiger = { x, y, startX: x, startY: y, gezogen: false, runter: true };
    }

    zeigerBewegt(x: number, y: number): void {
        const z = this.zeiger;
        if (z?.runter) {
            if (!z.gezogen && Math.hypot(x - z.startX, y - z.startY) > 6) z.gezogen = true;
            if (z.gezogen) {
                this.gier -= 0.006 * (x - z.x);
                this.neigung = klemme(this.neigung + 0.005 * (y - z.y), 0.08, 1.2);
            }
            z.x = x;
            z.y = y;
            return;
        }
        this.zeiger = { x, y, startX: x, startY: y, gezogen: false, runter: false };
        this.schwebt = this.orteAn ? this.ortUnter(x, y) : null;
        this.canvas.style.cursor = this.schwebt ? "pointer" : "";
    }

    zeigerHoch(): void {
        const z = this.zeiger;
        if (!z?.runter) return;
        z.runter = false;
        if (!z.gezogen) this.klick(z.x, z.y);
        // A click may have set a target: the next frame publishes it.
        this.berichtBei = 0;
    }

    private strahl(x: number, y: number): THREE.Raycaster {
        const r = new THREE.Raycaster();
        const w = this.canvas.clientWidth || 1;
        const h = this.canvas.clientHeight || 1;
        r.setFromCamera(new THREE.Vector2((x / w) * 2 - 1, -(y / h) * 2 + 1), this.kamera);
        return r;
    }

    private ortUnter(x: number, y: number): OrtTeile | null {
        const r = this.strahl(x, y);
        let best: { t: OrtTeile; d: number } | null = null;
        for (const t of this.orte) {
            const ziele = t.treffer.filter((o) => o.visible);
            const hit = r.intersectObjects(ziele, true)[0];
            if (hit && (!best || hit.distance < best.d)) best = { t, d: hit.distance };
        }
        return best?.t ?? null;
    }

    /**
     * Signs that would lie on each other on the screen: the one under the pointer and the nearer ones first; a
     * sign without room at its place rises by its own height, and one without room there is not drawn. The boxes
     * of the signs shown go into the reported state.
     */
    private schilderLegen(): void {
        const w = this.canvas.clientWidth || 1;
        const h = this.canvas.clientHeight || 1;
        const einheit = h / (2 * Math.tan(THREE.MathUtils.degToRad(this.kamera.fov) / 2));
        const etiketten: Etikett[] = [];
        const kasten = new Map<string, Kasten[]>();
        for (const t of this.orte) {
            if (!t.schild) continue;
            const s = t.ort.schild;
            const groesse = t.schild.scale.y;
            const plaetze: Kasten[] = [];
            for (const hoch of SCHILD_HOEHEN) {
                const p = new THREE.Vector3(s.x, s.y + hoch * groesse, s.z);
                const b = this.bildschirm(p);
                const d = Math.max(0.1, this.kamera.position.distanceTo(p));
                const hp = (groesse * einheit) / d;
                plaetze.push(b.vorne ? { x: b.x - (hp * 4.57) / 2, y: b.y - hp / 2, w: hp * 4.57, h: hp } : { x: -1e6, y: -1e6, w: 0, h: 0 });
            }
            const sichtbar = t.schild.material.opacity > 0.2 && plaetze[0]!.w > 0 && plaetze[0]!.x < w && plaetze[0]!.y < h && plaetze[0]!.x + plaetze[0]!.w > 0 && plaetze[0]!.y + plaetze[0]!.h > 0;
            if (!sichtbar) continue;
            kasten.set(t.ort.id, plaetze);
            const d = this.kamera.position.distanceTo(t.schild.position);
            etiketten.push({ id: t.ort.id, prio: (this.schwebt === t ? 1e6 : 0) - d, plaetze });
        }
        const wahl = etikettenLegen(etiketten);
        const gezeigt: Schildkasten[] = [];
        for (const t of this.orte) {
            if (!t.schild) continue;
            const platz = wahl.get(t.ort.id);
            const hoch = platz === null || platz === undefined ? 0 : SCHILD_HOEHEN[platz]!;
            t.schild.position.y = t.ort.schild.y + hoch * t.schild.scale.y;
            t.schild.visible = platz !== null;
            const k = platz === null || platz === undefined ? null : kasten.get(t.ort.id)?.[platz];
            if (k) gezeigt.push({ text: `${t.ort.symbol} ${t.ort.name}`, x: Math.round(k.x), y: Math.round(k.y), w: Math.round(k.w), h: Math.round(k.h) });
        }
        this.schildKaesten = gezeigt;
    }

    private bildschirm(p: THREE.Vector3): { x: number; y: number; vorne: boolean } {
        const v = p.clone().project(this.kamera);
        return { x: ((v.x + 1) / 2) * (this.canvas.clientWidth || 1), y: ((1 - v.y) / 2) * (this.canvas.clientHeight || 1), vorne: v.z < 1 };
    }

    private klick(x: number, y: number): void {
        if (!this.steuerbar || this.offen) return;
        if (this.spieler === "lehrling" && this.robo && this.ziruFigur) {
            const s = this.bildschirm(new THREE.Vector3(this.ziru.x, this.ziru.y + 1.3, this.ziru.z));
            if (s.vorne && Math.hypot(s.x - x, s.y - y) < 75) {
                this.rufGeklickt();
                return;
            }
        }
        this.redeSobaldDa = false;
        if (this.orteAn) {
            const t = this.ortUnter(x, y);
            if (t) {
                this.waehleOrt(t.ort);
                return;
            }
            this.karteZu();
        }
        const r = this.strahl(x, y).ray;
        const p = strahlBoden(r.origin, r.direction);
        if (!p) return;
        const fliegt = this.gespielt().fliegt;
        this.ziel = einziehen(p.x, p.z, fliegt ? FLUG_RADIUS : GEH_RADIUS);
        if (this.spiel?.phase === "ende") this.el.karte.hidden = true;
    }

    // ---- places -------------------------------------------------------------------------------------------

    waehleOrt(o: Ort): void {
        this.gewaehlt = o;
        if (this.steuerbar && o.stand) this.ziel = { ...o.stand };
        const k = this.el.karte;
        k.hidden = false;
        k.className = "hof-karte ort";
        k.dataset.ort = o.id;
        k.replaceChildren();
        const h = document.createElement("h3");
        h.textContent = `${o.symbol} ${o.name}`;
        const p = document.createElement("p");
        p.textContent = o.text;
        const los = document.createElement("button");
        los.className = "hof-los";
        los.textContent = knopfText(o);
        los.onclick = () => this.oeffneOrt(o);
        const nein = document.createElement("button");
        nein.textContent = "Nicht jetzt";
        nein.onclick = () => this.karteZu();
        const reihe = document.createElement("div");
        reihe.className = "hof-knoepfe";
        reihe.append(los, nein);
        k.append(h, p, reihe);
    }

    private karteZu(): void {
        if (this.spiel?.phase === "ende") return;
        this.el.karte.hidden = true;
        this.gewaehlt = null;
    }

    oeffneOrt(o: Ort): void {
        this.karteZu();
        this.gewaehlt = null;
        this.el.karte.hidden = true;
        this.eingaenge.nachOrt(this.zeit);
        if (o.id === "labor") {
            if (laborBlitz(this.ruhig) === 0) this.o.wechsle("walle");
            else this.blitzBis = { ort: o, start: this.zeit };
            return;
        }
        if (o.art === "video") return this.oeffneVideo(o);
        if (o.art === "spiel") return this.o.wechsle(o.ziel);
        this.o.oeffne(o.ziel);
    }

    private oeffneVideo(o: Ort): void {
        if (this.offen) return;
        this.tastenLoslassen();
        this.ziel = null;
        this.video = videoSpieler(this.el.fenster, {
            quelle: o.ziel,
            titel: o.name,
            poster: VIDEO.poster,
            schliessen: () => {
                this.video = null;
            },
        });
    }

    // ---- talks --------------------------------------------------------------------------------------------

    beginneGespraech(ich: "omni" | "lehrling"): void {
        if (this.offen) return;
        this.tastenLoslassen();
        this.ziel = null;
        this.redeSobaldDa = false;
        this.karteZu();
        const partner = ich === "omni" ? "lehrling" : "omni";
        this.gespraech = HofGespraech(this.el.fenster, {
            ich,
            schliessen: () => {
                this.gespraech = null;
                this.eingaenge.nachGespraech(this.zeit);
                if (this.omniPlatz) {
                    this.omniPlatz = null;
                    if (this.spieler === "lehrling") this.ziru.fliegt = false;
                }
                this.el.ruf.hidden = true;
            },
            beiZeile: (s, t) => this.o.beiZeile(s, t),
            verlauf: () => this.o.oeffne("spielwiese"),
            frage: (v, t) => this.o.frage(partner, v, t),
            sprich: (s, t) => this.o.sprich(s, t),
        });
    }

    private rufGeklickt(): void {
        if (this.spieler !== "lehrling" || !this.robo || this.offen) return;
        if (this.redenMoeglich) return this.beginneGespraech("lehrling");
        const w = this.ziru.winkel;
        this.ziel = { x: this.ziru.x + Math.sin(w) * 2.4, z: this.ziru.z + Math.cos(w) * 2.4 };
        this.redeSobaldDa = true;
    }

    // ---- hide-and-seek ------------------------------------------------------------------------------------

    private neueRunde(): void {
        const s = this.spiel;
        if (!s) return;
        this.ziel = null;
        this.tastenLoslassen();
        Object.assign(this.ziru, neuerKoerper(0, 0, 0));
        this.el.karte.hidden = true;
        s.neueRunde();
        this.fuerPlatz = s.verstecker.map((v) => ({ laeuft: true, von: { ...STARTPUNKT[v.id] }, nach: { x: v.versteck!.x, z: v.versteck!.z } }));
        for (const v of s.verstecker) {
            const f = this.figurVon(v);
            f.x = STARTPUNKT[v.id].x;
            f.z = STARTPUNKT[v.id].z;
            f.lift = 0;
            this.wolkeFuer(v).visible = false;
        }
        this.el.dunkel.hidden = false;
        this.el.meter.hidden = true;
    }

    private figurVon(v: Verstecker): SpriteFigur {
        return v.id === "quonda" ? this.quonda : this.lui;
    }

    private wolkeFuer(v: Verstecker): THREE.Points {
        let p = this.wolkenPunkte.get(v);
        if (!p) {
            const pos: number[] = [];
            const col: number[] = [];
            const c = new THREE.Color();
            const [h0, h1] = v.id === "quonda" ? [0.58, 0.72] : [0.05, 0.12];
            for (let i = 0; i < 26; i++) {
                const a = this.u.zufall() * Math.PI * 2;
                const r = Math.sqrt(this.u.zufall()) * 0.9;
                pos.push(Math.cos(a) * r, this.u.zufall() * 3.2, Math.sin(a) * r);
                c.setHSL(h0 + (h1 - h0) * this.u.zufall(), 0.9, 0.65);
                col.push(c.r, c.g, c.b);
            }
            const g = new THREE.BufferGeometry();
            g.setAttribute("position", new THREE.Float32BufferAttribute(pos, 3));
            g.setAttribute("color", new THREE.Float32BufferAttribute(col, 3));
            p = new THREE.Points(g, new THREE.PointsMaterial({ size: 0.3, vertexColors: true, transparent: true, depthWrite: false, blending: THREE.AdditiveBlending }));
            p.visible = false;
            this.szene.add(p);
            this.wolkenPunkte.set(v, p);
        }
        return p;
    }

    private gefundenZeigen(v: Verstecker): void {
        const f = this.figurVon(v);
        f.spiele("aufstehen", v.id === "lui" ? "tanzen" : "lachen");
        this.wolkeFuer(v).visible = false;
        const y = f.y + f.lift + 0.6 * f.hoehe;
        for (const s of this.funken) {
            if (s.alter < s.leben) continue;
            const a = this.u.zufall() * Math.PI * 2;
            const w = 1.5 + 3.5 * this.u.zufall();
            Object.assign(s, { x: f.x, y, z: f.z, vx: Math.cos(a) * w, vz: Math.sin(a) * w, vy: 2 + 4.5 * this.u.zufall(), leben: 0.8 + 0.8 * this.u.zufall(), alter: 0 });
        }
        this.ziruFigur?.kopfSpiel("nicken", 1.4);
    }

    private endeZeigen(gewonnen: boolean): void {
        const s = this.spiel!;
        this.el.meter.hidden = true;
        this.ziruFigur?.kopfSpiel(gewonnen ? "nicken" : "schuetteln", 1.8);
        for (const v of s.verstecker) {
            if (v.gefunden) continue;
            const f = this.figurVon(v);
            f.spiele("aufstehen", "lachen");
            this.wolkeFuer(v).visible = false;
        }
        const e = s.ergebnis();
        const k = this.el.karte;
        k.hidden = false;
        k.className = "hof-karte ergebnis";
        k.replaceChildren();
        const h = document.createElement("h3");
        h.textContent = e.titel;
        const z = document.createElement("p");
        z.textContent = e.zeile;
        const p = document.createElement("p");
        p.className = "hof-punkte";
        p.textContent = e.punkte;
        const b = document.createElement("button");
        b.className = "hof-los";
        b.textContent = "Nochmal (Enter)";
        b.onclick = () => this.neueRunde();
        k.append(h, z, p, b);
    }

    // ---- each frame ---------------------------------------------------------------------------------------

    private schritt(dt: number): void {
        if (this.gestoppt) return;
        const jetzt = performance.now();
        if (this.letzteMs !== null) this.schaerfe.bild(jetzt - this.letzteMs);
        this.letzteMs = jetzt;
        this.zeit += dt;
        this.seitAbflug += dt;
        const steuern = this.steuerbar && !this.offen;
        const tasten = steuern ? this.tasten : keineTasten();
        // Q and E turn the camera.
        if (steuern) this.gier += ((tasten.q ? 1 : 0) - (tasten.e ? 1 : 0)) * 1.8 * dt;
        // Ziru.
        const ziruGesteuert = steuern && this.spieler === "omni";
        if (this.ziruFigur || this.omniPlatz) {
            const r = ziruSchritt(this.ziru, {
                tasten,
                gesteuert: ziruGesteuert,
                gier: this.gier,
                ziel: this.spieler === "omni" && this.steuerbar ? this.ziel : null,
                warteplatz: this.spieler === "lehrling" ? this.omniPlatz : null,
                ruhig: this.ruhig,
                zeit: this.zeit,
                ruheErlaubt: this.modus === "frei",
            }, dt);
            if (r.angekommen && this.spieler === "omni") this.ziel = null;
            // Waiting on the terrace: turn towards the apprentice.
            if (this.omniPlatz && this.robo && Math.hypot(this.ziru.x - this.omniPlatz.x, this.ziru.z - this.omniPlatz.z) <= 0.7) {
                const w = Math.atan2(this.robo.x - this.ziru.x, this.robo.z - this.ziru.z);
                this.ziru.winkel += klemme(winkelDiff(this.ziru.winkel, w), -3 * dt, 3 * dt);
            }
            // The camera follows from behind when walking to a target or flying straight.
            if (!this.zeiger?.gezogen && ziruGesteuert && this.ziru.tempo > 3 && (this.ziel || (this.ziru.fliegt && tasten.vor))) {
                const soll = this.ziru.winkel + Math.PI;
                this.gier += klemme(winkelDiff(this.gier, soll), -0.7 * dt, 0.7 * dt);
            }
            this.ziruFigur?.takt(this.ziru, dt, this.zeit, this.ruhig, this.ziru.y - gehHoehe(this.ziru.x, this.ziru.z));
        }
        // The apprentice.
        if (this.robo) {
            const gespielt = this.spieler === "lehrling";
            const r = roboSchritt(this.robo, tasten, gespielt && steuern, this.gier, gespielt ? this.ziel : null, dt);
            if (r.angekommen && gespielt) this.ziel = null;
            if (!gespielt && Math.hypot(this.ziru.x - this.robo.x, this.ziru.z - this.robo.z) < 9) {
                const w = Math.atan2(this.ziru.x - this.robo.x, this.ziru.z - this.robo.z);
                this.robo.winkel += winkelDiff(this.robo.winkel, w) * Math.min(1, 4 * dt);
            }
            const f = this.lehrlingFigur;
            if (f) {
                const c = roboClip(this.robo);
                f.spiele(c.clip, c.tempo);
                f.gruppe.position.set(this.robo.x, this.robo.y, this.robo.z);
                f.gruppe.rotation.set(this.robo.fliegt ? 0.45 * Math.min(1, this.robo.tempo / 9.5) : 0, this.robo.winkel, 0, "YXZ");
                f.takt(dt, this.robo.fliegt || this.robo.y - gehHoehe(this.robo.x, this.robo.z) > 0.6, this.zeit);
            }
            this.redenMoeglich = gespielt && !this.robo.fliegt && Math.hypot(this.ziru.x - this.robo.x, this.ziru.z - this.robo.z) < 3.6;
            if (this.redenMoeglich && this.redeSobaldDa && !this.offen) this.beginneGespraech("lehrling");
        } else this.redenMoeglich = false;
        // Entrances.
        if (this.orteAn && steuern) {
            const p = this.gespielt();
            const hit = this.eingaenge.pruefe(this.zeit, p, this.spieler === "omni", this.orte.map((t) => t.ort));
            if (hit?.art === "ort") this.oeffneOrt(hit.ort);
            else if (hit?.art === "haus") this.beginneGespraech("omni");
        }
        // The door's flash before the laboratory.
        if (this.blitzBis) {
            const l = Math.min(1, (this.zeit - this.blitzBis.start) / laborBlitz(false));
            const b = blitz(l);
            this.hof.membran.emissiveIntensity = 0.8 * b.hell;
            this.hof.tuerHalo.scale.setScalar(b.halo);
            if (l >= 1) {
                this.blitzBis = null;
                this.o.wechsle("walle");
            }
        }
        // Hide-and-seek.
        this.versteckSchritt(dt);
        // Companions.
        this.begleiter(dt);
        // World and places.
        this.hof.schritt(this.zeit, this.ruhig);
        for (const t of this.orte) {
            const hover = this.schwebt === t;
            if (t.schild) {
                const d = this.kamera.position.distanceTo(t.schild.position);
                const groesse = Math.max(t.ort.schildGroesse, 0.036 * this.abstand);
                t.schild.scale.set(groesse * 4.57, groesse, 1);
                let op = hover ? 1 : 0.88;
                if (t.ort.art === "spiel") op *= 1 - 0.9 * klemme((26 - d) / 12, 0, 1);
                t.schild.material.opacity = op;
            }
            if (t.halo) t.halo.scale.setScalar((hover ? 1.5 : 1) * (this.ruhig ? 1 : 1 + 0.08 * Math.sin(2.4 * this.zeit)));
        }
        this.schilderLegen();
        this.funkenSchritt(dt);
        const ruhteVorher = this.kameraRuht;
        this.kameraSchritt(dt);
        this.anzeigen();
        // At a quarter second's pace while things move, and at once when the camera comes to rest or starts.
        if (this.zeit >= this.berichtBei || this.kameraRuht !== ruhteVorher) {
            this.berichtBei = this.zeit + 0.25;
            this.berichten();
        }
    }

    /**
     * The state for whoever looks at the page from outside (the end-to-end cases): the played figure, the
     * round's phase, whether the camera is at rest and each place's sign on the screen, with whether a click
     * there picks that place. Nothing is measured or written while the picture stands still.
     */
    private berichten(): void {
        this.kamera.updateMatrixWorld();
        const p = this.gespielt();
        const stand = [...this.kamera.matrixWorld.elements, this.kamera.fov, p.x, p.y, p.z, p.fliegt, this.ziru.x, this.ziru.y, this.ziru.z, this.hof.wolken[0]?.gruppe.position.y, this.kameraRuht, this.spieler, !!this.robo, !!this.ziruFigur, this.ziel?.x, this.ziel?.z, this.gewaehlt?.id, this.spiel?.phase, this.canvas.clientWidth, this.canvas.clientHeight].join();
        if (stand === this.berichtet) return;
        this.berichtet = stand;
        const rund = (v: number) => Math.round(v * 100) / 100;
        const orte = this.orte.map((t) => {
            const s = t.ort.schild;
            const b = this.bildschirm(new THREE.Vector3(s.x, s.y, s.z));
            const w = this.canvas.clientWidth;
            const h = this.canvas.clientHeight;
            const sichtbar = b.vorne && b.x >= 0 && b.y >= 0 && b.x < w && b.y < h;
            return { id: t.ort.id, x: Math.round(b.x), y: Math.round(b.y), frei: sichtbar && this.ortUnter(b.x, b.y) === t };
        });
        const z = this.bildschirm(new THREE.Vector3(this.ziru.x, this.ziru.y + 1.3, this.ziru.z));
        this.canvas.dataset.zustand = JSON.stringify({
            geladen: this.ziruFigur !== null,
            kameraRuht: this.kameraRuht,
            spieler: this.spieler,
            ziru: { x: Math.round(z.x), y: Math.round(z.y), vorne: z.vorne },
            lehrling: !!this.robo,
            figur: { x: rund(p.x), y: rund(p.y), z: rund(p.z), fliegt: p.fliegt },
            ziel: this.ziel,
            gewaehlt: this.gewaehlt?.id ?? null,
            phase: this.spiel?.phase ?? null,
            orte,
            // The signs shown, as boxes in CSS pixels of the canvas.
            etiketten: this.schildKaesten,
            // The hiding spots (all of them, not which are taken) where their ground lies on the screen.
            verstecke: this.spiel
                ? VERSTECKE.map((v) => {
                      const o = versteckOrt(v, this.hof.wolken[0]?.gruppe.position.y ?? 13);
                      const b = this.bildschirm(new THREE.Vector3(o.x, o.y, o.z));
                      return { text: v.text, x: Math.round(b.x), y: Math.round(b.y), vorne: b.vorne };
                  })
                : [],
        });
    }

    private versteckSchritt(dt: number): void {
        const s = this.spiel;
        if (!s) return;
        s.schritt(dt);
        if (s.phase === "rennen") {
            s.verstecker.forEach((v, i) => {
                const f = this.figurVon(v);
                const l = this.fuerPlatz[i]!;
                const dx = l.nach.x - f.x;
                const dz = l.nach.z - f.z;
                const d = Math.hypot(dx, dz);
                if (d > 0.1) {
                    const w = Math.min(d, 7 * dt);
                    f.x += (dx / d) * w;
                    f.z += (dz / d) * w;
                    this.gehAnimation(f, dx, dz);
                }
            });
        }
        if (s.phase === "zaehlen" && this.fuerPlatz.some((l) => l.laeuft)) {
            for (const [i, v] of s.verstecker.entries()) {
                this.fuerPlatz[i]!.laeuft = false;
                if (!v.versteck) continue;
                const p = s.ort(v.versteck);
                const f = this.figurVon(v);
                f.x = p.x;
                f.z = p.z;
                const c = this.wolkeFuer(v);
                c.visible = true;
            }
        }
        if (s.phase === "suchen" && !this.el.dunkel.hidden) {
            this.el.dunkel.hidden = true;
            this.el.meter.hidden = false;
        }
        // Clouds sit on their hider's spot and rise.
        for (const v of s.verstecker) {
            const c = this.wolkenPunkte.get(v);
            if (!c?.visible || !v.versteck) continue;
            const p = s.ort(v.versteck);
            c.position.set(p.x, p.y, p.z);
            const u = Math.hypot(p.x - this.ziru.x, p.z - this.ziru.z);
            const t = Math.min(1, Math.max(0, (u - 6) / 34));
            (c.material as THREE.PointsMaterial).opacity = 0.18 + 0.82 * (1 - t * t * (3 - 2 * t));
            if (!this.ruhig) {
                const pos = c.geometry.getAttribute("position") as THREE.BufferAttribute;
                for (let i = 0; i < pos.count; i++) {
                    let y = pos.getY(i) + (0.5 + 0.12 * (i % 5)) * dt;
                    if (y > 3.4) y = 0;
                    pos.setY(i, y);
                }
                pos.needsUpdate = true;
            }
            // A fled Dud's figure goes with his spot.
            const f = this.figurVon(v);
            f.x = p.x;
            f.z = p.z;
        }
    }

    private gehAnimation(f: SpriteFigur, dx: number, dz: number): void {
        const seit = new THREE.Vector3(Math.cos(this.gier), 0, -Math.sin(this.gier));
        const tief = new THREE.Vector3(-Math.sin(this.gier), 0, -Math.cos(this.gier));
        const g = gehBewegung(dx * seit.x + dz * seit.z, dx * tief.x + dz * tief.z);
        f.gespiegelt = g.gespiegelt;
        f.spiele(g.name);
    }

    private begleiter(dt: number): void {
        const s = this.spiel;
        const runde = s && s.phase !== "frei";
        const p = this.gespielt();
        if (runde) {
            for (const v of s.verstecker) {
                const f = this.figurVon(v);
                const versteckt = !!v.versteck && (s.phase === "zaehlen" || s.phase === "suchen");
                if (v.folgt && s.phase !== "zaehlen") {
                    const w = v.id === "quonda" ? 0.5 * this.zeit + 3.1 : 0.5 * this.zeit;
                    const r = v.id === "quonda" ? 4.4 : 3;
                    this.folge(f, this.ziru.x + Math.cos(w) * r, this.ziru.z + Math.sin(w) * r, 4.2, dt, v.id === "lui" ? "tanzen" : "ruhe");
                    f.lift = naeher(f.lift, 0, 3, dt);
                }
                // On the spot (also a found one until it follows); running and following on the ground.
                const platz = v.folgt || s.phase === "rennen" ? null : v.platz;
                f.takt(dt, platz ? s.ort(platz).y : gehHoehe(f.x, f.z), !versteckt);
            }
            return;
        }
        // Quonda waves while the played figure is near, else plays her idle script.
        const q = this.quonda;
        if (Math.hypot(p.x - q.x, p.z - q.z) < 8) q.zeigeStill("winkt");
        else this.leerlaufZeigen(q, this.leerlauf.quonda, dt);
        q.gespiegelt = false;
        q.takt(dt, gehHoehe(q.x, q.z));
        // Dud follows.
        const l = this.lui;
        const ueber = p.y - gehHoehe(p.x, p.z);
        const hoch = ueber > 1.6;
        const w = 0.6 * this.zeit;
        const gehend = this.folge(l, p.x + Math.cos(w) * 3.2, p.z + Math.sin(w) * 3.2, hoch ? 5.5 : 4.2, dt, null);
        if (hoch && !this.luiFliegt) {
            this.luiFliegt = true;
            l.spiele("abflug", "fliegen");
        } else if (!hoch && this.luiFliegt) {
            this.luiFliegt = false;
            l.spiele("landen", "ruhe");
        }
        const lb = gehHoehe(l.x, l.z);
        l.lift = naeher(l.lift, hoch ? Math.min(0.85 * (p.y - lb), 7) : 0, 2.2, dt);
        if (!this.luiFliegt && !gehend && (l.aktuell.startsWith("gehen") || l.aktuell === "landen" || l.aktuell === "fliegen")) this.leerlaufZeigen(l, this.leerlauf.lui, 0);
        else if (!this.luiFliegt && !gehend) this.leerlaufZeigen(l, this.leerlauf.lui, dt);
        l.takt(dt, lb);
    }

    /** Moves a sprite towards a goal; true while it walks. */
    private folge(f: SpriteFigur, gx: number, gz: number, grenze: number, dt: number, amZiel: string | null): boolean {
        const dx = gx - f.x;
        const dz = gz - f.z;
        const d = Math.hypot(dx, dz);
        f.tempo = naeher(f.tempo, d > 0.35 ? Math.min(grenze, 1 + 1.2 * d) : 0, 5, dt);
        if (f.tempo > 0.05 && d > 0.01) {
            const w = Math.min(d, f.tempo * dt);
            f.x += (dx / d) * w;
            f.z += (dz / d) * w;
            if (!this.luiFliegt || f !== this.lui) this.gehAnimation(f, dx, dz);
            return true;
        }
        if (amZiel) f.spiele(amZiel);
        return false;
    }

    private leerlaufZeigen(f: SpriteFigur, l: Leerlauf, dt: number): void {
        const e = l.schritt(dt);
        f.gespiegelt = false;
        if (e.still) f.zeigeStill(l.still());
        else f.spiele(e.name);
    }

    private funkenSchritt(dt: number): void {
        const pos = this.funkenPunkte.geometry.getAttribute("position") as THREE.BufferAttribute;
        this.funken.forEach((s, i) => {
            if (s.alter < s.leben) {
                s.alter += dt;
                s.vy -= 9 * dt;
                s.x += s.vx * dt;
                s.y += s.vy * dt;
                s.z += s.vz * dt;
                const b = bodenHoehe(s.x, s.z);
                if (s.y < b) {
                    s.y = b;
                    s.vy *= -0.3;
                }
                pos.setXYZ(i, s.x, s.y, s.z);
            } else pos.setXYZ(i, 0, -999, 0);
        });
        pos.needsUpdate = true;
    }

    private kameraSchritt(dt: number): void {
        const p = this.gespielt();
        const robo = this.spieler === "lehrling" && this.robo;
        let blick: THREE.Vector3;
        if (!this.ziruFigur && !robo) {
            const t = tuer();
            const d = welt(0, 3.4, t);
            blick = new THREE.Vector3(this.modus === "frei" && this.o.ankunft === "lehrling" ? d.x : p.x, (this.o.ankunft === "lehrling" ? t.terrasse : p.y) + 0.9, this.modus === "frei" && this.o.ankunft === "lehrling" ? d.z : p.z);
        } else blick = new THREE.Vector3(p.x, p.y + (robo ? 1 : 0.9), p.z);
        const glatt = Math.min(1, Math.max(0, (this.abstand - 40) / 200));
        const d = Math.min(1.3, this.neigung + 0.6 * glatt * glatt * (3 - 2 * glatt));
        const soll = new THREE.Vector3(
            blick.x + this.abstand * Math.sin(this.gier) * Math.cos(d),
            blick.y + this.abstand * Math.sin(d),
            blick.z + this.abstand * Math.cos(this.gier) * Math.cos(d),
        );
        soll.y = Math.max(soll.y, gehHoehe(soll.x, soll.z) + 0.9);
        if (this.ersterBild) {
            this.kamera.position.copy(soll);
            this.ersterBild = false;
        } else this.kamera.position.lerp(soll, Math.min(1, 6 * dt));
        this.kamera.lookAt(blick);
        const fovZiel = sichtfeldZiel(this.ziru.tempo, this.ruhig);
        const fov = naeher(this.kamera.fov, fovZiel, 3, dt);
        if (Math.abs(fov - this.kamera.fov) > 1e-4 || this.ruhig) {
            this.kamera.fov = this.ruhig ? 50 : fov;
            this.kamera.updateProjectionMatrix();
        }
        this.kameraRuht = this.kamera.position.distanceToSquared(soll) < 1e-4 && Math.abs(this.kamera.fov - fovZiel) < 0.01;
        this.sonne.position.set(p.x + 14, p.y + 22, p.z + 9);
        this.sonne.target.position.set(p.x, p.y, p.z);
    }

    private anzeigen(): void {
        const s = this.spiel;
        let oben = "";
        let mitte = "";
        if (s && s.phase !== "frei") {
            oben = s.kopfzeile();
            mitte = s.mitte();
            if (s.phase === "suchen") {
                const n = s.naehe();
                const i = this.el.meter.querySelector("i") as HTMLElement;
                i.style.width = `${Math.round(meterFuellung(n) * 100)}%`;
                (this.el.meter.querySelector("b") as HTMLElement).textContent = n === null ? "" : meterWort(n);
            }
        } else if (this.zeit < this.obenBis) oben = this.obenText;
        else if (this.redenMoeglich && this.spieler === "lehrling" && !this.offen) oben = "💬 T oder Klick auf Ziru: reden";
        if (this.el.oben.textContent !== oben) this.el.oben.textContent = oben;
        if (this.el.mitte.textContent !== mitte) {
            this.el.mitte.textContent = mitte;
            this.el.mitte.classList.toggle("klein", mitte.length > 3);
        }
        this.el.mitte.hidden = mitte === "";
        this.el.oben.hidden = oben === "";
        // The call bubble above Ziru while she waits for the apprentice.
        const ruf = this.el.ruf;
        const zeigen = this.spieler === "lehrling" && !!this.omniPlatz && !this.offen && !!this.robo;
        ruf.hidden = !zeigen;
        if (zeigen) {
            const b = this.bildschirm(new THREE.Vector3(this.ziru.x, this.ziru.y + 2.3, this.ziru.z));
            const w = this.canvas.clientWidth;
            const h = this.canvas.clientHeight;
            ruf.style.left = `${klemme(b.x, 110, Math.max(110, w - 110))}px`;
            ruf.style.top = `${klemme(b.y, 70, Math.max(70, h - 130))}px`;
        }
    }

    private zeichne(): void {
        if (this.gestoppt) return;
        this.renderer.render(this.szene, this.kamera);
    }
}

export const erzeugeOmni = (c: HTMLCanvasElement, o: EngineOptionen) => new OmniHof(c, o, "frei");
export const erzeugeVerstecken = (c: HTMLCanvasElement, o: EngineOptionen) => new OmniHof(c, o, "verstecken");

export { NAME };
