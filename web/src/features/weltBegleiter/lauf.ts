// The world companion's motion, one animation frame at a time: smoothed pointer velocity in 60 Hz units, side
// and flight directions, where it walks, flies, sits or is carried, its state, catching, gestures, facing,
// rotation and the counters it adds to the statistics. Plain data and an injected clock; no DOM.
import { Gesten, type Punkt } from "./gesten";

export type { Punkt };

export type WeltZustand = "steht" | "geht" | "fliegt" | "tanzt" | "sitzt" | "schlaeft" | "getragen";

export interface LaufOptionen {
    groesse: number;
    abstand: number;
    /** Pointer speed (px per 60 Hz frame) from which a move towards the figure counts as a catch attempt. */
    fangSchwelle: number;
    /** Without a chat handler there is no catching and no menu. */
    mitChat: boolean;
    /** Figures with flight views are not rotated while flying. */
    flugAnsichten: boolean;
    /** Where the figure starts; it first flies from there to the pointer. */
    start?: Punkt | null;
}

/** The pointer aim as the motion needs it. */
export interface AhnungFuerLauf {
    aktualisieren(p: Punkt, v: Punkt, jetzt: number): void;
    /** Distance from a point to the predicted target, or null without one. */
    abstandZu(p: Punkt): number | null;
    leeren(): void;
}

export interface LaufStatistik {
    pixel: number;
    faenge: number;
    pirouetten: number;
    flug: number;
}

export const FRAME_MS = 1000 / 60;
export const SITZEN_NACH_MS = 20_000;
export const SCHLAFEN_NACH_MS = 90_000;
export const STILL_PX = 6;
export const GEFANGEN_LOOK_MS = 1500;
export const FLUG_TEMPO = 22;
export const SITZ_WEG_FAKTOR = 1.6;
export const SITZ_NAH_PX = 90;
const GEHT_NACH_MS = 250;
const FANG_MIN = 8;
const FANG_MAX = 230;
const FANG_TEMPO_MAX = 90;
const FANG_WINKEL = 0.95;
const ZURUECK_NAH = 70;

const laenge = (p: Punkt) => Math.hypot(p.x, p.y);
const norm = (p: Punkt, sonst: Punkt): Punkt => {
    const l = laenge(p);
    return l > 1e-9 ? { x: p.x / l, y: p.y / l } : sonst;
};
const clamp = (v: number, a: number, b: number) => Math.min(b, Math.max(a, v));
/** A per-60-Hz-frame approach rate for a frame of `f` 60 Hz frames. */
const rate = (r: number, f: number) => 1 - Math.pow(1 - r, f);
const hin = (a: Punkt, b: Punkt, t: number): Punkt => ({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t });

/** The frame factor: 60 Hz frames per frame of `ms` milliseconds. */
export function frameFaktor(ms: number): number {
    return clamp(FRAME_MS / Math.max(2, ms), 0.5, 4);
}

export interface LaufBild {
    zustand: WeltZustand;
    /** Foot point (bottom centre) or null before the first pointer position. */
    pos: Punkt | null;
    links: boolean;
    /** Rotation in degrees. */
    winkel: number;
    /** Vertical walking: −1 up, 0, 1 down. */
    hv: number;
    rennt: boolean;
    /** Smoothed pointer speed in px per 60 Hz frame. */
    tempo: number;
    /** Dance direction (−1, 0, 1). */
    dreh: number;
    flug: Punkt;
}

export class WeltLauf {
    o: LaufOptionen;
    zeiger: Punkt | null = null;
    private zeigerVorher: Punkt | null = null;
    /** Smoothed pointer velocity, px per frame as measured. */
    private v: Punkt = { x: 0, y: 0 };
    v60: Punkt = { x: 0, y: 0 };
    tempo = 0;
    seite: Punkt = { x: 0, y: -1 };
    flugRichtung: Punkt = { x: 1, y: 0 };
    pos: Punkt | null = null;
    links = false;
    hv = 0;
    rennt = false;
    zustand: WeltZustand = "steht";
    private letzteBewegung = -Infinity;
    private stillSeit: number;
    private stillAnker: Punkt | null = null;
    private seitenMass = 0;
    private zugVersatz: Punkt | null = null;
    sitzPlatz: Punkt | null = null;
    private sitzWeg = false;
    letzterAbwurf = -Infinity;
    getragenBis = -Infinity;
    zurueck: boolean;
    menueOffen = false;
    private menueOrt: Punkt | null = null;
    private fangZaehler = 0;
    private letzteZeit: number | null = null;
    readonly gesten = new Gesten();
    private stat: LaufStatistik = { pixel: 0, faenge: 0, pirouetten: 0, flug: 0 };
    private tanzteVorher = false;

