// The plasma glow's model and drawing: the strength the companion's state asks for, sixteen lightning threads
// that light up, drift and bend to the pointer, and the strokes that draw them, the glows and the side links.
import { aufgehellt, figurFarbe, type Rgb } from "../../shared/figurFarben";

export interface Punkt {
    x: number;
    y: number;
}

/** The CSS rgba form: channels rounded, alpha clamped to 0..1 with three decimals. */
export function rgba([r, g, b]: Rgb, alpha: number): string {
    const a = Math.round(Math.min(1, Math.max(0, Number.isFinite(alpha) ? alpha : 0)) * 1000) / 1000;
    return `rgba(${Math.round(r)}, ${Math.round(g)}, ${Math.round(b)}, ${a})`;
}

/** The companion colour and its light colour (55 % towards white). */
export function plasmaFarben(figur: string): { farbe: Rgb; licht: Rgb } {
    const farbe = figurFarbe(figur);
    const licht = aufgehellt(farbe, 0.55);
    return { farbe, licht };
}

export interface GlimmLage {
    activity: string;
    providerStatus: string;
    micAktiv: boolean;
    micSpricht: boolean;
    /** Level of the voice's current slice, or null when no voice plays. */
    stimme: number | null;
    mikrofon: number;
}

export const RUHE = 0.04;

/** The strength the glow moves towards. */
export function zielStaerke(l: GlimmLage): number {
    if (l.activity === "speaking" || l.stimme !== null) return 0.5 + 0.5 * Math.min(1, (l.stimme ?? 0.3) * 1.6);
    if (l.micAktiv && l.activity !== "thinking") return l.micSpricht ? 0.5 + 0.5 * Math.min(1, l.mikrofon * 1.3 * 1.6) : 0.3;
    if (l.activity === "thinking") return 0.3;
    if (l.providerStatus === "loading") return 0.15;
    return RUHE;
}

/** Milliseconds between drawn frames: 31 per second while active, 21 at rest. */
export const frameAbstand = (ziel: number) => (ziel > 0.1 ? 1000 / 31 : 1000 / 21);

/** The strength after one frame: rising faster than falling. */
export function naechsteStaerke(staerke: number, ziel: number, dt: number): number {
    const k = ziel > staerke ? Math.min(1, dt * 1.6) : Math.min(1, dt * 0.9);
    return staerke + (ziel - staerke) * k;
}

export const zuWert = (ist: number, soll: number, k: number) => ist + (soll - ist) * Math.min(1, k);

/** The smallest difference between two angles, −π … π. */
export function winkelDiff(a: number, b: number): number {
    let d = (a - b) % (2 * Math.PI);
    if (d > Math.PI) d -= 2 * Math.PI;
    if (d < -Math.PI) d += 2 * Math.PI;
    return d;
}

export interface Zeiger {
    x: number;
    y: number;
    /** Seconds of the last move. */
    zeit: number;
    gedrueckt: boolean;
    drin: boolean;
}

export const ZEIGER_RUHE_S = 2;

/** The pointer relative to the canvas while it is in the page, pressed or moved within 2 s, and over the canvas. */
export function zeigerZiel(z: Zeiger | null, jetztS: number, rand: { left: number; top: number; width: number; height: number }): Punkt | null {
    if (!z || !z.drin) return null;
    if (!z.gedrueckt && jetztS - z.zeit > ZEIGER_RUHE_S) return null;
    const x = z.x - rand.left;
    const y = z.y - rand.top;
    return x >= 0 && y >= 0 && x <= rand.width && y <= rand.height ? { x, y } : null;
}

export interface Faden {
    winkel: number;
    dreh: number;
    ph: number;
    an: number;
}

export const FADEN_ZAHL = 16;
export const GEFANGEN_ZAHL = 4;

export interface Zauber {
    von: Punkt;
    nach: Punkt;
    breite: number;
    hoehe: number;
}

export interface ZeichenParameter {
    mitte: Punkt;
    r0: number;
    /** Radius of the glow around the figure. */
    radius: number;
    /** The figure's height. */
    hoehe: number;
    farbe: Rgb;
    staerke: number;
    /** The canvas's width and height in drawing units. */
    breite: number;
    flaeche: number;
    kopf: Punkt | null;
    kopfAn: number;
    nav: Punkt | null;
    navAn: number;
    ziel: Punkt | null;
    zauber: Zauber | null;
}

