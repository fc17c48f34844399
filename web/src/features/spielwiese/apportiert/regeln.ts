// Dud apportiert's rules without any drawing: Dud's roaming, the throw, hits on Dud, black holes, fetching
// and the hand-over, clock and score. Advanced in fixed steps; every random choice goes through the
// injected source.
import { bogenHoehe, gezogen, inEllipse, klemme, lerp, tiefenSkala, ziel, zugLaenge, type Punkt, type Schwebe } from "../geometrie";
import type { Abschnitt } from "../vertrag";
import { index, zwischen, type Zufall } from "../zufall";
import { abzeichen, type Melder, type RekordSpeicher } from "../wurmloch/regeln";

export const RUNDE_S = 60;
export const HEBEL = 3.3;
export const LOCH_BONUS = 50;
export const WEISEN = ["rennen", "fliegen", "surfen"] as const;
export type Weise = (typeof WEISEN)[number];
/** Speeds in length units per second. */
export const TEMPO: Readonly<Record<Weise, number>> = { rennen: 0.46, fliegen: 0.7, surfen: 0.52 };
export const TEMPO_HOLEN = 0.95;

export const HINWEIS_START = "Zieh den Ball nach unten und lass los – triff Dud oder lass ihn holen!";

export const ABZEICHEN: readonly [number, string][] = [
    [1000, "Kosmos-Champion"],
    [600, "Sternenflitzer"],
    [250, "Ballfänger"],
    [0, "Apportier-Welpe"],
];

/** Points for a hit on Dud `n` tenths of a length unit away from the ball's rest. */
export const trefferPunkte = (n: number) => Math.round(10 * n) + Math.round(40 + 70 * klemme((n - 3) / 5, 0, 1));

export type DudAufgabe = "streunen" | "pause" | "holen" | "aufheben" | "bringen" | "halten" | "beamen" | "freude";
export type BallZustand = "ruhe" | "gezogen" | "flug" | "huepfen" | "liegt" | "getragen";

export interface Dud extends Punkt {
    weise: Weise;
    aufgabe: DudAufgabe;
    ziel: Punkt;
    uhr: number;
    links: boolean;
    immun: number;
    flieht: boolean;
    spur: Punkt[];
}

export interface Loch extends Punkt {}

export class Apportiert {
    phase: Abschnitt = "start";
    punkte = 0;
    serie = 0;
    treffer = 0;
    zeit = RUNDE_S;
    uhrLaeuft = false;
    loecher: Loch[] = [];
    dud: Dud;
    ball: Punkt & { z: number; zustand: BallZustand; zug: Punkt | null; uhr: number };
    flug: { von: Punkt; nach: Punkt; dauer: number; bogen: number; t: number } | null = null;
    /** Points waiting for the hand-over and what earned them. */
    beute: { punkte: number; art: "weite" | "loch" | "treffer" } | null = null;
    hinweis = HINWEIS_START;
    schweben: Schwebe[] = [];
    neuerRekord = false;
    endeZeit = 0;
    t = 0;

    constructor(
        public W: number,
        public H: number,
        private readonly zufall: Zufall,
        private readonly rekord: RekordSpeicher,
        private readonly melder: Melder = { abschnitt: () => {}, stand: () => {} },
    ) {
        this.W = Math.max(300, W);
        this.H = Math.max(300, H);
        this.dud = { ...this.uebergabe, weise: "rennen", aufgabe: "pause", ziel: this.uebergabe, uhr: 0.5, links: false, immun: 0, flieht: false, spur: [] };
        this.ball = { ...this.ruhe, z: 0, zustand: "ruhe", zug: null, uhr: 0 };
        this.loecher = [this.lochPlatz(null), this.lochPlatz(null)];
        this.loecher[1] = this.lochPlatz(this.loecher[0]!);
    }

    // ---- geometry
    get FW() {
        return Math.min(this.W, 1.2 * this.H);
    }
    get X0() {
        return (this.W - this.FW) / 2;
    }
    get V() {
        return (this.FW + 0.46 * this.H) / 2;
    }
    fx(f: number) {
        return this.X0 + f * this.FW;
    }
    get fern() {
        return 0.3 * this.H;
    }
    get nah() {
        return 0.9 * this.H;
    }
    skala(y: number) {
        return tiefenSkala(y, this.fern, this.nah);
    }
    get ruhe(): Punkt {
        return { x: 0.5 * this.W, y: 0.88 * this.H };
    }
    get uebergabe(): Punkt {
        return { x: 0.5 * this.W - Math.min(0.12 * this.FW, 0.2 * this.H), y: 0.875 * this.H };
    }
    dudHoehe(y: number) {
        return Math.min(0.2 * this.H, 0.17 * this.W) * this.skala(y);
    }
    ballRadius(y: number) {
        return Math.min(0.026 * this.FW, 0.036 * this.H) * this.skala(y);
    }
    lochRadien(y: number) {
        const rx = Math.min(0.085 * this.FW, 0.13 * this.H) * this.skala(y);
        return { rx, ry: 0.42 * rx };
    }

