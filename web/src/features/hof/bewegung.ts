// How the figures move on the farm, as numbers: Ziru on foot and in flight, the apprentice, the camera's
// field of view and the picture sharpness. The engine draws what these give.
import { einziehen, FLUG_RADIUS, DECKE, GEH_RADIUS, gehHoehe, glatt, sperren, SPERR_HOEHE } from "./welt";

export const naeher = (ist: number, ziel: number, rate: number, dt: number) => ist + (ziel - ist) * Math.min(1, rate * dt);
export const klemme = (v: number, a: number, b: number) => Math.min(b, Math.max(a, v));

/** The shortest signed turn from a to b. */
export function winkelDiff(a: number, b: number): number {
    let d = (b - a) % (Math.PI * 2);
    if (d > Math.PI) d -= Math.PI * 2;
    if (d < -Math.PI) d += Math.PI * 2;
    return d;
}

export interface Tasten {
    vor: boolean;
    zurueck: boolean;
    links: boolean;
    rechts: boolean;
    umschalt: boolean;
    hoch: boolean;
    runter: boolean;
    q: boolean;
    e: boolean;
}

export const keineTasten = (): Tasten => ({ vor: false, zurueck: false, links: false, rechts: false, umschalt: false, hoch: false, runter: false, q: false, e: false });

/** The direction of the held movement keys relative to the camera's yaw, or null. */
export function tastenRichtung(t: Tasten, gier: number): { x: number; z: number } | null {
    const v = (t.vor ? 1 : 0) - (t.zurueck ? 1 : 0);
    const r = (t.rechts ? 1 : 0) - (t.links ? 1 : 0);
    if (v === 0 && r === 0) return null;
    const x = v * -Math.sin(gier) + r * Math.cos(gier);
    const z = v * -Math.cos(gier) + r * -Math.sin(gier);
    const l = Math.hypot(x, z);
    return { x: x / l, z: z / l };
}

export type Ruhehaltung = "steht" | "sitzt" | "liegt";

/** Ziru's body: place, heading, speed, flight and her posture. */
export interface Koerper {
    x: number;
    y: number;
    z: number;
    winkel: number;
    tempo: number;
    fliegt: boolean;
    flughoehe: number;
    vy: number;
    rollen: number;
    neigung: number;
    /** Seconds since the last take-off. */
    seitStart: number;
    ruhehaltung: Ruhehaltung;
    leerlauf: number;
}

export const neuerKoerper = (x = 0, z = 0, winkel = 0): Koerper => ({
    x, y: gehHoehe(x, z), z, winkel, tempo: 0, fliegt: false, flughoehe: 0, vy: 0, rollen: 0, neigung: 0, seitStart: 99, ruhehaltung: "steht", leerlauf: 0,
});

export interface ZiruEingabe {
    tasten: Tasten;
    /** Control allowed and Ziru is the played figure. */
    gesteuert: boolean;
    gier: number;
    ziel: { x: number; z: number } | null;
    /** Waiting for the apprentice at this place (x, z), or null. */
    warteplatz: { x: number; z: number } | null;
    ruhig: boolean;
    zeit: number;
    /** Mode "frei" without a hide-and-seek round: the idle posture applies. */
    ruheErlaubt: boolean;
}

/** Take-off: Space on the ground flies with the target 7 above; F on sets max(current + 6, ground + 6). */
export function abheben(k: Koerper, plus = 7): void {
    const g = gehHoehe(k.x, k.z);
    k.fliegt = true;
    k.flughoehe = plus === 7 ? k.y + 7 : Math.max(k.y + 6, g + 6);
    k.seitStart = 0;
    k.ruhehaltung = "steht";
}

