// The one WebGL renderer and the one animation loop behind every 3D figure view. Each view draws its scene
// into a corner of the shared 1024² drawing buffer, which is then copied onto the view's own 2D canvas.
// The renderer exists while at least one view is open; the last view to close disposes it and its context.
// A view draws only when its picture can change: at most 50 times a second while it moves (a pose blends, a
// gesture plays, the figure looks after the pointer), at the slow rate of ambient motion while it only
// breathes, and not at all while it is not shown. Each canvas counts its drawn frames in `data-bilder`.
import * as THREE from "three";
import { Bildtakt, RUHE_FPS, Sicht } from "../../shared/bildtakt";

export const GROESSE = 1024;
const MIN_ABSTAND_S = 0.02;

export interface Buehnenbild {
    canvas: HTMLCanvasElement;
    szene: THREE.Scene;
    kamera: THREE.Camera;
    /** Advances the view by `sekunden` before it is drawn. */
    takt(sekunden: number): void;
    /** After drawing (the gait engine takes its changes off here). */
    nachDemZeichnen?(): void;
    /** Frees what the view made; called once when it closes. */
    freigeben(): void;
    /** Whether the picture moves beyond its ambient motion just now; a view without it always does. */
    lebhaft?(): boolean;
    /** The frames a second of the ambient motion while it is not lively; 15 unless said otherwise. */
    ruhe?: number;
}

interface Eintrag {
    bild: Buehnenbild;
    seit: number;
    guthaben: number;
    ctx: CanvasRenderingContext2D | null;
    takt: Bildtakt;
}

type Zeichner = Pick<THREE.WebGLRenderer, "render" | "setViewport" | "setScissor" | "dispose" | "forceContextLoss" | "domElement">;

function neuerZeichner(): Zeichner {
    const r = new THREE.WebGLRenderer({ antialias: true, alpha: true });
    r.setPixelRatio(1);
    r.setSize(GROESSE, GROESSE, false);
    r.setClearColor(0x000000, 0);
    r.outputColorSpace = THREE.SRGBColorSpace;
    r.setScissorTest(true);
    r.localClippingEnabled = true;
    return r;
}

let fabrik: () => Zeichner = neuerZeichner;
let zeichner: Zeichner | null = null;
const eintraege = new Set<Eintrag>();
let schleife = 0;
let zuletzt = 0;

/** For the tests: how the renderer is made. */
export function setZeichnerFabrik(f: (() => Zeichner) | null): void {
    fabrik = f ?? neuerZeichner;
}

export const offeneAnsichten = () => eintraege.size;
export const hatZeichner = () => zeichner !== null;

/** The canvas's pixels per side for a displayed size: never more than the shared buffer holds. */
export function pixelGroesse(angezeigt: number, geraeteFaktor: number): number {
    return Math.max(1, Math.min(GROESSE, Math.round(angezeigt * Math.min(Math.max(geraeteFaktor || 1, 0), 2))));
}

/** Opens a view; the answer closes it again. */
export function anmelden(bild: Buehnenbild): () => void {
    const e: Eintrag = { bild, seit: MIN_ABSTAND_S, guthaben: MIN_ABSTAND_S, ctx: null, takt: new Bildtakt({ leinwand: bild.canvas }) };
    eintraege.add(e);
    if (!schleife && typeof requestAnimationFrame === "function") {
        zuletzt = performance.now();
        schleife = requestAnimationFrame(bildLauf);
    }
    let offen = true;
    return () => {
        if (!offen) return;
        offen = false;
        eintraege.delete(e);
        bild.freigeben();
        if (eintraege.size === 0) beenden();
    };
}

function beenden(): void {
    if (schleife && typeof cancelAnimationFrame === "function") cancelAnimationFrame(schleife);
    schleife = 0;
    if (zeichner) {
        zeichner.dispose();
        zeichner.forceContextLoss();
        zeichner = null;
    }
}

function bildLauf(jetzt: number): void {
    schleife = requestAnimationFrame(bildLauf);
    const dt = Math.min(0.1, Math.max(0.001, (jetzt - zuletzt) / 1000));
    zuletzt = jetzt;
    if (document.hidden) return;
    schritt(dt, jetzt);
}

/** One step of the loop at the page's time `jetzt` (ms): every view due for a frame advances and is drawn. */
export function schritt(dt: number, jetzt = performance.now()): void {
    for (const e of eintraege) {
        e.seit += dt;
        e.guthaben += dt;
        if (e.guthaben < MIN_ABSTAND_S - 1e-6) continue;
        if (e.bild.lebhaft?.() ?? true) e.takt.wecken(jetzt, 0.5 * 1000 * MIN_ABSTAND_S, Sicht.Bleibt);
        if (!e.takt.faellig(jetzt, e.bild.ruhe ?? RUHE_FPS)) {
            // A view that cannot be seen draws nothing, but its pose goes on, so that a gesture still ends.
            if (!e.takt.sichtbar(jetzt) && e.seit >= 1 / RUHE_FPS) {
                e.bild.takt(Math.min(0.1, e.seit));
                e.bild.nachDemZeichnen?.();
                e.seit = 0;
            }
            continue;
        }
        // What is left over counts towards the next frame, so 50 a second are kept at any refresh rate.
        e.guthaben = Math.min(MIN_ABSTAND_S, e.guthaben - MIN_ABSTAND_S);
        const s = Math.min(0.1, e.seit);
        e.seit = 0;
        if (zeichnen(e, s)) e.takt.gezeichnetBei(jetzt);
    }
}

/** Advances the view by `s` and draws it; answers whether it was drawn. */
function zeichnen(e: Eintrag, s: number): boolean {
    const { canvas } = e.bild;
    e.bild.takt(s);
    const w = pixelGroesse(canvas.clientWidth, window.devicePixelRatio);
    const h = pixelGroesse(canvas.clientHeight, window.devicePixelRatio);
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    if (!canvas.clientWidth || !canvas.clientHeight) {
        e.bild.nachDemZeichnen?.();
        return false;
    }
    try {
        zeichner ??= fabrik();
    } catch {
        e.bild.nachDemZeichnen?.();
        return false;
    }
    zeichner.setViewport(0, 0, w, h);
    zeichner.setScissor(0, 0, w, h);
    zeichner.render(e.bild.szene, e.bild.kamera);
    e.bild.nachDemZeichnen?.();
    e.ctx ??= canvas.getContext("2d");
    if (!e.ctx) return false;
    e.ctx.clearRect(0, 0, w, h);
    e.ctx.drawImage(zeichner.domElement, 0, GROESSE - h, w, h, 0, 0, w, h);
    return true;
}