    groesse(W: number, H: number): void {
        const sx = Math.max(300, W) / this.W;
        const sy = Math.max(300, H) / this.H;
        if (sx === 1 && sy === 1) return;
        this.W = Math.max(300, W);
        this.H = Math.max(300, H);
        const s = (p: Punkt) => {
            p.x *= sx;
            p.y *= sy;
        };
        s(this.dud);
        s(this.dud.ziel);
        for (const l of this.loecher) s(l);
        if (this.ball.zustand === "ruhe") Object.assign(this.ball, this.ruhe);
        else s(this.ball);
    }

    private lochPlatz(anderes: Punkt | null): Loch {
        const zufallig = () => ({ x: this.fx(zwischen(this.zufall, 0.2, 0.8)), y: zwischen(this.zufall, 0.42, 0.74) * this.H });
        for (let i = 0; i < 20; i++) {
            const p = zufallig();
            if (!anderes || Math.hypot(p.x - anderes.x, p.y - anderes.y) >= 0.28 * this.FW) return p;
        }
        return zufallig();
    }

    // ---- round
    start(): void {
        this.punkte = 0;
        this.serie = 0;
        this.treffer = 0;
        this.zeit = RUNDE_S;
        this.uhrLaeuft = false;
        this.neuerRekord = false;
        this.endeZeit = 0;
        this.schweben = [];
        this.beute = null;
        this.flug = null;
        this.hinweis = HINWEIS_START;
        this.ball = { ...this.ruhe, z: 0, zustand: "ruhe", zug: null, uhr: 0 };
        Object.assign(this.dud, { aufgabe: "pause" as DudAufgabe, uhr: 0.3, immun: 0, flieht: false, spur: [] });
        this.phase = "laeuft";
        this.melder.abschnitt("laeuft");
        this.melder.stand();
    }

    /** A new roaming target: a way of moving (a repeat gets a second pick) and a place at least 0.3·V away. */
    private neuesZiel(): void {
        const d = this.dud;
        let weise: Weise = WEISEN[index(this.zufall, 3)]!;
        if (weise === d.weise) weise = WEISEN[index(this.zufall, 3)]!;
        if (d.flieht) weise = "fliegen";
        const abstand = (d.flieht ? 0.55 : 0.3) * this.V;
        let z: Punkt = d;
        for (let i = 0; i < 16; i++) {
            const [ya, yb] = weise === "fliegen" ? [0.33, 0.66] : [0.38, 0.86];
            z = { x: this.fx(zwischen(this.zufall, 0.1, 0.9)), y: zwischen(this.zufall, ya, yb) * this.H };
            if (Math.hypot(z.x - d.x, z.y - d.y) >= abstand) break;
        }
        d.flieht = false;
        d.weise = weise;
        d.ziel = z;
        d.aufgabe = "streunen";
    }

    /** Moves Dud towards `ziel` at `tempo` (units of V per second); true when there. */
    private gehe(ziel: Punkt, tempo: number, dt: number): boolean {
        const d = this.dud;
        const dx = ziel.x - d.x;
        const dy = ziel.y - d.y;
        const weg = Math.hypot(dx, dy);
        const s = tempo * this.V * dt;
        if (Math.abs(dx) > 0.5) d.links = dx < 0;
        if (weg <= s) {
            d.x = ziel.x;
            d.y = ziel.y;
            return true;
        }
        d.x += (dx / weg) * s;
        d.y += (dy / weg) * s;
        return false;
    }

