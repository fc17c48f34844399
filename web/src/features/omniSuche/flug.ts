// Ziru's search face, the pure part: which looking frame faces the pointer, the side with its delayed flip,
// the flight curve to a hit, where Ziru's seat and the field sit and which element a hit points at.

export interface Punkt {
    x: number;
    y: number;
}

export interface Rechteck {
    left: number;
    top: number;
    width: number;
    height: number;
}

const klemme = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export const SEITE_SCHWELLE = 14;
export const SEITE_FLIP_MS = 170;
export const BLICK_BREITE = 380;
export const BLICK_HOEHE = 240;
/** The height point of the sprite: this share of its height down from its top. */
export const HOEHEN_PUNKT = 0.32;

/** The looking frame "a-b" for the pointer's offset from the sprite's centre and from its height point. */
export function blickBild(dx: number, punktY: number, zeigerY: number): string {
    const a = Math.round(4 * Math.min(1, Math.abs(dx) / BLICK_BREITE));
    const b = Math.round(-klemme((punktY - zeigerY) / BLICK_HOEHE, -1, 1)) + 1;
    return `${a}-${b}`;
}

/** The side Ziru faces: a pointer beyond the threshold on the other side flips it once it stayed there long
 * enough. */
export class SeitenWahl {
    links = false;
    private seit: number | null = null;

    schritt(dx: number, jetzt: number): boolean {
        const will = dx < -SEITE_SCHWELLE ? true : dx > SEITE_SCHWELLE ? false : this.links;
        if (will === this.links) this.seit = null;
        else if (this.seit === null) this.seit = jetzt;
        else if (jetzt - this.seit >= SEITE_FLIP_MS) {
            this.links = will;
            this.seit = null;
        }
        return this.links;
    }
}

export const ABHEBEN_PX = 70;
export const BOB_PX = 5;
export const BOB_PERIODE_MS = 1600;
export const UEBER_ZIEL_PX = 38;
export const NEIGUNG_MAX = 16;
export const FLUGBILD_MS = 42;

export interface Flug {
    von: Punkt;
    steuer: Punkt;
    nach: Punkt;
    dauer: number;
}

/** The hover point after take-off, bobbing around 70 px above the seat. */
export function schweben(sitz: Punkt, zeitMs: number): Punkt {
    return { x: sitz.x, y: sitz.y - ABHEBEN_PX + BOB_PX * Math.sin((2 * Math.PI * zeitMs) / BOB_PERIODE_MS) };
}

/** A flight to a point: a quadratic curve bowing sideways and upwards; longer ways take longer. With `ueber`
 * Ziru stops 38 px above the target. */
export function flugZu(von: Punkt, ziel: Punkt, ueber = true): Flug {
    const nach = { x: ziel.x, y: ziel.y - (ueber ? UEBER_ZIEL_PX : 0) };
    const dx = nach.x - von.x;
    const dy = nach.y - von.y;
    const weite = Math.hypot(dx, dy);
    const steuer = { x: (von.x + nach.x) / 2 + 0.12 * dy, y: (von.y + nach.y) / 2 - (50 + 0.2 * weite) };
    return { von, steuer, nach, dauer: klemme(420 + 0.85 * weite, 650, 1700) };
}

export const sanft = (t: number): number => (t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2);

/** Where the flight is after `ms`, the way it heads (left or not) and its tilt in degrees. */
export function flugStand(f: Flug, ms: number): { p: Punkt; links: boolean; neigung: number; fertig: boolean } {
    const t = sanft(klemme(f.dauer > 0 ? ms / f.dauer : 1, 0, 1));
    const u = 1 - t;
    const p = {
        x: u * u * f.von.x + 2 * u * t * f.steuer.x + t * t * f.nach.x,
        y: u * u * f.von.y + 2 * u * t * f.steuer.y + t * t * f.nach.y,
    };
    // The curve's direction at t.
    const tx = 2 * u * (f.steuer.x - f.von.x) + 2 * t * (f.nach.x - f.steuer.x);
    const ty = 2 * u * (f.steuer.y - f.von.y) + 2 * t * (f.nach.y - f.steuer.y);
    const links = tx < 0;
    const winkel = (Math.atan2(ty, Math.abs(tx) || 1e-9) * 180) / Math.PI;
    const neigung = klemme(links ? -winkel : winkel, -NEIGUNG_MAX, NEIGUNG_MAX);
    return { p, links, neigung, fertig: ms >= f.dauer };
}

export const RAND_PX = 8;

/** The field's box: over the control row as wide as it (330–560 px), else under the figure (330–480 px); always
 * 8 px inside the window. */
