// The overlay window's geometry as plain numbers: the bounds that keep the figure on a monitor, the figure's
// hit box, marked rectangles, which monitor holds a point, the step-and-jump across monitors and one step of
// dragging the figure. Physical pixels unless a name says logical; nothing here talks to the window.
import type { Monitor } from "../../bridge";

/** The overlay window's size in logical pixels. */
export const OVERLAY_BREITE = 940;
export const OVERLAY_HOEHE = 1000;
/** The figure's feet stand this many logical pixels above the window's bottom edge ("--fuss-abstand"). */
export const FUSS_ABSTAND = 184;
const FIGUR_HALBE_BREITE = 115;
const FIGUR_HOEHE = 310;
const BOX_HALBE_BREITE = 145;
const BOX_UEBER_FUSS = 330;
const BOX_UNTER_FUSS = 50;
/** How far beyond the feet (logical, plus half a monitor) a step looks for the next monitor. */
const NACHBAR_ABSTAND = 40;

export interface Punkt {
    x: number;
    y: number;
}

/** A rectangle by its edges; `x2` and `y2` are the right and bottom edges. */
export interface Rechteck {
    x1: number;
    y1: number;
    x2: number;
    y2: number;
}

/** Where the overlay window's top left corner may stand on one monitor, in that monitor's physical pixels. */
export interface MonitorGrenzen {
    minX: number;
    maxX: number;
    minY: number;
    maxY: number;
    /** How far the figure may be lifted inside the window when the window already touches the top. */
    liftMax: number;
    skala: number;
    physisch: Rechteck;
    logisch: Rechteck;
}

/** The figure's box in the page (".app .figur", CSS pixels): its top edge stands this far above the feet. */
export const FIGUR_BOX_HOEHE = 360;
/** The figure's box is this wide, centred in the page. */
export const FIGUR_BOX_BREITE = 230;

/** The top edge of the figure's box in client pixels of a page `seitenHoehe` high, before any lift. */
export function figurOben(seitenHoehe: number, hub: number): number {
    return seitenHoehe - FUSS_ABSTAND - hub - FIGUR_BOX_HOEHE;
}

/** The figure's measures that every rule here shares. */
export interface Figur {
    zoom: number;
    /** The navigation's upward shift of the stage (logical pixels, before zoom). */
    hub: number;
}

/**
 * Bounds of `monitor` for a window of `fenster` logical pixels: the figure's centre stays at least its half
 * width inside, its feet stay on the monitor, and its head does not leave the top.
 */
export function monitorGrenzen(monitor: Monitor, fenster: { breite: number; hoehe: number }, figur: Figur): MonitorGrenzen {
    const s = monitor.scaleFactor > 0 ? monitor.scaleFactor : 1;
    const { x: links, y: oben } = monitor.position;
    const { width: breite, height: hoehe } = monitor.size;
    const w = fenster.breite * s;
    const h = fenster.hoehe * s;
    const d = FIGUR_HALBE_BREITE * figur.zoom * s;
    const u = FIGUR_HOEHE * figur.zoom * s;
    const f = (FUSS_ABSTAND + figur.hub) * figur.zoom * s;
    const m = oben + u - h + f;
    const g = Math.max(m, oben);
    return {
        minX: links + d - w / 2,
        maxX: links + breite - d - w / 2,
        minY: g,
        maxY: oben + hoehe - h + f,
        liftMax: g - m,
        skala: s,
        physisch: { x1: links, y1: oben, x2: links + breite, y2: oben + hoehe },
        logisch: { x1: links / s, y1: oben / s, x2: (links + breite) / s, y2: (oben + hoehe) / s },
    };
}

/** The feet's height above the window's bottom edge in logical pixels. */
export function fussHoehe(figur: Figur): number {
    return (FUSS_ABSTAND + figur.hub) * figur.zoom;
}

/** The figure's hit box in logical screen pixels, from the window's outer rectangle and scale factor. */
export function hitBox(position: Punkt, groesse: { width: number; height: number }, skala: number, figur: Figur, liftY: number): Rechteck {
    const s = skala > 0 ? skala : 1;
    const cx = (position.x + groesse.width / 2) / s;
    const fuss = (position.y + groesse.height) / s - (FUSS_ABSTAND + figur.hub + liftY) * figur.zoom;
    return {
        x1: cx - BOX_HALBE_BREITE * figur.zoom,
        x2: cx + BOX_HALBE_BREITE * figur.zoom,
        y1: fuss - BOX_UEBER_FUSS * figur.zoom,
        y2: fuss + BOX_UNTER_FUSS * figur.zoom,
    };
}

/** A page element's client rectangle on the screen (logical pixels), from the window's inner position. */
export function fangRechteck(innen: Punkt, skala: number, client: { left: number; top: number; right: number; bottom: number }, zoom: number): Rechteck {
    const s = skala > 0 ? skala : 1;
    return {
        x1: innen.x / s + client.left * zoom,
        y1: innen.y / s + client.top * zoom,
        x2: innen.x / s + client.right * zoom,
        y2: innen.y / s + client.bottom * zoom,
    };
}

/** Borders included. */
export function enthaelt(r: Rechteck, p: Punkt): boolean {
    return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2;
}

function abstandQuadrat(r: Rechteck, p: Punkt): number {
    const dx = Math.max(r.x1 - p.x, 0, p.x - r.x2);
    const dy = Math.max(r.y1 - p.y, 0, p.y - r.y2);
    return dx * dx + dy * dy;
}