/** One step of Ziru's movement; returns whether the walk target was reached. */
export function ziruSchritt(k: Koerper, e: ZiruEingabe, dt: number): { angekommen: boolean } {
    const { tasten: t } = e;
    let richtung = e.gesteuert ? tastenRichtung(t, e.gier) : null;
    let zielAbstand = Infinity;
    let angekommen = false;
    if (!richtung && e.ziel) {
        const dx = e.ziel.x - k.x;
        const dz = e.ziel.z - k.z;
        zielAbstand = Math.hypot(dx, dz);
        if (zielAbstand <= 0.3) angekommen = true;
        else richtung = { x: dx / zielAbstand, z: dz / zielAbstand };
    }
    if (!richtung && !e.gesteuert && e.warteplatz) {
        const dx = e.warteplatz.x - k.x;
        const dz = e.warteplatz.z - k.z;
        const d = Math.hypot(dx, dz);
        if (d > 0.7) {
            richtung = { x: dx / d, z: dz / d };
            zielAbstand = d;
        }
    }
    const mitTasten = e.gesteuert && tastenRichtung(t, e.gier) !== null;
    let soll = 0;
    if (richtung) {
        if (k.fliegt) soll = t.umschalt && mitTasten ? 24 : 11;
        else if (mitTasten) soll = t.umschalt ? 13 : 7;
        else soll = zielAbstand > 14 ? (t.umschalt ? 13 : 7) : 3.6;
        if (!mitTasten) soll = Math.min(soll, Math.max(1.5, 1.8 * zielAbstand));
    }
    k.tempo = naeher(k.tempo, soll, k.tempo < soll ? 4.5 : 6, dt);
    // Heading and roll.
    const vorher = k.winkel;
    if (richtung) {
        const d = winkelDiff(k.winkel, Math.atan2(richtung.x, richtung.z));
        const max = (k.fliegt ? 5 : 7) * dt;
        k.winkel += klemme(d, -max, max);
    }
    const drehRate = dt > 0 ? winkelDiff(vorher, k.winkel) / dt : 0;
    k.rollen = naeher(k.rollen, k.tempo > 0.05 ? klemme(-0.2 * drehRate, -1, 1) * (k.fliegt ? 0.35 : 0.1) : 0, 6, dt);
    // Position with blocking and the radius.
    const g0 = gehHoehe(k.x, k.z);
    let nx = k.x + Math.sin(k.winkel) * k.tempo * dt;
    let nz = k.z + Math.cos(k.winkel) * k.tempo * dt;
    const amBoden = !k.fliegt && k.y - g0 < SPERR_HOEHE;
    if (amBoden) ({ x: nx, z: nz } = sperren(k.x, k.z, nx, nz));
    ({ x: nx, z: nz } = einziehen(nx, nz, k.fliegt ? FLUG_RADIUS : GEH_RADIUS));
    k.x = nx;
    k.z = nz;
    const g = gehHoehe(k.x, k.z);
    // Flight height.
    k.seitStart += dt;
    if (k.fliegt) {
        if (e.gesteuert) {
            const rate = (t.umschalt ? 20 : 11) * dt;
            if (t.hoch) k.flughoehe += rate;
            if (t.runter) k.flughoehe -= rate;
        } else if (e.warteplatz) k.flughoehe = naeher(k.flughoehe, gehHoehe(e.warteplatz.x, e.warteplatz.z) + 2, 1.5, dt);
        k.flughoehe = klemme(k.flughoehe, g + 0.4, DECKE);
        if (e.gesteuert && t.runter && !t.hoch && k.flughoehe <= g + 1.2) k.fliegt = false;
    }
    // Height.
    if (k.fliegt || k.y - g > 0.3) {
        const bob = k.fliegt && !e.ruhig ? 0.3 * Math.sin(2.2 * e.zeit) : 0;
        const ziel = k.fliegt ? Math.max(k.flughoehe + bob, g + 1.2) : g;
        const grenze = k.seitStart < 3.4 ? 1.6 + 8 * glatt(0.9, 3.2, k.seitStart) : t.umschalt ? 24 : 15;
        k.vy = klemme(3.2 * (ziel - k.y), k.fliegt ? -20 : -9, grenze);
        k.y += k.vy * dt;
        k.y = Math.max(k.y, k.fliegt ? g + 0.05 : g);
    } else {
        k.vy = 0;
        k.y = naeher(k.y, g, 16, dt);
    }
    // Pitch.
    const soll2 = k.fliegt
        ? 0.2 * Math.min(1, k.tempo / 11) - klemme(0.03 * k.vy, -0.35, 0.35)
        : -klemme(Math.atan((gehHoehe(k.x + Math.sin(k.winkel) * 1.3, k.z + Math.cos(k.winkel) * 1.3) - gehHoehe(k.x - Math.sin(k.winkel) * 1.3, k.z - Math.cos(k.winkel) * 1.3)) / 2.6), -0.5, 0.5) * Math.min(1, 0.4 + k.tempo / 3);
    k.neigung = naeher(k.neigung, soll2, 6, dt);
    // Posture.
    const still = !mitTasten && !e.ziel && !k.fliegt;
    if (k.tempo > 0.15 || k.fliegt || k.y - g > 0.3) {
        k.ruhehaltung = "steht";
        k.leerlauf = 0;
    } else if (e.ruheErlaubt && still) {
        k.leerlauf += dt;
        if (k.leerlauf >= 75) k.ruhehaltung = "liegt";
        else if (k.leerlauf >= 25 && k.ruhehaltung === "steht") k.ruhehaltung = "sitzt";
    } else k.leerlauf = 0;
    return { angekommen };
}

/** The camera's field of view: 50 + 16 × min(1, speed / 24), 50 when calm. */
export const sichtfeldZiel = (tempo: number, ruhig: boolean) => (ruhig ? 50 : 50 + 16 * Math.min(1, tempo / 24));

/** Breathing scale, none when calm. */
export const atmung = (zeit: number, ruhig: boolean) => (ruhig ? 1 : 1 + 0.012 * Math.sin(1.8 * zeit));

/** The gait for a speed. */
export const gangart = (tempo: number) => (tempo < 2.7 ? "schritt" : tempo < 6.2 ? "trab" : "galopp");

// ---- the apprentice -------------------------------------------------------------------------------------