    schritt(dt: number): void {
        this.t += dt;
        for (const s of this.schweben) s.alter += dt;
        this.schweben = this.schweben.filter((s) => s.alter < 1.6);
        if (this.phase === "vorbei") {
            this.endeZeit += dt;
            return;
        }
        if (this.phase === "laeuft" && this.uhrLaeuft) this.zeit = Math.max(0, this.zeit - dt);
        const d = this.dud;
        d.immun = Math.max(0, d.immun - dt);
        this.schrittDud(dt);
        if (d.aufgabe === "streunen" && d.weise !== "rennen") {
            d.spur.push({ x: d.x, y: d.y });
            if (d.spur.length > 18) d.spur.shift();
        } else if (d.spur.length > 0) d.spur.shift();
        if (this.ball.zustand === "flug") {
            // NB: three tests per frame, so a fast ball cannot pass through Dud between two frames.
            for (let i = 0; i < 3 && this.ball.zustand === "flug"; i++) this.fliege(dt / 3);
        } else if (this.ball.zustand === "huepfen") {
            this.ball.uhr += dt;
            this.ball.z = Math.sin(Math.min(1, this.ball.uhr / 0.3) * Math.PI) * 0.03 * this.H;
            if (this.ball.uhr >= 0.3) {
                this.ball.z = 0;
                this.ball.zustand = "liegt";
                d.weise = Math.hypot(this.ball.x - d.x, this.ball.y - d.y) > 0.45 * this.V ? "fliegen" : "rennen";
                d.aufgabe = "holen";
            }
        }
        if (this.phase === "laeuft" && this.zeit <= 0 && this.ball.zustand === "ruhe") this.ende();
    }

    private schrittDud(dt: number): void {
        const d = this.dud;
        d.uhr -= dt;
        switch (d.aufgabe) {
            case "pause":
            case "freude":
                if (d.uhr <= 0) this.neuesZiel();
                break;
            case "streunen":
                if (this.gehe(d.ziel, TEMPO[d.weise], dt)) {
                    d.aufgabe = "pause";
                    d.uhr = zwischen(this.zufall, 0.25, 0.6);
                }
                break;
            case "holen":
                if (this.gehe(this.ball, TEMPO_HOLEN, dt)) {
                    d.aufgabe = "aufheben";
                    d.uhr = 0.38;
                }
                break;
            case "aufheben":
                if (d.uhr <= 0) {
                    this.ball.zustand = "getragen";
                    d.weise = "rennen";
                    d.aufgabe = "bringen";
                }
                break;
            case "bringen":
                if (this.gehe(this.uebergabe, TEMPO_HOLEN, dt)) this.uebergeben();
                break;
            case "halten":
                if (d.uhr <= 0) {
                    d.aufgabe = "beamen";
                    d.uhr = 0.6;
                }
                break;
            case "beamen":
                if (d.uhr <= 0.3 && (d.x !== this.uebergabe.x || d.y !== this.uebergabe.y)) Object.assign(d, this.uebergabe);
                if (d.uhr <= 0) this.uebergeben();
                break;
        }
        if (this.ball.zustand === "getragen") {
            this.ball.x = d.x + (d.links ? -1 : 1) * 0.12 * this.dudHoehe(d.y);
            this.ball.y = d.y;
            this.ball.z = 0.45 * this.dudHoehe(d.y);
        }
    }

    private uebergeben(): void {
        const d = this.dud;
        const b = this.beute ?? { punkte: 0, art: "weite" as const };
        this.beute = null;
        this.punkte += b.punkte;
        this.serie += 1;
        const zusatz = b.art === "loch" ? "  Loch!" : b.art === "treffer" ? "  Treffer!" : "";
        this.schweben.push({ text: `+${b.punkte}${zusatz}`, x: d.x, y: d.y - this.dudHoehe(d.y), alter: 0, farbe: "#7cffb2" });
        this.ball = { ...this.ruhe, z: 0, zustand: "ruhe", zug: null, uhr: 0 };
        if (b.art === "treffer") {
            d.flieht = true;
            d.immun = 2;
            this.neuesZiel();
        } else {
            d.aufgabe = "freude";
            d.uhr = 0.9;
        }
        this.melder.stand();
    }

