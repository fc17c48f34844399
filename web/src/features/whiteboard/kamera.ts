// The board's camera: a world point p is drawn at p × scale + (x, y) inside the canvas. Zooming about a
// point, fitting the content, the eased moves, the stored view per area and the dot grid's fading.
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";

export interface Kamera {
    x: number;
    y: number;
    scale: number;
}

export interface Rechteck {
    x: number;
    y: number;
    w: number;
    h: number;
}

export const START_KAMERA: Kamera = { x: 0, y: 0, scale: 1 };
export const MIN_SCALE = 0.08;
export const MAX_SCALE = 4;
export const FIT_RAND = 90;
export const EASE_MS = 420;

export const klemmeScale = (s: number): number => Math.min(MAX_SCALE, Math.max(MIN_SCALE, s));

/** Scales by a factor about a screen point of the canvas; that point keeps its world point. */
export function zoomUm(k: Kamera, faktor: number, px: number, py: number): Kamera {
    const scale = klemmeScale(k.scale * faktor);
    const wx = (px - k.x) / k.scale;
    const wy = (py - k.y) / k.scale;
    return { x: px - wx * scale, y: py - wy * scale, scale };
}

/** A given scale about a screen point. */
export const zoomAuf = (k: Kamera, scale: number, px: number, py: number): Kamera => zoomUm(k, scale / k.scale, px, py);

export const weltPunkt = (k: Kamera, px: number, py: number): { x: number; y: number } => ({ x: (px - k.x) / k.scale, y: (py - k.y) / k.scale });

/** The world rectangle the canvas shows. */
export const sichtbar = (k: Kamera, breite: number, hoehe: number): Rechteck => ({ x: -k.x / k.scale, y: -k.y / k.scale, w: breite / k.scale, h: hoehe / k.scale });

/** The bounding box of rectangles, null without any. */
export function huelle(rechtecke: readonly Rechteck[]): Rechteck | null {
    if (rechtecke.length === 0) return null;
    let x1 = Infinity;
    let y1 = Infinity;
    let x2 = -Infinity;
    let y2 = -Infinity;
    for (const r of rechtecke) {
        x1 = Math.min(x1, r.x);
        y1 = Math.min(y1, r.y);
        x2 = Math.max(x2, r.x + r.w);
        y2 = Math.max(y2, r.y + r.h);
    }
    return { x: x1, y: y1, w: x2 - x1, h: y2 - y1 };
}

export const beruehren = (a: Rechteck, b: Rechteck): boolean => a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;

/** The camera that shows the content box centred with a margin; without content the start view. */
export function allesZeigen(box: Rechteck | null, breite: number, hoehe: number, rand = FIT_RAND, hoechstens = MAX_SCALE): Kamera {
    if (!box) return { ...START_KAMERA };
    const bw = Math.max(1, box.w);
    const bh = Math.max(1, box.h);
    const scale = klemmeScale(Math.min((breite - 2 * rand) / bw, (hoehe - 2 * rand) / bh, hoechstens));
    return { scale, x: breite / 2 - (box.x + bw / 2) * scale, y: hoehe / 2 - (box.y + bh / 2) * scale };
}

/** The camera that puts a world point in the middle of the canvas. */
export const zentrieren = (k: Kamera, wx: number, wy: number, breite: number, hoehe: number): Kamera => ({
    scale: k.scale,
    x: breite / 2 - wx * k.scale,
    y: hoehe / 2 - wy * k.scale,
});

export function easeInOut(t: number): number {
    return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2;
}

export function zwischen(a: Kamera, b: Kamera, t: number): Kamera {
    const e = easeInOut(Math.min(1, Math.max(0, t)));
    return { x: a.x + (b.x - a.x) * e, y: a.y + (b.y - a.y) * e, scale: a.scale + (b.scale - a.scale) * e };
}

/** An eased camera move; a new move or `stop` ends the running one. */
export class KameraFahrt {
    private frame: number | null = null;
    /** Where the running move ends; a key pressed again builds on it rather than on the frame shown. */
    ziel: Kamera | null = null;

    constructor(
        private readonly setzen: (k: Kamera) => void,
        private readonly ruhig: () => boolean = () => false,
    ) {}

