// The speech sphere's particles: 3,000 points in the unit disc that settle on the nodal lines of a Chladni
// pattern, with the drive (loudness), the pattern easing and the beat that stirs the waves.
import { neuesMuster, WELLE_RUHE, type Paar } from "./muster";

export const ANZAHL = 3000;

export class Teilchen {
    readonly x: Float32Array;
    readonly y: Float32Array;
    n = 2;
    m = 3;
    ziel: Paar = [2, 3];
    welle = WELLE_RUHE;
    wellenZiel = WELLE_RUHE;
    index = -1;
    letzterSchlag = -1;
    vorher = 0;
    letztesDenkMuster = 0;
    /** The picture's target points (x, y per particle), while one is wanted or fading. */
    bildZiel: Float32Array | null = null;
    bildGewollt = false;
    bildStaerke = 0;

    constructor(readonly anzahl = ANZAHL, zufall: () => number = Math.random) {
        this.x = new Float32Array(anzahl);
        this.y = new Float32Array(anzahl);
        for (let i = 0; i < anzahl; i++) {
            // Uniform over the disc's area.
            const r = Math.sqrt(zufall());
            const w = zufall() * 2 * Math.PI;
            this.x[i] = r * Math.cos(w);
            this.y[i] = r * Math.sin(w);
        }
    }

    muster(text: string): void {
        const m = neuesMuster(text, this.index);
        this.index = m.index;
        this.ziel = m.paar;
        this.wellenZiel = m.wellenZiel;
    }

    /** Gathers the particles into a picture (targets from `symbolPunkte`). */
    bildZeigen(ziel: Float32Array): void {
        this.bildZiel = ziel;
        this.bildGewollt = true;
    }

    /** Lets the picture go: the particles are scattered and return to the pattern. */
    bildLoslassen(zufall: () => number = Math.random): void {
        this.bildGewollt = false;
        for (let i = 0; i < this.anzahl; i++) {
            this.x[i] = this.x[i]! + (zufall() - 0.5) * 0.35;
            this.y[i] = this.y[i]! + (zufall() - 0.5) * 0.35;
        }
    }

    /** One step: drive d (0 … 1), time t and step dt in seconds. */
    schritt(d: number, t: number, dt: number, denkt: boolean, zufall: () => number = Math.random): void {
        if (d > 0.22 && this.vorher <= 0.22 && t - this.letzterSchlag > 0.28) {
            this.letzterSchlag = t;
            this.wellenZiel += 0.035;
        }
        this.vorher = d;
        if (denkt && t - this.letztesDenkMuster > 2.2) {
            this.letztesDenkMuster = t;
            this.muster(String(Math.floor(10 * t)));
        }
        const k = Math.min(1, 2 * dt);
        this.n += (this.ziel[0] - this.n) * k;
        this.m += (this.ziel[1] - this.m) * k;
        this.wellenZiel += (WELLE_RUHE - this.wellenZiel) * Math.min(1, 0.35 * dt);
        this.welle += (this.wellenZiel - this.welle) * Math.min(1, 1.5 * dt);
        this.bildStaerke += ((this.bildGewollt ? 1 : 0) - this.bildStaerke) * Math.min(1, (this.bildGewollt ? 7 : 4) * dt);
        const staerke = this.bildStaerke;
        const punkte = staerke > 0.02 ? this.bildZiel : null;
        const zug = Math.min(1, 11 * dt) * staerke;
        const rauschen = 0.006 + 0.02 * (1 - staerke);

        const tt = t % 10000;
        const a = this.n + 0.18 * Math.sin(0.31 * tt);
        const b = this.m + 0.18 * Math.sin(0.23 * tt + 1.3);
        const ruhig = d < 0.03 && !punkte && !this.bildGewollt;
        const zitter = ruhig ? 0.0012 : 0.011 + 0.05 * d;
        const s = 0.22 * Math.min(2, 60 * dt);
        const w = this.welle;
        const pi = Math.PI;
        for (let i = 0; i < this.anzahl; i++) {
            let x = this.x[i]!;
            let y = this.y[i]!;
            if (punkte) {
                x += (punkte[2 * i]! - x) * zug + (zufall() - 0.5) * rauschen;
                y += (punkte[2 * i + 1]! - y) * zug + (zufall() - 0.5) * rauschen;
                if (this.bildGewollt) {
                    this.x[i] = x;
                    this.y[i] = y;
                    continue;
                }
            }
            const u = (x + 1) / 2 + w * Math.sin(2 * pi * (1.4 * ((y + 1) / 2) + 0.09 * tt));
            const v = (y + 1) / 2 + w * Math.sin(2 * pi * (1.2 * ((x + 1) / 2) + 0.07 * tt));
            const cau = Math.cos(a * pi * u), sau = Math.sin(a * pi * u);
            const cbv = Math.cos(b * pi * v), sbv = Math.sin(b * pi * v);
            const cbu = Math.cos(b * pi * u), sbu = Math.sin(b * pi * u);
            const cav = Math.cos(a * pi * v), sav = Math.sin(a * pi * v);
            const q = cau * cbv - cbu * cav;
            const gu = (-a * pi * sau * cbv + b * pi * sbu * cav) / 2;
            const gv = (-b * pi * cau * sbv + a * pi * cbu * sav) / 2;
            if (!(ruhig && Math.abs(q) < 0.025)) {
                const f = (-s * q) / (gu * gu + gv * gv + 0.5);
                x += f * gu;
                y += f * gv;
            }
            const j = zitter * (0.15 + Math.abs(q));
            x += (zufall() - 0.5) * 2 * j;
            y += (zufall() - 0.5) * 2 * j;
            const r = Math.hypot(x, y);
            if (r > 0.999) {
                x *= 0.999 / r;
                y *= 0.999 / r;
            }
            this.x[i] = x;
            this.y[i] = y;
        }
    }
}
