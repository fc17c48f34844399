// The laboratory game's engine: the scene, the figures, the camera, keys, pointer and touch, the film and
// the song kept to the game time, the overlay with clock, water, plasma and task, the pause, the film window
// and the closing scene with the master in the doorway, the verse and the result card.
import * as THREE from "three";
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import { protokoll } from "../../shared/protokoll/protokoll";
import { loadRobot, type Modell } from "../figuren3d/laden";
import { RoboterFigur } from "../figuren3d/roboter";
import { videoSpieler } from "../hof/video";
import { rekordLesen, rekordMelden } from "../spielwiese/rekord";
import { starteSchleife, type Schleife } from "../spielwiese/schleife";
import type { EngineOptionen, SpielEngine } from "../spielwiese/vertrag";
import { ZORA_HOEHE, ZoraHaelfte } from "./haelfte";
import { LaborKlang } from "./klang";
import { LaborLogik, type Ereignis, type Zufall } from "./logik";
import { LaborRaum } from "./raum";
import {
    aufgabe, ERGEBNIS_NACH, ERGEBNIS_TITEL, ergebnisZeilen, istStufe, LEHRLING_GESTEN, MEISTER_RUF, MEISTER_STILLS, pipAnteil, punkteText, rang, rauschStaerke,
    RUNDE, SCHLUSS, sternText, STUFEN, uhr, VERS, VERS_START, VERS_TAKT, versBlock, zielen, type Probe, type StufeId, type Ziel,
} from "./regeln";
import "./labor.css";

export const FILM = "/assets/video/ruzevozodezira.mp4";
export const LIED = "/assets/video/ruzevozodezira.m4a";
const FILM_TITEL = "Der Ruzevozodezira – Quondas Film";
const LEHRLING_HOEHE = 2.05;

export interface LaborUmgebung {
    ladeRoboter(figur: "lehrling" | "zora"): Promise<Modell>;
    zufall: Zufall;
    klang: LaborKlang;
}

const seitenUmgebung = (): LaborUmgebung => ({ ladeRoboter: loadRobot, zufall: Math.random, klang: new LaborKlang() });

export const gespeicherteStufe = (): StufeId => {
    const s = lokalLesen(LOKAL.walleStufe);
    return istStufe(s) ? s : "leicht";
};

const glatt = (x: number) => {
    const c = Math.min(1, Math.max(0, x));
    return c * c * (3 - 2 * c);
};

const BEWEGUNG: Record<string, "vor" | "zurueck" | "links" | "rechts"> = {
    KeyW: "vor", ArrowUp: "vor", KeyS: "zurueck", ArrowDown: "zurueck", KeyA: "links", ArrowLeft: "links", KeyD: "rechts", ArrowRight: "rechts",
};

function textFeld(): boolean {
    const a = document.activeElement;
    return a instanceof HTMLTextAreaElement || (a instanceof HTMLInputElement && !["checkbox", "radio", "button"].includes(a.type)) || (a instanceof HTMLElement && a.isContentEditable);
}

interface Figuren {
    lehrling: RoboterFigur;
    zora: RoboterFigur;
    haelften: ZoraHaelfte[];
}

type Hud = Record<
    "uhr" | "wasser" | "wasserBalken" | "wasserZahl" | "plasma" | "aufgabe" | "aufgabeText" | "aufgabeZahl" | "ansage" | "blitz" | "pause" | "laden" | "meister" | "vers" | "ergebnis" | "touch" | "stick" | "stickKnopf" | "hud",
    HTMLElement
>;

export class LaborSpiel implements SpielEngine {
    readonly logik: LaborLogik;
    private readonly renderer: THREE.WebGLRenderer;
    private readonly szene = new THREE.Scene();
    private readonly kamera = new THREE.PerspectiveCamera(36, 1, 0.5, 120);
    private readonly raum: LaborRaum;
    private readonly schicht: HTMLDivElement;
    private readonly el: Hud;
    private readonly tonKnopf: HTMLButtonElement;
    private readonly pauseKnopf: HTMLButtonElement;
    private readonly pips: HTMLElement[];
    readonly film: HTMLVideoElement;
    readonly lied: HTMLAudioElement;
    private figuren: Figuren | null = null;
    private ladeFehler = false;
    private wartet: string | null = null;
    private schleife: Schleife | null = null;
    private gestoppt = false;
    private ruhig = false;
    private pausiert = false;
    private video: { schliessen(): void } | null = null;
    private tasten = { vor: false, zurueck: false, links: false, rechts: false };
    private stick = { x: 0, z: 0, id: -1 };
    private beruehrung = false;
    private proben: Probe[] = [];
    private zeigerDa = false;
    private gezielt: Ziel | null = null;
    private ziehen: { x: number; y: number; knopf: number } | null = null;
    private finger = new Map<number, { x: number; y: number }>();
    private letzterKnopf = 0;
    private gier = 0;
    private neigung = 0;
    private zoom = 1;
    private wackeln = 0;
    private blitzStaerke = 0;
    private ansageBis = 0;
    private uhrzeit = 0;
    private liedAus = false;
    private liedZuletzt = -1;
    private liedStill = 0;
    private ende: { t: number; kameraVon: THREE.Vector3; blickVon: THREE.Vector3; zeilen: number; ergebnis: boolean; umweg: { x: number; z: number } | null } | null = null;
    private readonly blick = new THREE.Vector3(0, 1.6, -1);
    private readonly aufraeumen: (() => void)[] = [];
    private readonly strahl = new THREE.Raycaster();
    private ausgang = false;
    private clip = "";
    private gesteZeile = -1;
    private zoraClip = "";
    /** The last frame's step, for the figures' clips. */
    private bildSchritt = 0;