/**
 * The monitor whose logical rectangle holds `p` (logical), else the nearest one. A shared edge belongs to
 * one monitor only: a vertical one to the monitor on its right, a horizontal one to the monitor above, so
 * that feet standing on a monitor's bottom edge belong to that monitor.
 */
export function monitorAm<T extends { logisch: Rechteck }>(monitore: readonly T[], p: Punkt): T | null {
    const drin = monitore.find((m) => p.x >= m.logisch.x1 && p.x < m.logisch.x2 && p.y > m.logisch.y1 && p.y <= m.logisch.y2);
    if (drin) return drin;
    let best: T | null = null;
    let bestAbstand = Infinity;
    for (const m of monitore) {
        const a = abstandQuadrat(m.logisch, p);
        if (a < bestAbstand) {
            best = m;
            bestAbstand = a;
        }
    }
    return best;
}

/** The scale that turns the cursor's physical position into logical pixels. */
export function cursorSkala(monitore: readonly Monitor[]): number {
    const m = monitore.find((x) => x.position.x === 0 && x.position.y === 0) ?? monitore[0];
    return m && m.scaleFactor > 0 ? m.scaleFactor : 1;
}

/** Clamps into min .. max; when the range is empty, max wins (the feet stay on the monitor). */
export function klemmen(wert: number, min: number, max: number): number {
    return Math.min(max, Math.max(min, wert));
}

export function inGrenzen(p: Punkt, g: MonitorGrenzen): Punkt {
    return { x: klemmen(p.x, g.minX, g.maxX), y: klemmen(p.y, g.minY, g.maxY) };
}

/**
 * One step of the direction pad or the keyboard: the window's new top left corner. `fuss` is the feet's
 * logical position and `kopfHoehe` the figure's height above them (logical). At a monitor's edge the window
 * jumps onto the neighbour in the direction of the move, when there is one.
 */
export function schrittZiel(
    position: Punkt,
    grenzen: readonly MonitorGrenzen[],
    fuss: Punkt,
    kopfHoehe: number,
    richtung: Punkt,
    schritt: number,
): Punkt {
    const hier = monitorAm(grenzen, fuss);
    const roh = { x: position.x + richtung.x * schritt, y: position.y + richtung.y * schritt };
    if (!hier) return { x: Math.round(roh.x), y: Math.round(roh.y) };
    const ziel = inGrenzen(roh, hier);
    if (ziel.x !== roh.x || ziel.y !== roh.y) {
        const breite = hier.logisch.x2 - hier.logisch.x1;
        const hoehe = hier.logisch.y2 - hier.logisch.y1;
        // NB: upwards the search starts at the head: at the top of a monitor the window's own height keeps
        // the feet more than half a monitor below its edge, so a search from the feet never finds the
        // monitor above.
        const vonY = richtung.y < 0 ? fuss.y - kopfHoehe : fuss.y;
        const probe = {
            x: fuss.x + richtung.x * (breite / 2 + NACHBAR_ABSTAND),
            y: vonY + richtung.y * (hoehe / 2 + NACHBAR_ABSTAND),
        };
        const dort = monitorAm(grenzen, probe);
        if (dort && dort !== hier) {
            const neu = inGrenzen(ziel, dort);
            if (richtung.x > 0) neu.x = dort.minX;
            else if (richtung.x < 0) neu.x = dort.maxX;
            if (richtung.y > 0) neu.y = dort.minY;
            else if (richtung.y < 0) neu.y = dort.maxY;
            return { x: Math.round(neu.x), y: Math.round(neu.y) };
        }
    }
    return { x: Math.round(ziel.x), y: Math.round(ziel.y) };
}

/** The figure's height above its feet in logical pixels. */
export function kopfHoehe(figur: Figur): number {
    return FIGUR_HOEHE * figur.zoom;
}

export interface ZiehSchritt {
    /** The window's new top left corner, rounded. */
    x: number;
    y: number;
    /** How far the figure is lifted inside the window (logical pixels). */
    liftY: number;
    amRand: boolean;
}

/**
 * One animation frame of dragging the figure: the cursor (logical) minus the offset kept at the press
 * (logical, measured in the cursor's monitor at the press) gives the window's corner on the monitor under
 * the cursor. Above the top the figure is lifted inside the window, unless a monitor lies directly above.
 */
export function ziehSchritt(grenzen: readonly MonitorGrenzen[], cursor: Punkt, versatz: Punkt, zoom: number): ZiehSchritt | null {
    const g = monitorAm(grenzen, cursor);
    if (!g) return null;
    const s = g.skala;
    const x = klemmen(cursor.x * s - versatz.x * s, g.minX, g.maxX);
    let y = Math.min(cursor.y * s - versatz.y * s, g.maxY);
    let lift = 0;
    if (y < g.minY) {
        const gewuenscht = g.minY - y;
        y = g.minY;
        const darueber = grenzen.some(
            (o) =>
                o !== g &&
                cursor.x >= o.logisch.x1 &&
                cursor.x < o.logisch.x2 &&
                o.logisch.y2 <= g.logisch.y1 + 1 &&
                o.logisch.y2 >= g.logisch.y1 - 1,
        );
        if (!darueber) lift = Math.min(g.liftMax, gewuenscht);
    }
    const oben = g.liftMax > 0 ? Math.abs(lift - g.liftMax) <= 4 : Math.abs(y - g.minY) <= 3;
    const amRand = Math.abs(x - g.minX) <= 3 || Math.abs(x - g.maxX) <= 3 || Math.abs(y - g.maxY) <= 3 || oben;
    return { x: Math.round(x), y: Math.round(y), liftY: lift / (s * zoom), amRand };
}