    private fliege(dt: number): void {
        const fl = this.flug!;
        fl.t += dt;
        const f = Math.min(1, fl.t / fl.dauer);
        const p = lerp(fl.von, fl.nach, f);
        this.ball.x = p.x;
        this.ball.y = p.y;
        this.ball.z = bogenHoehe(fl.bogen, f);
        if (this.trifftDud()) {
            const d = this.dud;
            const n = Math.hypot(d.x - this.ruhe.x, d.y - this.ruhe.y) / (0.1 * this.V);
            this.beute = { punkte: trefferPunkte(n), art: "treffer" };
            this.treffer += 1;
            this.ball.zustand = "getragen";
            d.aufgabe = "halten";
            d.uhr = 0.95;
            d.spur = [];
            this.schweben.push({ text: "Treffer!", x: d.x, y: d.y - this.dudHoehe(d.y), alter: 0, farbe: "#ffd36b" });
            return;
        }
        if (f < 1) return;
        const laenge = Math.hypot(fl.nach.x - fl.von.x, fl.nach.y - fl.von.y) / (0.1 * this.V);
        let punkte = Math.round(10 * laenge);
        const loch = this.loecher.findIndex((l) => {
            const { rx, ry } = this.lochRadien(l.y);
            return inEllipse(fl.nach, l, rx, ry);
        });
        if (loch >= 0) {
            punkte = 2 * punkte + LOCH_BONUS;
            this.loecher[loch] = this.lochPlatz(this.loecher[1 - loch]!);
        }
        this.beute = { punkte, art: loch >= 0 ? "loch" : "weite" };
        this.ball.z = 0;
        this.ball.zustand = "huepfen";
        this.ball.uhr = 0;
        this.flug = null;
    }

    /** Whether the flying ball hits Dud now: far enough from the rest, not immune, close in height and body. */
    trifftDud(): boolean {
        const d = this.dud;
        if (d.immun > 0 || d.aufgabe === "halten" || d.aufgabe === "beamen") return false;
        if (Math.hypot(d.x - this.ruhe.x, d.y - this.ruhe.y) <= 0.3 * this.V) return false;
        const h = this.dudHoehe(d.y);
        if (Math.abs(this.ball.y - d.y) > 0.6 * h) return false;
        const r = this.ballRadius(this.ball.y);
        const fliegt = d.weise === "fliegen" && d.aufgabe === "streunen";
        const [rx, ry] = fliegt ? [0.55 * h, 0.28 * h] : [0.34 * h, 0.56 * h];
        return inEllipse({ x: this.ball.x, y: this.ball.y - this.ball.z }, { x: d.x, y: d.y - 0.5 * h }, rx + r, ry + r);
    }

    private ende(): void {
        this.phase = "vorbei";
        this.endeZeit = 0;
        this.neuerRekord = this.rekord.melden(this.punkte);
        this.dud.aufgabe = "freude";
        this.dud.uhr = Infinity;
        this.melder.abschnitt("vorbei");
    }

    get endTitel() {
        return "Die Zeit ist um";
    }
    get endZeile() {
        return `${this.serie} Apporte · ${this.treffer}× Dud getroffen`;
    }
    get abzeichen() {
        return abzeichen(ABZEICHEN, this.punkte);
    }

    // ---- pointer
    zeigerRunter(x: number, y: number): void {
        if (this.phase !== "laeuft" || this.ball.zustand !== "ruhe") return;
        if (Math.hypot(x - this.ruhe.x, y - this.ruhe.y) > 0.11 * this.H) return;
        this.ball.zustand = "gezogen";
        this.ball.zug = { ...this.ruhe };
    }

    zeigerBewegt(x: number, y: number): void {
        if (this.ball.zustand !== "gezogen") return;
        const p = gezogen(this.ruhe, { x, y }, 0.2 * this.H);
        this.ball.zug = p;
        this.ball.x = p.x;
        this.ball.y = p.y;
    }

    /** The landing point of a release with this pull: clamped to the field, then at least 0.22·V long. */
    landung(zug: Punkt): Punkt {
        const r = this.ruhe;
        const z = ziel(r, zug, HEBEL);
        const p = { x: klemme(z.x, this.fx(0.07), this.fx(0.93)), y: klemme(z.y, this.fern, this.nah - 6) };
        const d = Math.hypot(p.x - r.x, p.y - r.y);
        const min = 0.22 * this.V;
        if (d >= min || d === 0) return p;
        return { x: r.x + ((p.x - r.x) / d) * min, y: r.y + ((p.y - r.y) / d) * min };
    }

    zeigerHoch(): void {
        if (this.ball.zustand !== "gezogen" || !this.ball.zug) return;
        const zug = this.ball.zug;
        this.ball.zug = null;
        Object.assign(this.ball, this.ruhe);
        if (zugLaenge(this.ruhe, zug) < 0.04 * this.H) {
            this.ball.zustand = "ruhe";
            return;
        }
        const nach = this.landung(zug);
        const d = Math.hypot(nach.x - this.ruhe.x, nach.y - this.ruhe.y);
        this.flug = { von: this.ruhe, nach, dauer: 0.45 + d / (4.2 * this.V), bogen: Math.min(0.22 * d + 0.045 * this.H, 0.3 * this.H), t: 0 };
        this.ball.zustand = "flug";
        this.uhrLaeuft = true;
    }
}