    constructor(o: LaufOptionen, jetzt: number, private ahnung: AhnungFuerLauf | null = null) {
        this.o = o;
        this.stillSeit = jetzt;
        this.zurueck = !!o.start;
        if (o.start) this.pos = { ...o.start };
    }

    /** A new pointer position from an event. */
    zeigen(p: Punkt, jetzt: number): void {
        this.zeiger = { ...p };
        if (!this.stillAnker || Math.hypot(p.x - this.stillAnker.x, p.y - this.stillAnker.y) > STILL_PX) {
            this.stillAnker = { ...p };
            this.stillSeit = jetzt;
        }
    }

    get getragen(): boolean {
        return this.zugVersatz !== null;
    }

    get sitzt(): boolean {
        return this.sitzPlatz !== null;
    }

    /** The figure's middle: half its size above the foot point. */
    mitte(): Punkt | null {
        return this.pos ? { x: this.pos.x, y: this.pos.y - this.o.groesse / 2 } : null;
    }

    /** Catches the figure; false when it cannot be caught now. */
    fangen(jetzt: number): boolean {
        if (this.menueOffen || !this.o.mitChat || !this.pos) return false;
        this.sitzPlatz = null;
        this.menueOrt = { ...this.pos };
        this.menueOffen = true;
        this.ahnung?.leeren();
        this.stat.faenge += 1;
        this.getragenBis = jetzt + GEFANGEN_LOOK_MS;
        this.fangZaehler = 0;
        this.gesten.zuruecksetzen(true);
        return true;
    }

    menueSchliessen(): void {
        this.menueOffen = false;
        this.menueOrt = null;
    }

    /** Starts carrying: the figure keeps its offset to the pointer. */
    tragen(p: Punkt): void {
        if (!this.pos) return;
        this.zugVersatz = { x: this.pos.x - p.x, y: this.pos.y - p.y };
        this.sitzPlatz = null;
    }

    /** Sets the carried figure down where it is: its sit spot, at least one size below the top. */
    absetzen(jetzt: number): void {
        if (!this.zugVersatz || !this.pos) return;
        this.zugVersatz = null;
        this.pos = { x: this.pos.x, y: Math.max(this.pos.y, this.o.groesse) };
        this.hinsetzen();
        this.menueSchliessen();
        this.letzterAbwurf = jetzt;
    }

    /** The current spot becomes the sit spot. */
    hinsetzen(): void {
        if (!this.pos) return;
        this.sitzPlatz = { ...this.pos };
        this.sitzWeg = false;
        this.menueSchliessen();
    }

    aufstehen(): void {
        this.sitzPlatz = null;
    }

    /** Takes the counters when enough has come together (pixels and seconds rounded); null otherwise. */
    statistikNehmen(): LaufStatistik | null {
        const s = this.stat;
        if (s.pixel < 1 && s.faenge < 1 && s.pirouetten < 1 && s.flug < 0.5) return null;
        this.stat = { pixel: 0, faenge: 0, pirouetten: 0, flug: 0 };
        return { pixel: Math.round(s.pixel), faenge: s.faenge, pirouetten: s.pirouetten, flug: Math.round(s.flug) };
    }