    fahren(von: Kamera, nach: Kamera, ms = EASE_MS): void {
        this.stop();
        if (ms <= 0 || this.ruhig() || typeof requestAnimationFrame === "undefined") {
            this.setzen(nach);
            return;
        }
        this.ziel = nach;
        const start = performance.now();
        const schritt = (jetzt: number) => {
            const t = (jetzt - start) / ms;
            this.setzen(t >= 1 ? nach : zwischen(von, nach, t));
            this.frame = t >= 1 ? null : requestAnimationFrame(schritt);
            if (this.frame === null) this.ziel = null;
        };
        this.frame = requestAnimationFrame(schritt);
    }

    stop(): void {
        if (this.frame !== null) cancelAnimationFrame(this.frame);
        this.frame = null;
        this.ziel = null;
    }
}

export type TastenZiel = { art: "zoom"; faktor: number; ms: number } | { art: "eins"; ms: number } | { art: "alles" };

/** The camera keys without a modifier. */
export function kameraTaste(key: string): TastenZiel | null {
    switch (key) {
        case "+":
        case "=":
            return { art: "zoom", faktor: 1.3, ms: 240 };
        case "-":
        case "−":
        case "_":
            return { art: "zoom", faktor: 1 / 1.3, ms: 240 };
        case "0":
            return { art: "eins", ms: 300 };
        case "1":
            return { art: "alles" };
        default:
            return null;
    }
}

/** The wheel: with Ctrl or Cmd it zooms about the pointer, else it pans. */
export function rad(k: Kamera, e: { deltaX: number; deltaY: number; ctrlKey: boolean; metaKey: boolean }, px: number, py: number): Kamera {
    if (e.ctrlKey || e.metaKey) return zoomUm(k, Math.exp(-0.0016 * e.deltaY), px, py);
    return { ...k, x: k.x - e.deltaX, y: k.y - e.deltaY };
}

// The stored view of each area

export const blickSchluessel = (nodeId: string): string => `quonda.wbBlick.${nodeId}`;

export function gueltigeKamera(wert: unknown): Kamera | null {
    if (!wert || typeof wert !== "object") return null;
    const { x, y, scale } = wert as Record<string, unknown>;
    const zahl = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);
    if (!zahl(x) || !zahl(y) || !zahl(scale) || scale <= 0) return null;
    return { x, y, scale: klemmeScale(scale) };
}

export function blickLesen(nodeId: string): Kamera | null {
    const text = lokalLesen(blickSchluessel(nodeId));
    if (text === null) return null;
    try {
        return gueltigeKamera(JSON.parse(text));
    } catch {
        return null;
    }
}

export function blickSchreiben(nodeId: string, k: Kamera): void {
    lokalSchreiben(blickSchluessel(nodeId), JSON.stringify({ x: k.x, y: k.y, scale: k.scale }));
}

// The background

export const PUNKT_ABSTAND = 26;
export const GOLD_ABSTAND = 208;

/** The small dots fade out between scale 0.75 and 0.35. */
export const punktDeckkraft = (scale: number): number => 0.07 * Math.min(1, Math.max(0, (scale - 0.35) / 0.4));

// The mini map

export const KARTE_B = 168;
export const KARTE_H = 112;

export interface Karte {
    welt: Rechteck;
    scale: number;
}

/** The world box of the mini map: content and visible rectangle, padded by 60. */
export function karte(inhalt: Rechteck | null, sicht: Rechteck): Karte {
    const h = huelle(inhalt ? [inhalt, sicht] : [sicht]) as Rechteck;
    const welt = { x: h.x - 60, y: h.y - 60, w: h.w + 120, h: h.h + 120 };
    return { welt, scale: Math.min(KARTE_B / welt.w, KARTE_H / welt.h) };
}

export function aufKarte(k: Karte, r: Rechteck, mindestens: number): Rechteck {
    return { x: (r.x - k.welt.x) * k.scale, y: (r.y - k.welt.y) * k.scale, w: Math.max(mindestens, r.w * k.scale), h: Math.max(mindestens, r.h * k.scale) };
}

export const vonKarte = (k: Karte, mx: number, my: number): { x: number; y: number } => ({ x: k.welt.x + mx / k.scale, y: k.welt.y + my / k.scale });