type Ctx = Pick<
    CanvasRenderingContext2D,
    | "beginPath"
    | "moveTo"
    | "lineTo"
    | "stroke"
    | "fillRect"
    | "createRadialGradient"
    | "save"
    | "restore"
    | "arc"
    | "fill"
    | "globalCompositeOperation"
    | "strokeStyle"
    | "fillStyle"
    | "lineWidth"
    | "lineCap"
    | "lineJoin"
>;

const WEISS: Rgb = [255, 255, 255];

export class PlasmaFaeden {
    readonly faeden: Faden[];
    gefangen = new Set<number>();
    fingerAn = 0;
    zauberAn = 0;
    zauberLetzt: Zauber | null = null;

    constructor(zufall: () => number = Math.random) {
        this.faeden = Array.from({ length: FADEN_ZAHL }, (_, i) => ({
            winkel: (i / FADEN_ZAHL) * 2 * Math.PI + (zufall() * 0.6 - 0.3),
            dreh: zufall() * 2 - 1,
            ph: zufall() * 20,
            an: 0,
        }));
    }

    /** Lights round(3 + 11 × strength) threads, catches the 4 nearest the pointer and turns them to it. */
    schritt(dt: number, staerke: number, ziel: Punkt | null, mitte: Punkt): void {
        const hell = Math.round(3 + 11 * staerke);
        this.gefangen = new Set();
        if (ziel) {
            const richtung = Math.atan2((ziel.y - mitte.y) / 0.92, ziel.x - mitte.x);
            const nah = this.faeden
                .map((f, i) => ({ i, d: Math.abs(winkelDiff(f.winkel, richtung)) }))
                .sort((a, b) => a.d - b.d)
                .slice(0, GEFANGEN_ZAHL);
            for (const n of nah) this.gefangen.add(n.i);
            for (const i of this.gefangen) {
                const f = this.faeden[i]!;
                f.winkel += winkelDiff(richtung, f.winkel) * Math.min(1, dt * 3.2);
            }
        }
        this.faeden.forEach((f, i) => {
            const gefangen = this.gefangen.has(i);
            f.an = zuWert(f.an, i < hell || gefangen ? 1 : 0, dt * 1.6);
            if (!gefangen) f.winkel += f.dreh * dt * (0.05 + 0.5 * staerke);
        });
    }

    /** One thread as a path whose ends stay put and whose middle waves. */
    faden(ctx: Ctx, von: Punkt, nach: Punkt, ausschlag: number, phase: number, t: number): void {
        const dx = nach.x - von.x;
        const dy = nach.y - von.y;
        const laenge = Math.hypot(dx, dy);
        const nx = laenge > 0 ? -dy / laenge : 0;
        const ny = laenge > 0 ? dx / laenge : 0;
        const teile = Math.max(22, Math.floor(laenge / 14));
        ctx.beginPath();
        for (let s = 0; s <= teile; s++) {
            const g = s / teile;
            const welle = Math.sin(6.5 * g + 1.6 * t + phase) * 0.6 + Math.sin(13 * g - 2.7 * t + 1.3 * phase) * 0.4;
            const aus = welle * ausschlag * Math.pow(Math.max(0, Math.sin(Math.PI * g)), 0.7);
            const x = von.x + dx * g + nx * aus;
            const y = von.y + dy * g + ny * aus;
            if (s === 0) ctx.moveTo(x, y);
            else ctx.lineTo(x, y);
        }
    }

    /** Strokes the last path four times, from a wide faint glow to a white core. */
    glimmen(ctx: Ctx, farbe: Rgb, licht: Rgb, s: number, w: number): void {
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        const zuege: [Rgb, number, number][] = [
            [farbe, 0.07, 16],
            [farbe, 0.16, 9],
            [licht, 0.38, 4],
            [WEISS, 0.95, 1.6],
        ];
        for (const [f, a, b] of zuege) {
            ctx.strokeStyle = rgba(f, a * s);
            ctx.lineWidth = b * w;
            ctx.stroke();
        }
    }

    private schein(ctx: Ctx, p: Punkt, r: number, stopps: [number, string][]): void {
        const g = ctx.createRadialGradient(p.x, p.y, 0, p.x, p.y, r);
        for (const [o, c] of stopps) g.addColorStop(o, c);
        ctx.fillStyle = g;
        ctx.fillRect(p.x - r, p.y - r, 2 * r, 2 * r);
    }

