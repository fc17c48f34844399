// The star dust's motes: they drift in a slow swirl around the canvas centre, gather into a symbol's picture
// points while a picture is shown and scatter when it ends. Positions are pixels, times seconds.
import { aufgehellt, figurFarbe, type Rgb } from "../../shared/figurFarben";

export const MOTEN = 1700;
export const BILD_MOTEN = 1300;
export const RAND = 4;

/** The light colour of the dust: the companion colour moved 72 % of the way to white. */
export const staubLicht = (figur: string): Rgb => aufgehellt(figurFarbe(figur), 0.72);

/** The picture's middle and scale on the canvas: a point (px, py) lies at (x + m · px, y + m · py). */
export interface BildRahmen {
    x: number;
    y: number;
    m: number;
}

/** The usual place: the upper middle of the canvas. */
export const standardRahmen = (W: number, H: number): BildRahmen => ({ x: 0.5 * W, y: 0.42 * H, m: 0.34 * Math.min(W, H) });

/** The picture points reach 0.86 of the scale from the middle. */
const REICHWEITE = 0.86;
/** The least scale worth a picture above the figure; below it the picture keeps its usual place. */
const MINDEST_M = 70;

/**
 * Where the picture goes when the figure (its box `figur` on the canvas) would hide it: into the room above
 * the figure, below the top strip `oben`, as large as fits and never larger than usual.
 */
export function bildRahmen(W: number, H: number, figur: { x: number; y: number; w: number; h: number } | null, oben = 0): BildRahmen {
    const r = standardRahmen(W, H);
    if (!figur) return r;
    const halb = REICHWEITE * r.m;
    const trifft = r.x + halb > figur.x && r.x - halb < figur.x + figur.w && r.y + halb > figur.y && r.y - halb < figur.y + figur.h;
    if (!trifft) return r;
    const raum = figur.y - 16 - oben;
    const m = Math.min(r.m, raum / 2 / REICHWEITE);
    return m < MINDEST_M ? r : { x: figur.x + figur.w / 2, y: oben + raum / 2, m };
}

/** Where a picture point (px, py in −0.86 … 0.86) lies on a canvas of W × H, in the frame `rahmen`. */
export function bildZiel(px: number, py: number, W: number, H: number, rahmen: BildRahmen = standardRahmen(W, H)): [number, number] {
    return [rahmen.x + rahmen.m * px, rahmen.y + rahmen.m * py];
}

export class Staub {
    readonly anzahl: number;
    readonly x: Float32Array;
    readonly y: Float32Array;
    readonly vx: Float32Array;
    readonly vy: Float32Array;
    readonly groesse: Float32Array;
    readonly phase: Float32Array;
    readonly tempo: Float32Array;
    readonly tx: Float32Array;
    readonly ty: Float32Array;
    readonly ziel: Uint8Array;
    bildZeigt = false;

    constructor(
        W: number,
        H: number,
        private readonly zufall: () => number = Math.random,
        anzahl = MOTEN,
    ) {
        this.anzahl = anzahl;
        const f = () => new Float32Array(anzahl);
        [this.x, this.y, this.vx, this.vy, this.groesse, this.phase, this.tempo, this.tx, this.ty] = [f(), f(), f(), f(), f(), f(), f(), f(), f()];
        this.ziel = new Uint8Array(anzahl);
        for (let i = 0; i < anzahl; i++) {
            this.x[i] = zufall() * W;
            this.y[i] = zufall() * H;
            this.vx[i] = (zufall() - 0.5) * 10;
            this.vy[i] = (zufall() - 0.5) * 10;
            this.groesse[i] = 0.7 + 1.7 * zufall();
            this.phase[i] = 6.3 * zufall();
            this.tempo[i] = 0.4 + 1.6 * zufall();
        }
    }

    /** Binds motes in a random order to the picture points (pairs in `punkte`); a picture is now shown. */
    binden(punkte: Float32Array, W: number, H: number, rahmen: BildRahmen = standardRahmen(W, H)): void {
        const reihe = Array.from({ length: this.anzahl }, (_, i) => i);
        for (let i = reihe.length - 1; i > 0; i--) {
            const j = Math.floor(this.zufall() * (i + 1));
            [reihe[i], reihe[j]] = [reihe[j]!, reihe[i]!];
        }
        const n = Math.min(BILD_MOTEN, this.anzahl, punkte.length / 2);
        for (let k = 0; k < n; k++) {
            const i = reihe[k]!;
            [this.tx[i], this.ty[i]] = bildZiel(punkte[2 * k]!, punkte[2 * k + 1]!, W, H, rahmen);
            this.ziel[i] = 1;
        }
        this.bildZeigt = true;
    }

    /** Releases every bound mote in a random direction at 30 to 120 px/s. */
    loslassen(): void {
        for (let i = 0; i < this.anzahl; i++) {
            if (!this.ziel[i]) continue;
            this.ziel[i] = 0;
            const winkel = 2 * Math.PI * this.zufall();
            const v = 30 + 90 * this.zufall();
            this.vx[i] = Math.cos(winkel) * v;
            this.vy[i] = Math.sin(winkel) * v;
        }
        this.bildZeigt = false;
    }

    /** One step of dt seconds at frame time T on a canvas of W × H. */
    schritt(dt: number, T: number, W: number, H: number): void {
        const k = 6e-7 * (W + H);
        const daempfungGebunden = Math.exp(-7 * dt);
        const daempfungFrei = Math.exp(-0.35 * dt);
        for (let i = 0; i < this.anzahl; i++) {
            if (this.ziel[i]) {
                this.vx[i] = (this.vx[i]! + (this.tx[i]! - this.x[i]!) * 26 * dt) * daempfungGebunden;
                this.vy[i] = (this.vy[i]! + (this.ty[i]! - this.y[i]!) * 26 * dt) * daempfungGebunden;
                this.x[i] = this.x[i]! + this.vx[i]! * dt + (this.zufall() - 0.5) * 0.35;
                this.y[i] = this.y[i]! + this.vy[i]! * dt + (this.zufall() - 0.5) * 0.35;
                continue;
            }
            const dx = this.x[i]! - W / 2;
            const dy = this.y[i]! - H / 2;
            const p = this.phase[i]!;
            this.vx[i] = (this.vx[i]! + (-dy * k * 60 + 1.5 * Math.sin(0.3 * T + p)) * dt) * daempfungFrei;
            this.vy[i] = (this.vy[i]! + (dx * k * 60 + 1.5 * Math.cos(0.27 * T + p)) * dt) * daempfungFrei;
            let x = this.x[i]! + this.vx[i]! * dt;
            let y = this.y[i]! + this.vy[i]! * dt;
            if (x < -RAND) x = W + RAND;
            else if (x > W + RAND) x = -RAND;
            if (y < -RAND) y = H + RAND;
            else if (y > H + RAND) y = -RAND;
            this.x[i] = x;
            this.y[i] = y;
        }
    }
}