export function feldLage(reihe: Rechteck | null, figur: Rechteck, fensterBreite: number, fensterHoehe: number, feldHoehe = 44): Rechteck {
    const breite = Math.min(reihe ? klemme(reihe.width, 330, 560) : klemme(figur.width, 330, 480), fensterBreite - 2 * RAND_PX);
    const mitte = reihe ? reihe.left + reihe.width / 2 : figur.left + figur.width / 2;
    const top = reihe ? reihe.top - feldHoehe - RAND_PX : figur.top + figur.height + RAND_PX;
    return {
        left: klemme(mitte - breite / 2, RAND_PX, fensterBreite - RAND_PX - breite),
        top: klemme(top, RAND_PX, fensterHoehe - RAND_PX - feldHoehe),
        width: breite,
        height: feldHoehe,
    };
}

/** Whether two boxes overlap (touching edges do not). */
export const ueberlappen = (a: Rechteck, b: Rechteck): boolean =>
    a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;

/** Ziru's seat, a square box of `groesse` beside the main figure: right of it on its foot line, else left of it,
 * else standing on top of whatever covers the foot line beside the figure, as long as that is still beside it;
 * always 8 px inside the window and clear of the `frei` boxes (the chat bubble and the controls) when any place
 * is, and of the `lieberFrei` boxes (the navigation's points) too when a place is clear of both. `links` says the
 * seat lies left of the figure. */
export function sitzWahl(
    figur: Rechteck,
    frei: readonly Rechteck[],
    fensterBreite: number,
    fensterHoehe: number,
    groesse: number,
    lieberFrei: readonly Rechteck[] = [],
): { box: Rechteck; links: boolean } {
    const rechtsX = figur.left + figur.width - groesse * 0.25;
    const linksX = figur.left - groesse * 0.75;
    const box = (left: number, fussY: number): Rechteck => ({ left, top: fussY - groesse, width: groesse, height: groesse });
    const fussLinien = [figur.top + figur.height];
    for (const f of frei) {
        // On top of a box that reaches the foot line, while Ziru's feet stay below the figure's head.
        const y = f.top - 2;
        if (y < figur.top + figur.height && y - groesse * 0.5 >= figur.top) fussLinien.push(y);
    }
    fussLinien.sort((a, b) => b - a);
    const drin = (b: Rechteck) =>
        b.left >= RAND_PX && b.top >= RAND_PX && b.left + b.width <= fensterBreite - RAND_PX && b.top + b.height <= fensterHoehe - RAND_PX;
    const flaeche = (b: Rechteck, f: Rechteck) =>
        Math.max(0, Math.min(b.left + b.width, f.left + f.width) - Math.max(b.left, f.left)) *
        Math.max(0, Math.min(b.top + b.height, f.top + f.height) - Math.max(b.top, f.top));
    // Places clear of the chat and the controls, in order; the first that is clear of the navigation too wins,
    // else the one the navigation covers least.
    let beste: { box: Rechteck; links: boolean; verdeckt: number } | null = null;
    for (const y of fussLinien) {
        for (const [x, links] of [
            [rechtsX, false],
            [linksX, true],
        ] as const) {
            const b = box(x, y);
            if (!drin(b) || frei.some((f) => ueberlappen(b, f))) continue;
            const verdeckt = lieberFrei.reduce((summe, f) => summe + flaeche(b, f), 0);
            if (verdeckt === 0) return { box: b, links };
            if (!beste || verdeckt < beste.verdeckt) beste = { box: b, links, verdeckt };
        }
    }
    if (beste) return { box: beste.box, links: beste.links };
    return { box: box(rechtsX, figur.top + figur.height), links: false };
}

export const VORFAHREN_MAX = 10;

/** The element a hit points at: the node's own when visible, else its nearest visible ancestor within ten
 * levels; null when none is. */
export function sichtbaresZiel<E>(nodeId: string, eltern: (id: string) => string | null, sichtbar: (id: string) => E | null): E | null {
    let id: string | null = nodeId;
    for (let stufe = 0; id !== null && stufe <= VORFAHREN_MAX; stufe++) {
        const e = sichtbar(id);
        if (e) return e;
        id = eltern(id);
    }
    return null;
}

export const MAX_FUNKEN = 90;
export const FUNKEN_MS = 1500;

/** The head line over the hits: before the sparks the count and what Enter does, after them the position. */
export function kopfZeile(n: number, aktiv: number, gezuendet: boolean): { kopf: string; klein: string } {
    return {
        kopf: gezuendet ? `Treffer ${aktiv + 1} von ${n}` : `${n} Treffer · Enter lässt die Funken fliegen`,
        klein: `↑ ↓ nächster · Enter ${gezuendet ? "öffnet" : "zündet"} · Esc heim`,
    };
}