    /** Two threads and a glow from a point (dock tile or navigation point) to the figure. */
    private verbindung(
        ctx: Ctx,
        von: Punkt,
        nach: Punkt,
        o: { aus: number; phasen: [number, number]; basis: number; wellenTakt: number; wellenVersatz: number; breiten: [number, number]; r: number; licht: number; farbe: number },
        farben: { farbe: Rgb; licht: Rgb },
        y: number,
    ): void {
        for (let n = 0; n < 2; n++) {
            const i = o.basis * (0.85 + 0.15 * Math.sin(o.wellenTakt * y + o.wellenVersatz * n)) * (n === 0 ? 1 : 0.7);
            this.faden(ctx, von, nach, o.aus, o.phasen[n]!, y);
            this.glimmen(ctx, farben.farbe, farben.licht, i, o.breiten[n]!);
        }
        this.schein(ctx, von, o.r, [
            [0, rgba(farben.licht, o.licht * o.basis)],
            [0.5, rgba(farben.farbe, o.farbe * o.basis)],
            [1, rgba(farben.farbe, 0)],
        ]);
    }

    zeichne(ctx: Ctx, t: number, dt: number, p: ZeichenParameter): void {
        const y = t % 5000;
        const z = 0.85 + 0.15 * Math.sin(2.3 * y);
        const s = p.staerke;
        const k = 0.1 + 0.9 * s;
        const farben = { farbe: p.farbe, licht: aufgehellt(p.farbe, 0.55) };
        const W = p.breite;
        const H = p.flaeche;

        ctx.globalCompositeOperation = "source-over";
        this.schein(ctx, p.mitte, p.radius, [
            [0, rgba(farben.licht, (0.06 + 0.5 * s) * z)],
            [0.45, rgba(farben.farbe, (0.03 + 0.3 * s) * z)],
            [1, rgba(farben.farbe, 0)],
        ]);
        this.schein(ctx, p.mitte, 0.62 * Math.hypot(W, H), [
            [0, rgba(farben.licht, (0.02 + 0.1 * s) * z)],
            [0.5, rgba(farben.farbe, (0.01 + 0.05 * s) * z)],
            [1, rgba(farben.farbe, 0)],
        ]);

        const ziel = p.ziel ? { x: Math.min(W, Math.max(0, p.ziel.x)), y: Math.min(H, Math.max(0, p.ziel.y)) } : null;
        this.fingerAn = zuWert(this.fingerAn, ziel ? 1 : 0, dt * 8);

        ctx.globalCompositeOperation = "lighter";
        this.faeden.forEach((f, i) => {
            if (f.an <= 0.03) return;
            const cos = Math.cos(f.winkel);
            const sin = Math.sin(f.winkel);
            const von = { x: p.mitte.x + p.r0 * cos, y: p.mitte.y + p.r0 * 0.92 * sin };
            const gefangen = this.gefangen.has(i) && ziel !== null;
            let nach: Punkt;
            let aus: number;
            if (gefangen) {
                nach = ziel;
                aus = (p.hoehe / 2) * (0.05 + 0.05 * s);
            } else {
                const bisRand = Math.max(60, randAbstand(von, cos, sin, W, H));
                const laenge = 0.98 * bisRand;
                nach = { x: von.x + cos * laenge, y: von.y + sin * laenge };
                aus = Math.max((p.hoehe / 2) * (0.06 + 0.1 * s), 0.07 * laenge);
            }
            const flackern = 0.7 + 0.3 * (0.82 + 0.18 * Math.sin(6.5 * y + 3 * f.ph));
            const staerke = Math.min(1, Math.max(k, gefangen ? 0.7 : 0) * f.an * flackern * (gefangen ? 1.5 : 1 - 0.3 * this.fingerAn));
            this.faden(ctx, von, nach, aus, f.ph, y);
            this.glimmen(ctx, farben.farbe, farben.licht, staerke, gefangen ? 1.25 : 1);
        });

        if (p.kopf && p.kopfAn > 0.01) {
            this.verbindung(
                ctx,
                p.kopf,
                { x: p.mitte.x, y: p.mitte.y - 0.18 * p.hoehe },
                { aus: 14 + 10 * s, phasen: [0.7, 2.8], basis: Math.min(1, 0.35 + 0.65 * s) * p.kopfAn, wellenTakt: 5.1, wellenVersatz: 1.9, breiten: [0.9, 0.6], r: 40, licht: 0.45, farbe: 0.18 },
                farben,
                y,
            );
        }
        if (p.nav && p.navAn > 0.01) {
            this.verbindung(
                ctx,
                p.nav,
                { x: p.mitte.x, y: p.mitte.y - 0.12 * p.hoehe },
                { aus: 12 + 9 * s, phasen: [2.2, 4.1], basis: Math.min(1, 0.7 + 0.3 * s) * p.navAn, wellenTakt: 4.3, wellenVersatz: 2.4, breiten: [1.05, 0.7], r: 34, licht: 0.4, farbe: 0.16 },
                farben,
                y,
            );
        }

        if (p.zauber) this.zauberLetzt = p.zauber;
        this.zauberAn = p.zauber ? zuWert(this.zauberAn, 1, dt * 7) : zuWert(this.zauberAn, 0, dt * 5);
        const zb = this.zauberLetzt;
        if (zb && this.zauberAn > 0.02) this.zauberStab(ctx, zb, y, farben);

        if (ziel && this.fingerAn > 0.02) {
            const f = this.fingerAn * (0.9 + 0.1 * Math.sin(8 * y));
            this.schein(ctx, ziel, 46, [
                [0, rgba(WEISS, 0.75 * f)],
                [0.5, rgba(farben.licht, 0.35 * f)],
                [1, rgba(farben.licht, 0)],
            ]);
        }
        ctx.globalCompositeOperation = "source-over";
    }