    constructor(private readonly canvas: HTMLCanvasElement, private readonly o: EngineOptionen, private readonly u: LaborUmgebung = seitenUmgebung()) {
        this.logik = new LaborLogik(o.zufall ?? u.zufall);
        this.logik.stufe = STUFEN[gespeicherteStufe()];
        this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, powerPreference: "high-performance" });
        this.renderer.localClippingEnabled = true;
        this.renderer.outputColorSpace = THREE.SRGBColorSpace;
        this.renderer.setPixelRatio(Math.min(1.5, window.devicePixelRatio || 1));
        this.szene.background = new THREE.Color(0x0d1020);
        this.szene.add(new THREE.HemisphereLight(0xcfe0ff, 0x303850, 1.4));
        const licht = new THREE.DirectionalLight(0xfff1e0, 1.6);
        licht.position.set(4, 10, 6);
        this.szene.add(licht);
        this.kamera.position.set(0, 9.6, 14.5);
        this.kamera.lookAt(0, 1.6, -1);

        this.film = document.createElement("video");
        this.film.className = "labor-film";
        this.film.muted = true;
        this.film.playsInline = true;
        this.film.preload = "auto";
        this.film.src = FILM;
        // A still on the wall before the round: the film's first second.
        this.film.addEventListener("loadedmetadata", () => {
            if (this.film.paused && this.film.currentTime === 0) this.setzeZeit(this.film, 1);
        }, { once: true });
        this.lied = document.createElement("audio");
        this.lied.className = "labor-lied";
        this.lied.preload = "auto";
        this.lied.src = LIED;
        this.lied.muted = !u.klang.an;
        this.lied.addEventListener("error", () => (this.liedAus = true));

        this.raum = new LaborRaum(this.film);
        this.szene.add(this.raum.gruppe);
        this.raum.meisterVorladen(["steht", "zeigt", "winkt", "redet", "denkt"]);

        this.schicht = document.createElement("div");
        this.schicht.className = "labor-schicht";
        this.schicht.innerHTML = `
            <div class="labor-titel"><strong>VUZOV! AZODO!</strong><small>DAS LABOR LÄUFT ÜBER</small></div>
            <div class="labor-hud">
              <div class="labor-uhr" aria-label="Zeit">04:00</div>
              <div class="labor-wasser"><span>WASSER</span><div class="labor-balken"><i></i></div><b>0 %</b></div>
              <div class="labor-plasma"><span>PLASMA</span><div class="labor-pips"><i></i><i></i><i></i><i></i><i></i></div></div>
              <div class="labor-aufgabe"><span>AUFGABE</span><strong></strong><small></small></div>
            </div>
            <div class="labor-ansage" aria-live="polite"></div>
            <div class="labor-knoepfe"><button class="labor-ton" title="Ton an/aus (M)" aria-label="Ton an/aus (M)"></button><button class="labor-pause-knopf" title="Pause (P)" aria-label="Pause (P)">⏸</button></div>
            <div class="labor-blitz"></div>
            <div class="labor-laden">Die Roboter werden geholt …</div>
            <div class="labor-meister" hidden></div>
            <div class="labor-vers" hidden></div>
            <section class="labor-ergebnis" hidden aria-label="Ergebnis"></section>
            <div class="labor-pause" hidden><strong>PAUSE</strong><small>Weiter mit P oder Tippen</small></div>
            <div class="labor-touch" hidden><div class="labor-stick"><i></i></div><button class="labor-aktion">AKTION</button><button class="labor-blitz-knopf">BLITZ</button></div>
            <div class="labor-medien"></div>`;
        const q = (s: string) => this.schicht.querySelector(s) as HTMLElement;
        this.el = {
            hud: q(".labor-hud"), uhr: q(".labor-uhr"), wasser: q(".labor-wasser"), wasserBalken: q(".labor-balken i"), wasserZahl: q(".labor-wasser b"), plasma: q(".labor-plasma"),
            aufgabe: q(".labor-aufgabe"), aufgabeText: q(".labor-aufgabe strong"), aufgabeZahl: q(".labor-aufgabe small"), ansage: q(".labor-ansage"), blitz: q(".labor-blitz"),
            pause: q(".labor-pause"), laden: q(".labor-laden"), meister: q(".labor-meister"), vers: q(".labor-vers"), ergebnis: q(".labor-ergebnis"), touch: q(".labor-touch"),
            stick: q(".labor-stick"), stickKnopf: q(".labor-stick i"),
        };
        this.pips = [...this.schicht.querySelectorAll<HTMLElement>(".labor-pips i")];
        this.tonKnopf = q(".labor-ton") as HTMLButtonElement;
        this.pauseKnopf = q(".labor-pause-knopf") as HTMLButtonElement;
        q(".labor-medien").append(this.film, this.lied);
        this.tonKnopf.textContent = u.klang.an ? "🔊" : "🔇";
        this.tonKnopf.onclick = () => this.tonSchalten();
        this.pauseKnopf.onclick = () => this.pauseSchalten();
        this.el.pause.onclick = () => this.pauseSchalten();
        (q(".labor-aktion") as HTMLButtonElement).onpointerdown = (e) => {
            e.preventDefault();
            this.u.klang.wecken();
            this.logik.handeln();
        };
        (q(".labor-blitz-knopf") as HTMLButtonElement).onpointerdown = (e) => {
            e.preventDefault();
            this.u.klang.wecken();
            this.logik.feuernNaechstes();
        };
        (canvas.parentElement ?? document.body).append(this.schicht);
        if (globalThis.matchMedia?.("(pointer: coarse)").matches) this.zeigeTouch();

        this.lauschen();
        this.ladeFiguren();
        this.groesse();
    }

    // ---- setup --------------------------------------------------------------------------------------------

    private ladeFiguren(): void {
        Promise.all([this.u.ladeRoboter("lehrling"), this.u.ladeRoboter("zora")]).then(
            ([l, z]) => {
                if (this.gestoppt) return;
                const lehrling = new RoboterFigur(l, "lehrling");
                lehrling.gruppe.scale.setScalar(LEHRLING_HOEHE / lehrling.hoehe);
                const zora = new RoboterFigur(z, "zora");
                zora.gruppe.scale.setScalar(ZORA_HOEHE / zora.hoehe);
                this.szene.add(lehrling.gruppe, zora.gruppe);
                const haelften = Array.from({ length: 6 }, (_, i) => new ZoraHaelfte(z, i % 2 === 0 ? 1 : -1, this.szene));
                this.figuren = { lehrling, zora, haelften };
                this.spieleLehrling("Alert", 1);
                this.el.laden.hidden = true;
                if (this.wartet !== null) {
                    const w = this.wartet;
                    this.wartet = null;
                    this.start(w);
                }
            },
            (e: unknown) => {
                if (this.gestoppt) return;
                this.ladeFehler = true;
                this.wartet = null;
                const text = `WALLE: Figuren nicht geladen: ${e instanceof Error ? e.message : String(e)}`;
                console.error(text);
                protokoll("fehler", text);
                this.el.laden.hidden = true;
                this.ansage("Die Roboter konnten nicht geladen werden.", 3600);
            },
        );
    }

    private lauschen(): void {
        const an = (ziel: EventTarget, typ: string, f: (e: never) => void, opt?: AddEventListenerOptions) => {
            ziel.addEventListener(typ, f as EventListener, opt);
            this.aufraeumen.push(() => ziel.removeEventListener(typ, f as EventListener, opt));
        };
        an(window, "keydown", (e: KeyboardEvent) => this.tasteRunter(e));
        an(window, "keyup", (e: KeyboardEvent) => {
            const b = BEWEGUNG[e.code];
            if (b) this.tasten[b] = false;
        });
        an(window, "blur", () => this.loslassen());
        an(document, "visibilitychange", () => {
            if (!document.hidden) return;
            this.loslassen();
            if (this.logik.phase === "spiel" && !this.pausiert) this.pauseSchalten();
        });
        const c = this.canvas;
        an(c, "contextmenu", (e: Event) => e.preventDefault());
        an(c, "wheel", (e: WheelEvent) => {
            e.preventDefault();
            this.zoom = Math.min(1.7, Math.max(0.3, this.zoom * Math.exp(0.0012 * Math.min(120, Math.max(-120, e.deltaY)))));
        }, { passive: false });
        an(c, "pointerdown", (e: PointerEvent) => {
            this.u.klang.wecken();
            this.letzterKnopf = e.button;
            if (e.pointerType === "touch") {
                if (!this.beruehrung) this.zeigeTouch();
                this.finger.set(e.pointerId, { x: e.clientX, y: e.clientY });
            } else if (e.button === 1 || e.button === 2) {
                e.preventDefault();
                this.ziehen = { x: e.clientX, y: e.clientY, knopf: e.button };
            }
        });
        an(c, "pointermove", (e: PointerEvent) => {
            if (e.pointerType === "touch" && this.finger.has(e.pointerId)) {
                if (this.finger.size === 2) {
                    const [a, b] = [...this.finger.entries()];
                    const vorher = Math.hypot(a![1].x - b![1].x, a![1].y - b![1].y);
                    const mitteVorher = (a![1].x + b![1].x) / 2;
                    this.finger.set(e.pointerId, { x: e.clientX, y: e.clientY });
                    const [a2, b2] = [...this.finger.values()];
                    const nachher = Math.hypot(a2!.x - b2!.x, a2!.y - b2!.y);
                    if (vorher > 10 && nachher > 10) this.zoom = Math.min(1.7, Math.max(0.3, this.zoom * (vorher / nachher)));
                    this.gier = Math.min(1.9, Math.max(-1.9, this.gier - 0.006 * ((a2!.x + b2!.x) / 2 - mitteVorher)));
                } else this.finger.set(e.pointerId, { x: e.clientX, y: e.clientY });
                return;
            }
            if (!this.ziehen) return;
            this.gier = Math.min(1.9, Math.max(-1.9, this.gier - 0.006 * (e.clientX - this.ziehen.x)));
            this.neigung = Math.min(0.9, Math.max(-0.5, this.neigung + 0.005 * (e.clientY - this.ziehen.y)));
            this.ziehen.x = e.clientX;
            this.ziehen.y = e.clientY;
        });
        const hoch = (e: PointerEvent) => {
            this.finger.delete(e.pointerId);
            if (this.ziehen && (e.button === this.ziehen.knopf || e.buttons === 0)) this.ziehen = null;
        };
        an(window, "pointerup", hoch);
        an(window, "pointercancel", hoch);
        an(c, "pointerleave", () => {
            this.zeigerDa = false;
            this.proben = [];
        });
        an(c, "webglcontextlost", (e: Event) => e.preventDefault());
        // The touch stick.
        const st = this.el.stick;
        an(st, "pointerdown", (e: PointerEvent) => {
            this.u.klang.wecken();
            this.stick.id = e.pointerId;
            st.setPointerCapture(e.pointerId);
            this.stickSetzen(e);
        });
        an(st, "pointermove", (e: PointerEvent) => {
            if (e.pointerId === this.stick.id) this.stickSetzen(e);
        });
        const stickLos = (e: PointerEvent) => {
            if (e.pointerId !== this.stick.id) return;
            this.stick = { x: 0, z: 0, id: -1 };
            this.el.stickKnopf.style.transform = "";
        };
        an(st, "pointerup", stickLos);
        an(st, "pointercancel", stickLos);
    }

    private stickSetzen(e: PointerEvent): void {
        const r = this.el.stick.getBoundingClientRect();
        const s = 0.36 * r.width;
        let x = (e.clientX - (r.left + r.width / 2)) / s;
        let z = (e.clientY - (r.top + r.height / 2)) / s;
        const l = Math.hypot(x, z);
        if (l > 1) {
            x /= l;
            z /= l;
        }
        this.stick.x = x;
        this.stick.z = z;
        this.el.stickKnopf.style.transform = `translate(${x * s}px, ${z * s}px)`;
    }

    private zeigeTouch(): void {
        this.beruehrung = true;
        this.el.touch.hidden = false;
    }

    private loslassen(): void {
        this.tasten = { vor: false, zurueck: false, links: false, rechts: false };
    }

    // ---- the engine contract -----------------------------------------------------------------------------

    starteSchleife(): void {
        this.schleife?.stoppe();
        this.schleife = starteSchleife((dt) => this.schritt(dt), () => this.zeichne());
    }

    waehleStufe(stufe: string): void {
        if (!istStufe(stufe)) return;
        lokalSchreiben(LOKAL.walleStufe, stufe);
        if (this.logik.phase === "bereit") this.logik.stufe = STUFEN[stufe];
    }

    start(wahl?: string): void {
        if (this.gestoppt || this.ladeFehler) return;
        if (wahl !== undefined && istStufe(wahl)) lokalSchreiben(LOKAL.walleStufe, wahl);
        const modus = wahl === "erkunden" ? "erkunden" : "spiel";
        if (!this.figuren) {
            this.wartet = wahl ?? gespeicherteStufe();
            this.el.laden.hidden = false;
            return;
        }
        this.u.klang.wecken();
        this.video?.schliessen();
        this.video = null;
        this.pausiert = false;
        this.el.pause.hidden = true;
        this.ende = null;
        this.ausgang = false;
        this.gesteZeile = -1;
        this.el.ergebnis.hidden = true;
        this.el.vers.hidden = true;
        this.el.meister.hidden = true;
        this.raum.zeigeMeister(null, 0, 0);
        this.logik.start(modus, STUFEN[gespeicherteStufe()]);
        this.film.loop = this.lied.loop = modus === "erkunden";
        this.medienAnhalten();
        this.liedAus = this.lied.error !== null;
        this.o.beiAbschnitt("laeuft");
    }

    groesse(): void {
        const w = this.canvas.clientWidth || 1;
        const h = this.canvas.clientHeight || 1;
        this.renderer.setSize(w, h, false);
        const a = w / h;
        this.kamera.aspect = a;
        this.kamera.fov = a < 0.8 ? 50 : a < 1.2 ? 42 : 36;
        this.kamera.updateProjectionMatrix();
        this.schicht.style.top = `${this.canvas.offsetTop}px`;
        this.schicht.style.height = `${h}px`;
        // The start card keeps below the overlay's top row, which starts where the canvas does.
        (this.schicht.closest(".spiel-rahmen") as HTMLElement | null)?.style.setProperty("--labor-oben", `${this.canvas.offsetTop}px`);
    }

    setzeRuhig(ruhig: boolean): void {
        this.ruhig = ruhig;
    }

    zeigerRunter(x: number, y: number): void {
        if (this.letzterKnopf !== 0 || this.finger.size > 1 || this.pausiert) return;
        this.probe(x, y);
        const phase = this.logik.phase;
        if (phase === "ende" || phase === "intro") return;
        if (this.trifftLeinwand(x, y)) {
            this.filmOeffnen();
            return;
        }
        if (!this.figuren) return;
        const p = this.bodenPunkt(x, y, 0);
        if (!p) return;
        this.logik.feuernKlick(this.gezielt, p.x, p.z);
    }

    zeigerBewegt(x: number, y: number): void {
        this.zeigerDa = true;
        this.probe(x, y);
    }

    zeigerHoch(): void {
        // Clicks act on pressing.
    }

    stand() {
        return { punkte: this.logik.punkte };
    }

    taste(): boolean {
        // The engine listens for keys itself.
        return false;
    }

    stoppe(): void {
        if (this.gestoppt) return;
        this.gestoppt = true;
        this.schleife?.stoppe();
        for (const f of this.aufraeumen.splice(0)) f();
        this.u.klang.schliessen();
        this.video?.schliessen();
        this.video = null;
        for (const m of [this.film, this.lied]) {
            m.pause();
            m.removeAttribute("src");
            m.load();
        }
        this.schicht.remove();
        if (this.figuren) {
            this.figuren.lehrling.freigeben();
            this.figuren.zora.freigeben();
            for (const h of this.figuren.haelften) h.freigeben();
        }
        this.raum.dispose();
        this.renderer.dispose();
        this.renderer.forceContextLoss();
    }

    // ---- input --------------------------------------------------------------------------------------------

    private tasteRunter(e: KeyboardEvent): void {
        if (this.gestoppt || e.metaKey || e.ctrlKey || textFeld() || this.video) return;
        this.u.klang.wecken();
        const c = e.code;
        const b = BEWEGUNG[c];
        if (b) {
            e.preventDefault();
            this.tasten[b] = true;
            return;
        }
        if (c === "Space") e.preventDefault();
        if (e.repeat) return;
        switch (c) {
            case "Space":
            case "KeyE":
                if (this.ende && !this.ende.ergebnis) this.ergebnisZeigen();
                else if (!this.pausiert) this.logik.handeln();
                break;
            case "KeyF":
            case "KeyQ":
                if (!this.pausiert) this.logik.feuernNaechstes();
                break;
            case "KeyP":
                this.pauseSchalten();
                break;
            case "KeyC":
                this.gier = 0;
                this.neigung = 0;
                this.zoom = 1;
                break;
            case "KeyM":
                this.tonSchalten();
                break;
        }
    }

    private probe(x: number, y: number): void {
        const p = this.bodenPunkt(x, y, 0.4);
        if (!p) return;
        const t = performance.now() / 1000;
        this.proben.push({ t, x: p.x, z: p.z });
        while (this.proben.length > 2 && this.proben[0]!.t < t - 0.25) this.proben.shift();
    }

    private strahlAus(x: number, y: number): void {
        const w = this.canvas.clientWidth || 1;
        const h = this.canvas.clientHeight || 1;
        this.strahl.setFromCamera(new THREE.Vector2((x / w) * 2 - 1, -(y / h) * 2 + 1), this.kamera);
    }

    private bodenPunkt(x: number, y: number, hoehe: number): { x: number; z: number } | null {
        this.strahlAus(x, y);
        const p = this.strahl.ray.intersectPlane(new THREE.Plane(new THREE.Vector3(0, 1, 0), -hoehe), new THREE.Vector3());
        return p ? { x: p.x, z: p.z } : null;
    }

    private trifftLeinwand(x: number, y: number): boolean {
        this.strahlAus(x, y);
        return this.strahl.intersectObject(this.raum.leinwand, false).length > 0;
    }

    private eingabe(): { x: number; z: number } {
        const t = this.tasten;
        let x = (t.rechts ? 1 : 0) - (t.links ? 1 : 0) + this.stick.x;
        let z = (t.zurueck ? 1 : 0) - (t.vor ? 1 : 0) + this.stick.z;
        const l = Math.hypot(x, z);
        if (l > 1) {
            x /= l;
            z /= l;
        }
        // Turned by the camera's yaw: "forward" is away from the camera.
        const c = Math.cos(this.gier);
        const s = Math.sin(this.gier);
        return { x: x * c + z * s, z: -x * s + z * c };
    }

    // ---- sound, pause, film --------------------------------------------------------------------------------

    private tonSchalten(): void {
        const an = !this.u.klang.an;
        this.u.klang.wecken();
        this.u.klang.schalten(an);
        this.lied.muted = !an;
        this.tonKnopf.textContent = an ? "🔊" : "🔇";
    }

    private pauseSchalten(): void {
        if (this.logik.phase !== "spiel" || this.video) return;
        this.pausiert = !this.pausiert;
        this.el.pause.hidden = !this.pausiert;
        if (this.pausiert) {
            this.loslassen();
            this.medienAnhalten();
            this.u.klang.wasser(0);
        } else this.medienStarten();
    }

    private medienAnhalten(): void {
        this.film.pause();
        this.lied.pause();
    }

    /** Film and song from the game time (the closing part plays on after the end). */
    private medienStarten(): void {
        const t = this.logik.phase === "ende" ? Math.max(SCHLUSS, this.lied.currentTime || 0) : this.logik.zeit;
        if (this.logik.modus === "spiel" || this.logik.phase === "ende") {
            this.setzeZeit(this.lied, t);
            this.setzeZeit(this.film, t);
        }
        this.liedStill = 0;
        void this.lied.play().catch(() => (this.liedAus = true));
        void this.film.play().catch(() => undefined);
    }

    private setzeZeit(m: HTMLMediaElement, t: number): void {
        try {
            m.currentTime = t;
        } catch {
            // not loaded yet
        }
    }

    private filmOeffnen(): void {
        if (this.video || this.logik.phase === "ende") return;
        const l = this.logik;
        const laeuft = l.phase === "spiel" && l.modus === "spiel";
        if (laeuft) {
            this.loslassen();
            this.medienAnhalten();
            this.u.klang.wasser(0);
        }
        this.video = videoSpieler(this.schicht, {
            quelle: FILM,
            titel: FILM_TITEL,
            start: l.phase === "spiel" ? l.zeit : 0,
            schliessen: () => {
                this.video = null;
                if (this.gestoppt) return;
                if (laeuft && l.phase === "spiel" && !this.pausiert) this.medienStarten();
            },
        });
    }

    // ---- the frame ----------------------------------------------------------------------------------------

    /** The game time from the song while it plays on, else undefined (the frame clock carries it). */
    private liedZeit(dt: number): number | undefined {
        const s = this.lied;
        const spielt = !this.liedAus && !s.paused && !s.ended && s.readyState >= 3 && !s.seeking;
        if (!spielt) return undefined;
        const t = s.currentTime;
        if (t !== this.liedZuletzt) {
            this.liedZuletzt = t;
            this.liedStill = 0;
            // Behind after a stall: the song catches up with the game.
            if (t < this.logik.zeit - 1) {
                this.setzeZeit(s, this.logik.zeit);
                return undefined;
            }
            return t;
        }
        this.liedStill += dt;
        return undefined;
    }

    private schritt(dt: number): void {
        if (this.gestoppt) return;
        this.bildSchritt = dt;
        this.uhrzeit += dt;
        const l = this.logik;
        const offen = this.video !== null && l.modus === "spiel" && l.phase === "spiel";
        if (this.pausiert || offen || !this.figuren) {
            this.hud();
            return;
        }
        const vorher = l.phase;
        if (l.phase === "spiel") {
            const t = l.modus === "spiel" ? this.liedZeit(dt) : undefined;
            l.schritt(dt, this.eingabe(), t);
            if (l.modus === "spiel" && l.phase === "spiel" && l.zeit < SCHLUSS && this.film.readyState >= 1 && Math.abs(this.film.currentTime - l.zeit) > 0.6) this.setzeZeit(this.film, l.zeit);
            if (l.modus === "erkunden" && l.imTor && !this.ausgang) this.hinaus();
        } else if (l.phase === "ende") {
            l.ablaufen(dt);
            this.endSzene(dt);
        } else l.schritt(dt, this.eingabe());
        if (vorher === "intro" && l.phase === "spiel") this.medienStarten();
        for (const e of l.ereignisse.splice(0)) this.ereignis(e);
        const spielt = l.phase === "spiel" && !this.ausgang;
        this.u.klang.wasser(spielt ? rauschStaerke(l.wasser, l.offen) : 0);
        this.wackeln = Math.max(0, this.wackeln - dt * 1.6);
        this.blitzStaerke = Math.max(0, this.blitzStaerke - dt * 2.5);
        this.gezielt = this.zeigerDa && l.kannSchiessen ? zielen(l.ziele(), this.proben) : null;
        this.hud();
    }

    private hinaus(): void {
        this.ausgang = true;
        this.u.klang.wasser(0);
        this.medienAnhalten();
        this.o.wechsle("omni", "lehrling");
    }

    private ansage(text: string, dauer: number): void {
        this.el.ansage.textContent = text;
        this.ansageBis = this.uhrzeit + dauer;
    }

    private ereignis(e: Ereignis): void {
        switch (e.art) {
            case "ton":
                this.u.klang.spiele(e.ton);
                break;
            case "ansage":
                this.ansage(e.text, e.dauer);
                break;
            case "blitz":
                if (e.staerke >= 1) this.blitzStaerke = this.ruhig ? 0.15 : 1;
                else if (!this.ruhig) this.blitzStaerke = Math.max(this.blitzStaerke, e.staerke);
                break;
            case "wackeln":
                if (!this.ruhig) this.wackeln = Math.max(this.wackeln, e.staerke);
                break;
            case "ring":
                this.raum.welle(e.x, e.z, 0, 0x9fe0ff);
                break;
            case "spritzer":
                this.raum.welle(e.x, e.z, 0, 0x4ab0ff);
                break;
            case "schuss": {
                const s = this.logik.spieler;
                const hand = new THREE.Vector3(s.x + 0.35 * Math.sin(s.winkel), 1.45, s.z + 0.35 * Math.cos(s.winkel));
                this.raum.blitz(hand, new THREE.Vector3(e.x, e.y, e.z), this.ruhig);
                break;
            }
            case "clip":
                this.spieleLehrling(e.clip, e.tempo, e.clip === "Attack" || e.clip === "Arise");
                break;
            case "ende":
                this.beende();
                break;
        }
    }

    private spieleLehrling(clip: string, tempo: number, einmal = false): void {
        const f = this.figuren?.lehrling;
        if (!f || !f.hat(clip)) return;
        if (clip === this.clip && !einmal) {
            f.clipTempo = tempo;
            return;
        }
        this.clip = clip;
        f.spiele(clip, { tempo, schleife: !einmal });
    }

    // ---- the end ------------------------------------------------------------------------------------------

    private beende(): void {
        this.u.klang.wasser(0);
        const s = this.logik.spieler;
        // In front of the column the apprentice walks round it first.
        const umweg = Math.abs(s.x) < 3.6 && s.z > -2 ? { x: s.x < 0 ? -4.4 : 4.4, z: 0.5 } : null;
        this.ende = { t: 0, kameraVon: this.kamera.position.clone(), blickVon: this.blick.clone(), zeilen: 0, ergebnis: false, umweg };
        this.medienStarten();
        this.clip = "";
        this.spieleLehrling("Walking", 1);
    }

    private get gewonnen(): boolean {
        return this.logik.ende === "gefangen";
    }

    private endSzene(dt: number): void {
        const e = this.ende;
        if (!e) return;
        e.t += dt;
        const s = this.logik.spieler;
        // The apprentice walks to the doorway, around the column when it stands in front of it.
        const ziel = { x: 0, z: -5.95 };
        if (e.umweg && Math.hypot(e.umweg.x - s.x, e.umweg.z - s.z) <= 0.1) e.umweg = null;
        const umweg = e.umweg;
        const nach = umweg ?? ziel;
        const dx = nach.x - s.x;
        const dz = nach.z - s.z;
        const d = Math.hypot(dx, dz);
        const tempo = this.gewonnen ? 3.3 : 2.3;
        if (d > 0.1) {
            const k = Math.min(d, tempo * dt);
            s.x += (dx / d) * k;
            s.z += (dz / d) * k;
            s.winkel = Math.atan2(dx, dz);
            s.tempo = tempo;
            this.spieleLehrling("Walking", 0.35 + tempo / 3.6);
        } else if (!umweg) {
            s.tempo = 0;
            const k = this.kamera.position;
            s.winkel = Math.atan2(k.x - s.x, k.z - s.z);
            const zeile = e.zeilen > 0 ? Math.floor((e.zeilen - 1) / 2) : -1;
            if (zeile >= 0 && zeile !== this.gesteZeile) {
                this.gesteZeile = zeile;
                this.spieleLehrling(LEHRLING_GESTEN[zeile]!, 1, true);
            } else if (zeile < 0) this.spieleLehrling(this.gewonnen ? "Boom_Dance" : "Catching_Breath", 1);
        }
        // The master's still in the doorway, the verse line by line.
        const zeilen = Math.max(0, Math.min(VERS.length, Math.floor((e.t - VERS_START) / VERS_TAKT) + 1));
        if (zeilen !== e.zeilen) e.zeilen = zeilen;
        const stills = this.gewonnen ? MEISTER_STILLS.gewonnen : MEISTER_STILLS.verloren;
        const still = zeilen > 0 ? stills[zeilen - 1]! : this.gewonnen ? "steht" : "zeigt";
        const seit = zeilen > 0 ? e.t - (VERS_START + (zeilen - 1) * VERS_TAKT) : 1;
        const huepfer = this.ruhig || seit >= VERS_TAKT ? 0 : 0.035 * (1 - seit / VERS_TAKT) * Math.sin(18 * seit);
        this.raum.zeigeMeister(still, glatt((e.t - 0.8) / 2.2), huepfer);
        const block = versBlock(zeilen);
        this.el.vers.hidden = block.length === 0 || e.ergebnis;
        const text = block.join("\n");
        if (this.el.vers.textContent !== text) this.el.vers.textContent = text;
        if (!this.gewonnen && e.t > 0.8 && this.el.meister.hidden && !e.ergebnis) {
            this.el.meister.hidden = false;
            this.el.meister.innerHTML = "";
            const b = document.createElement("strong");
            b.textContent = "STOPP!";
            this.el.meister.append(b, document.createElement("br"), MEISTER_RUF);
        }
        if (!e.ergebnis && e.t >= ERGEBNIS_NACH) this.ergebnisZeigen();
    }

    private ergebnisZeigen(): void {
        const e = this.ende;
        const l = this.logik;
        if (!e || e.ergebnis || !l.ende) return;
        e.ergebnis = true;
        e.t = Math.max(e.t, VERS_START + VERS.length * VERS_TAKT);
        e.zeilen = VERS.length;
        const neu = rekordMelden(LOKAL.rekordWalle, l.punkte);
        const rekord = rekordLesen(LOKAL.rekordWalle);
        const ergebnis = {
            grund: l.ende, punkte: l.punkte, sterne: l.endSterne, rekord, neuerRekord: neu, zeit: l.endZeit, wasserProzent: l.endWasser, ventileZu: l.ventileZu,
            gefangen: l.gefangen, haelftenGesamt: 2 * l.stufe.teilungen.length, stufe: l.stufe,
        };
        for (const z of ergebnisZeilen(ergebnis)) this.o.beiZeile(z.sprecher, z.text);
        this.el.vers.hidden = true;
        this.el.meister.hidden = true;
        const k = this.el.ergebnis;
        k.innerHTML = "";
        const zeile = (tag: string, klasse: string, text: string) => {
            const x = document.createElement(tag);
            x.className = klasse;
            x.textContent = text;
            k.append(x);
            return x;
        };
        zeile("h3", "titel", ERGEBNIS_TITEL[l.ende]);
        zeile("div", "stufe", `STUFE ${l.stufe.name.toUpperCase()}`);
        zeile("div", "sterne", sternText(l.endSterne));
        zeile("div", "punkte", `${punkteText(l.punkte)} Punkte${neu ? " · neuer Rekord!" : ""}`);
        const dl = document.createElement("dl");
        for (const [a, b] of [
            ["ZEIT", l.ende === "gefangen" ? uhr(l.endZeit) : "–"],
            ["WASSER", `${l.endWasser} %`],
            ["VENTILE ZU", String(l.ventileZu)],
            ["HÄLFTEN", `${l.gefangen} / ${2 * l.stufe.teilungen.length}`],
        ] as const) {
            const dt = document.createElement("dt");
            dt.textContent = a;
            const dd = document.createElement("dd");
            dd.textContent = b;
            const box = document.createElement("div");
            box.append(dt, dd);
            dl.append(box);
        }
        k.append(dl);
        zeile("div", "rang", `Rang: ${rang(l.punkte, l.stufe)} · Rekord ${punkteText(rekord)}`);
        k.hidden = false;
        this.o.beiStand();
        this.o.beiAbschnitt("vorbei");
    }

    // ---- the overlay --------------------------------------------------------------------------------------

    private setze(el: HTMLElement, text: string): void {
        if (el.textContent !== text) el.textContent = text;
    }

    private hud(): void {
        const l = this.logik;
        const spiel = l.modus === "spiel";
        const rest = RUNDE - l.zeit;
        this.setze(this.el.uhr, spiel ? uhr(rest) : "∞");
        this.el.uhr.classList.toggle("warnung", spiel && l.phase === "spiel" && rest <= 20);
        const w = Math.round(100 * l.wasser);
        this.setze(this.el.wasserZahl, `${w}%`);
        this.el.wasserBalken.style.width = `${Math.min(100, 100 * l.wasser)}%`;
        this.el.wasser.classList.toggle("gefahr", spiel && l.wasser > 0.75);
        this.pips.forEach((p, i) => (p.style.opacity = pipAnteil(l.plasma.ladungen, i).toFixed(2)));
        const a = aufgabe({ modus: l.modus, phase: l.phase, zeit: l.zeit, stufe: l.stufe, teilungen: l.teilungen, ventileZu: l.ventileZu, gefangen: l.gefangen, beruehrung: this.beruehrung });
        this.setze(this.el.aufgabeText, a.text);
        this.setze(this.el.aufgabeZahl, a.zaehler);
        this.el.ansage.hidden = this.uhrzeit >= this.ansageBis;
        this.el.blitz.style.opacity = this.blitzStaerke.toFixed(3);
        this.el.hud.hidden = this.ende?.ergebnis === true;
        this.schicht.dataset.phase = l.phase;
        this.schicht.dataset.modus = l.modus;
        this.schicht.dataset.ziel = this.gezielt?.art ?? "";
        // The halves Zora has split into that are still about in the room.
        const haelften = String(l.haelften.filter((h) => h.aktiv && !h.gefangen && h.drinnen).length);
        if (this.schicht.dataset.haelften !== haelften) this.schicht.dataset.haelften = haelften;
        this.pauseKnopf.disabled = l.phase !== "spiel";
    }

    // ---- drawing ------------------------------------------------------------------------------------------

    private zeichne(): void {
        if (this.gestoppt) return;
        const l = this.logik;
        const dt = this.bildSchritt;
        const f = this.figuren;
        const t = this.uhrzeit;
        const halt = this.pausiert || (this.video !== null && l.modus === "spiel" && l.phase === "spiel");
        const schritt = halt ? 0 : dt;
        if (f) {
            const s = l.spieler;
            const g = f.lehrling.gruppe;
            g.position.set(s.x, 0, s.z);
            const ziel = s.winkel;
            let d = ziel - g.rotation.y;
            d = Math.atan2(Math.sin(d), Math.cos(d));
            g.rotation.y += d * Math.min(1, (s.ausfall > 0 ? 30 : 12) * dt);
            if (l.phase !== "ende" && l.phase !== "intro" && s.aktion <= 0 && s.ausfall <= 0 && !halt) {
                const v = s.tempo;
                if (v > 4.6) this.spieleLehrling("RunFast", 0.8 + v / 20);
                else if (v > 3.9) this.spieleLehrling("Running", 0.55 + v / 8);
                else if (v > 0.6) this.spieleLehrling("Walking", 0.35 + v / 3.6);
                else this.spieleLehrling("Alert", 1);
            }
            f.lehrling.update(schritt);
            const z = l.zora;
            const zg = f.zora.gruppe;
            zg.visible = z.sichtbar && z.modus !== "weg";
            if (zg.visible) {
                zg.position.set(z.x, z.y, z.z);
                f.zora.blick(Math.sin(z.winkel), Math.cos(z.winkel), dt, 8);
                const clip = z.modus === "teilt" ? "360_Power_Spin_Jump" : z.betaeubt > 0 ? "Alert" : z.tempo > 4 ? "Running" : z.tempo > 0.1 ? "Walking" : "Alert";
                if (clip !== this.zoraClip && f.zora.hat(clip)) {
                    this.zoraClip = clip;
                    f.zora.spiele(clip, { tempo: clip === "360_Power_Spin_Jump" ? 1 : 1, schleife: clip !== "360_Power_Spin_Jump" });
                }
                f.zora.leuchten(0x3aa8ff, z.betaeubt > 0 ? (this.ruhig ? 0.8 : 0.6 + 0.4 * Math.sin(18 * t)) : 0);
                f.zora.update(z.betaeubt > 0 ? 0 : schritt);
            }
            l.haelften.forEach((h, i) => {
                const a = h.aufgabe;
                const eimer = a?.art === "eimer" ? (a.phase === "rein" || (a.phase === "giessen" && !a.geleert) ? "voll" : "leer") : "nein";
                const kippen = a?.art === "eimer" && a.phase === "giessen" ? Math.min(1, (0.9 - a.sekunden) / 0.45) : 0;
                f.haelften[i]!.takt(h.betaeubt > 0 ? 0 : schritt, t, {
                    sichtbar: h.aktiv && !h.gefangen && h.drinnen, x: h.x, z: h.z, rx: h.rx, rz: h.rz, tempo: h.tempo, eimer, kippen, betaeubt: h.betaeubt > 0, ruhig: this.ruhig,
                });
            });
        }
        this.kameraFuehren(dt);
        const gezielt = this.gezielt;
        if (gezielt && f && l.phase !== "ende") {
            const s = l.spieler;
            const hand = new THREE.Vector3(s.x + 0.35 * Math.sin(s.winkel), 1.45, s.z + 0.35 * Math.cos(s.winkel));
            this.raum.faden_(hand, new THREE.Vector3(gezielt.x, gezielt.art === "pfuetze" ? 0.15 : 0.8, gezielt.z), t, this.ruhig);
        } else this.raum.faden_(null, null, t, this.ruhig);
        this.raum.takt(schritt, t, this.ruhig, {
            offen: l.ventile.map((v) => v.offen), aktiv: l.ventile.map((v) => v.aktiv), wasser: l.wasser, tuerOffen: l.tuerOffen || (this.ende !== null && this.ende.t > 0.8),
            abfluss: l.modus === "erkunden" && l.wasser > 0.04, pfuetzen: l.pfuetzen, uhrzeit: l.uhrzeit, torGlanz: this.ende ? 1 : 0,
        });
        this.renderer.render(this.szene, this.kamera);
    }

    private kameraFuehren(dt: number): void {
        const e = this.ende;
        const k = this.kamera;
        if (e) {
            const f = glatt((e.t - 0.4) / 5.5);
            k.position.lerpVectors(e.kameraVon, new THREE.Vector3(5.2, 3.6, 1.15), f);
            this.blick.lerpVectors(e.blickVon, new THREE.Vector3(0.3, 1.9, -8.55), f);
            k.lookAt(this.blick);
            return;
        }
        const s = this.logik.spieler;
        const blick = new THREE.Vector3(0.76 * s.x, 1.6, -1 + 0.5 * s.z);
        const basis = new THREE.Vector3(0.78 * s.x, 9.6, 14.5 + 0.55 * s.z).sub(blick);
        const laenge = basis.length();
        const waag = Math.hypot(basis.x, basis.z);
        const neigung = Math.min(1.42, Math.max(0.1, Math.atan2(basis.y, waag) + this.neigung));
        const gier = Math.atan2(basis.x, basis.z) + this.gier;
        const l = Math.max(1.1, laenge * this.zoom);
        const ziel = new THREE.Vector3(Math.sin(gier) * Math.cos(neigung) * l, Math.sin(neigung) * l, Math.cos(gier) * Math.cos(neigung) * l).add(blick);
        const r = Math.min(1, 3.2 * dt);
        k.position.lerp(ziel, r);
        this.blick.lerp(blick, r);
        k.lookAt(this.blick);
        if (this.wackeln > 0) {
            k.position.x += (Math.random() - 0.5) * 2 * 0.25 * this.wackeln;
            k.position.y += (Math.random() - 0.5) * 2 * 0.2 * this.wackeln;
        }
    }
}

export const erzeugeLabor = (canvas: HTMLCanvasElement, o: EngineOptionen): SpielEngine => new LaborSpiel(canvas, o);