    /** One animation frame at time `jetzt` (ms). */
    schritt(jetzt: number): LaufBild {
        const dtMs = this.letzteZeit === null ? FRAME_MS : Math.max(0, jetzt - this.letzteZeit);
        this.letzteZeit = jetzt;
        const p = this.zeiger;
        if (!p) return this.bild();
        const k = frameFaktor(dtMs);
        const f = clamp(dtMs / FRAME_MS, 0, 4);
        const alterWinkel = Math.atan2(this.seite.x, -this.seite.y);

        // 1. velocity
        const m = this.zeigerVorher ? { x: p.x - this.zeigerVorher.x, y: p.y - this.zeigerVorher.y } : { x: 0, y: 0 };
        this.zeigerVorher = { ...p };
        this.v = { x: this.v.x + (m.x - this.v.x) * 0.3, y: this.v.y + (m.y - this.v.y) * 0.3 };
        const bewegt = laenge(this.v) > 0.8;
        if (bewegt) this.letzteBewegung = jetzt;
        this.v60 = { x: k * this.v.x, y: k * this.v.y };
        this.tempo = k * laenge(this.v);
        const tempo = this.tempo;

        const tanztJetzt = this.gesten.tanzt(jetzt);
        const frei = !this.menueOffen && !this.getragen && !this.sitzt && !this.zurueck && !tanztJetzt;

        // 2. pointer aim
        if (frei) this.ahnung?.aktualisieren(p, this.v60, jetzt);

        // 3. catching
        const mitte = this.mitte();
        if (frei && this.o.mitChat && mitte) {
            const d = { x: mitte.x - p.x, y: mitte.y - p.y };
            const D = laenge(d);
            const zielD = this.ahnung?.abstandZu(p) ?? null;
            const winkel = tempo > 0 ? Math.acos(clamp((this.v60.x * d.x + this.v60.y * d.y) / (tempo * Math.max(D, 1e-9)), -1, 1)) : Math.PI;
            const versuch =
                D > FANG_MIN && D < FANG_MAX && tempo >= this.o.fangSchwelle && tempo < FANG_TEMPO_MAX && (zielD === null || zielD <= D + 90) && winkel <= FANG_WINKEL;
            this.fangZaehler = versuch ? this.fangZaehler + 1 : 0;
            if (this.fangZaehler >= 2) this.fangen(jetzt);
        } else this.fangZaehler = 0;

        // 4. gestures
        if (frei && !this.menueOffen) this.gesten.probe(p, jetzt);
        else this.gesten.zuruecksetzen(false);
        if (this.menueOffen || this.getragen || this.sitzt) this.gesten.zuruecksetzen(true);

        // 5. flying and returning
        let fliegt = tempo > FLUG_TEMPO || this.gesten.fliegt(jetzt);
        const seitenZiel = { x: p.x + this.seite.x * this.o.abstand, y: p.y + this.seite.y * this.o.abstand };
        if (this.zurueck && this.pos) {
            const rest = { x: seitenZiel.x - this.pos.x, y: seitenZiel.y - this.pos.y };
            if (laenge(rest) <= ZURUECK_NAH) this.zurueck = false;
            else {
                fliegt = true;
                this.flugRichtung = norm(hin(this.flugRichtung, norm(rest, this.flugRichtung), rate(0.25, f)), this.flugRichtung);
            }
        }
        if (this.menueOffen || this.getragen || this.sitzt) fliegt = false;

        // 6. side and flight directions
        let seitenWunsch: Punkt = { x: 0, y: -1 };
        if (bewegt) {
            const u = norm(this.v, { x: 1, y: 0 });
            const a = { x: -u.y, y: u.x };
            const b = { x: u.y, y: -u.x };
            const bezug = { x: this.seite.x, y: this.seite.y - 0.32 };
            const da = Math.hypot(a.x - bezug.x, a.y - bezug.y);
            const db = Math.hypot(b.x - bezug.x, b.y - bezug.y);
            seitenWunsch = da <= db ? a : b;
        }
        this.seite = norm(hin(this.seite, seitenWunsch, rate(0.16, f)), this.seite);
        if (!this.zurueck && tempo > 1) this.flugRichtung = norm(hin(this.flugRichtung, norm(this.v, this.flugRichtung), rate(0.25, f)), this.flugRichtung);

        // 7. facing
        const neuerWinkel = Math.atan2(this.seite.x, -this.seite.y);
        let dreh = neuerWinkel - alterWinkel;
        if (dreh > Math.PI) dreh -= 2 * Math.PI;
        if (dreh < -Math.PI) dreh += 2 * Math.PI;
        if (fliegt) {
            if (this.flugRichtung.x < -0.15) this.links = true;
            else if (this.flugRichtung.x > 0.15) this.links = false;
        } else {
            this.seitenMass = this.seitenMass * Math.pow(0.9, f) + (this.o.abstand + 10) * dreh + (this.v60.x * this.seite.x + this.v60.y * this.seite.y);
            if (this.seitenMass > 6) this.links = false;
            else if (this.seitenMass < -6) this.links = true;
        }

        // 8. target position
        const alt = this.pos ? { ...this.pos } : null;
        if (this.getragen && this.zugVersatz) this.pos = { x: p.x + this.zugVersatz.x, y: p.y + this.zugVersatz.y };
        else if (this.menueOffen && this.menueOrt) this.pos = { ...this.menueOrt };
        else if (this.sitzPlatz) {
            this.pos = { ...this.sitzPlatz };
            const sm = { x: this.sitzPlatz.x, y: this.sitzPlatz.y - this.o.groesse / 2 };
            const weg = Math.hypot(p.x - sm.x, p.y - sm.y);
            if (weg > SITZ_WEG_FAKTOR * SITZ_NAH_PX) this.sitzWeg = true;
            else if (this.sitzWeg && weg < SITZ_NAH_PX) this.sitzPlatz = null;
        } else {
            const ziel =
                fliegt && !this.zurueck
                    ? {
                          x: p.x - this.flugRichtung.x * (this.o.abstand + 0.6 * this.o.groesse),
                          y: p.y - this.flugRichtung.y * (this.o.abstand + 0.6 * this.o.groesse),
                      }
                    : seitenZiel;
            const r = this.zurueck ? 0.14 : fliegt ? 0.35 : 0.6;
            this.pos = this.pos ? hin(this.pos, ziel, rate(r, f)) : ziel;
        }

        // 9. state
        const tanzt = this.gesten.tanzt(jetzt) && !fliegt;
        let z: WeltZustand;
        if (this.getragen) z = "getragen";
        else if (this.menueOffen) z = jetzt < this.getragenBis ? "getragen" : "steht";
        else if (this.sitzt) z = "sitzt";
        else if (tanzt) z = "tanzt";
        else if (fliegt) z = "fliegt";
        else if (jetzt - this.letzteBewegung <= GEHT_NACH_MS) z = "geht";
        else if (jetzt - this.stillSeit >= SCHLAFEN_NACH_MS) z = "schlaeft";
        else if (jetzt - this.stillSeit >= SITZEN_NACH_MS) z = "sitzt";
        else z = "steht";
        this.zustand = z;

        // 10. vertical walking
        if (z === "geht" && tempo >= 1.2) {
            const ax = Math.abs(this.v.x);
            const ay = Math.abs(this.v.y);
            const verh = ax > 1e-9 ? ay / ax : Infinity;
            const richtung = this.v.y < 0 ? -1 : 1;
            if (this.hv === 0) {
                if (verh > 1.8) this.hv = richtung;
            } else if (verh < 0.9) this.hv = 0;
            else if (richtung !== this.hv) this.hv = verh > 1.8 ? richtung : 0;
        } else if (z !== "geht") this.hv = 0;

        // running
        if (z === "geht") {
            if (tempo > 15) this.rennt = true;
            else if (tempo < 8) this.rennt = false;
        } else this.rennt = false;

        // 12. statistics
        if (alt && this.pos && (z === "geht" || z === "fliegt")) this.stat.pixel += Math.hypot(this.pos.x - alt.x, this.pos.y - alt.y);
        if (z === "fliegt") this.stat.flug += Math.min(0.2, dtMs / 1000);
        if (z === "tanzt" && !this.tanzteVorher) this.stat.pirouetten += 1;
        this.tanzteVorher = z === "tanzt";

        return this.bild();
    }

    /** Rotation in degrees: along the flight, by the side direction while walking, else upright. */
    private winkel(): number {
        const z = this.zustand;
        if (z === "fliegt") {
            if (this.o.flugAnsichten) return 0;
            const d = this.links ? { x: -this.flugRichtung.x, y: -this.flugRichtung.y } : this.flugRichtung;
            return (Math.atan2(d.y, d.x) * 180) / Math.PI;
        }
        if (z === "geht" && this.hv === 0) return (Math.atan2(this.seite.x, -this.seite.y) * 180) / Math.PI;
        return 0;
    }

    bild(): LaufBild {
        return {
            zustand: this.zustand,
            pos: this.pos ? { ...this.pos } : null,
            links: this.links,
            winkel: this.winkel(),
            hv: this.hv,
            rennt: this.rennt,
            tempo: this.tempo,
            dreh: this.gesten.stand.dreh,
            flug: { ...this.flugRichtung },
        };
    }
}