    private zauberStab(ctx: Ctx, zb: Zauber, y: number, farben: { farbe: Rgb; licht: Rgb }): void {
        const an = this.zauberAn;
        const aus: [number, number] = [5, 9];
        const phasen: [number, number] = [1.3, 3.7];
        const breiten: [number, number] = [0.62, 0.4];
        for (let n = 0; n < 2; n++) {
            const i = 0.5 * an * (0.75 + 0.25 * Math.sin(7 * y + 2 * n)) * (n === 0 ? 1 : 0.55);
            this.faden(ctx, zb.von, zb.nach, aus[n]!, phasen[n]!, y);
            this.glimmen(ctx, farben.farbe, farben.licht, i, breiten[n]!);
        }
        const R = 30 + 0.55 * Math.max(zb.breite, zb.hoehe);
        this.schein(ctx, zb.nach, R, [
            [0, rgba(WEISS, 0.5 * an * (0.8 + 0.2 * Math.sin(9 * y)))],
            [0.45, rgba(farben.licht, 0.22 * an)],
            [1, rgba(farben.licht, 0)],
        ]);
        for (let n = 0; n < 5; n++) {
            const a = 1.2566 * n + 0.9 * Math.floor(6 * y) + 0.4 * Math.sin(2 * y + n);
            const innen = 0.28 * R;
            const aussen = innen + R * (0.45 + 0.2 * ((37 * n + Math.floor(6 * y)) % 3));
            const von = { x: zb.nach.x + innen * Math.cos(a), y: zb.nach.y + innen * Math.sin(a) };
            const nach = { x: zb.nach.x + aussen * Math.cos(a + 0.18), y: zb.nach.y + aussen * Math.sin(a + 0.18) };
            this.faden(ctx, von, nach, 4, 1.7 * n, y);
            this.glimmen(ctx, farben.farbe, farben.licht, 0.42 * an * (0.6 + 0.4 * Math.sin(11 * y + 2 * n)), 0.45);
        }
    }
}

/** Distance from a point along a direction to the edge of a W × H box. */
export function randAbstand(p: Punkt, cos: number, sin: number, W: number, H: number): number {
    const tx = cos > 1e-9 ? (W - p.x) / cos : cos < -1e-9 ? -p.x / cos : Infinity;
    const ty = sin > 1e-9 ? (H - p.y) / sin : sin < -1e-9 ? -p.y / sin : Infinity;
    const t = Math.min(tx, ty);
    return Number.isFinite(t) ? Math.max(0, t) : 0;
}

/** The radius of the glow around a figure of height h. */
export const glimmRadius = (h: number, staerke: number) => h * (0.55 + 0.12 * staerke);

/** The centre of the opaque pixels as fractions of the picture, or null when none is opaque. */
export function schwerpunkt(daten: ArrayLike<number>, breite: number, hoehe: number): Punkt | null {
    let summe = 0;
    let sx = 0;
    let sy = 0;
    for (let y = 0; y < hoehe; y++) {
        for (let x = 0; x < breite; x++) {
            const a = daten[(y * breite + x) * 4 + 3]! / 255;
            if (a <= 0.25) continue;
            summe += a;
            sx += x * a;
            sy += y * a;
        }
    }
    return summe > 0 ? { x: sx / summe / breite, y: sy / summe / hoehe } : null;
}