export interface Robo {
    x: number;
    y: number;
    z: number;
    winkel: number;
    tempo: number;
    fliegt: boolean;
    flughoehe: number;
    /** The gesture running ("Boom_Dance", "Agree_Gesture") and its seconds left. */
    geste: string | null;
    gesteRest: number;
}

export const neuerRobo = (x: number, z: number, winkel: number): Robo => ({ x, y: gehHoehe(x, z), z, winkel, tempo: 0, fliegt: false, flughoehe: 0, geste: null, gesteRest: 0 });

export function roboSchritt(r: Robo, t: Tasten, gesteuert: boolean, gier: number, ziel: { x: number; z: number } | null, dt: number): { angekommen: boolean } {
    if (r.geste) {
        r.gesteRest -= dt;
        if (r.gesteRest <= 0) r.geste = null;
    }
    let richtung = gesteuert && !r.geste ? tastenRichtung(t, gier) : null;
    const mitTasten = richtung !== null;
    let d = Infinity;
    let angekommen = false;
    if (!richtung && ziel && !r.geste) {
        const dx = ziel.x - r.x;
        const dz = ziel.z - r.z;
        d = Math.hypot(dx, dz);
        if (d <= 0.35) angekommen = true;
        else richtung = { x: dx / d, z: dz / d };
    }
    let soll = 0;
    if (richtung) {
        soll = r.fliegt ? (t.umschalt ? 22 : 9.5) : t.umschalt || (!mitTasten && d > 14) ? 6.2 : 3.4;
        if (!mitTasten) soll = Math.min(soll, Math.max(1.2, 1.8 * d));
    }
    r.tempo = naeher(r.tempo, soll, r.tempo < soll ? 5 : 7, dt);
    if (richtung) r.winkel += winkelDiff(r.winkel, Math.atan2(richtung.x, richtung.z)) * Math.min(1, 9 * dt);
    const g0 = gehHoehe(r.x, r.z);
    let nx = r.x + Math.sin(r.winkel) * r.tempo * dt;
    let nz = r.z + Math.cos(r.winkel) * r.tempo * dt;
    if (!(r.fliegt && r.y - g0 > SPERR_HOEHE)) ({ x: nx, z: nz } = sperren(r.x, r.z, nx, nz));
    ({ x: nx, z: nz } = einziehen(nx, nz, r.fliegt ? FLUG_RADIUS : GEH_RADIUS));
    r.x = nx;
    r.z = nz;
    const g = gehHoehe(r.x, r.z);
    if (r.fliegt) {
        if (gesteuert) {
            const rate = (t.umschalt ? 20 : 11) * dt;
            if (t.hoch) r.flughoehe += rate;
            if (t.runter) r.flughoehe -= rate;
        }
        r.flughoehe = klemme(r.flughoehe, g + 0.5, DECKE);
        if (gesteuert && t.runter && r.flughoehe <= g + 1.3) r.fliegt = false;
        r.y = naeher(r.y, r.flughoehe, 4.5, dt);
    } else if (r.y - g > 0.5) r.y = g;
    else r.y = naeher(r.y, g, 14, dt);
    return { angekommen };
}

/** The apprentice's clip and its speed. */
export function roboClip(r: Robo): { clip: string; tempo: number } {
    if (r.geste) return { clip: r.geste, tempo: 1 };
    if (r.fliegt) return { clip: "Alert", tempo: 0.5 };
    const v = r.tempo;
    if (v > 4.6) return { clip: "RunFast", tempo: 0.8 + v / 20 };
    if (v > 3.9) return { clip: "Running", tempo: 0.55 + v / 8 };
    if (v > 0.6) return { clip: "Walking", tempo: 0.35 + v / 3.6 };
    return { clip: "Alert", tempo: 1 };
}

// ---- picture sharpness -----------------------------------------------------------------------------------

export class Schaerfe {
    stufe = 0;
    mittel = 16;
    private bilder = 0;
    private seit = 0;

    constructor(private readonly melde: (text: string) => void) {}

    /** The pixel ratio for the level. */
    static verhaeltnis(stufe: number, geraet: number): number {
        return [Math.min(geraet, 2), Math.min(geraet, 1.35), 1, 0.75][stufe] ?? 0.75;
    }

    /** One frame that took `ms`; true when the level stepped down. */
    bild(ms: number): boolean {
        this.mittel += (Math.min(250, ms) - this.mittel) * 0.08;
        this.bilder++;
        this.seit += Math.min(250, ms) / 1000;
        if (this.bilder >= 90 && this.seit >= 4 && this.stufe < 3 && this.mittel > 26) {
            this.stufe++;
            this.melde(`Ziru-Hof: Bildschärfe Stufe ${this.stufe} (Bilder brauchten ${Math.round(this.mittel)} ms)`);
            this.neu();
            return true;
        }
        return false;
    }

    /** The measurement starts again (after the page was hidden). */
    neu(): void {
        this.mittel = 16;
        this.bilder = 0;
        this.seit = 0;
    }
}
