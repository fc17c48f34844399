// Radeveze-Rezu's rules without any drawing: Dud's walk past the wormholes, the throw, the result of a turn,
// levels, clock and score. Advanced in fixed steps by the engine (or a test); every random choice goes
// through the injected source.
import { bogenHoehe, gezogen, inEllipse, klemme, lerp, tiefenSkala, ziel, zugLaenge, type Punkt, type Schwebe } from "../geometrie";
import type { Abschnitt } from "../vertrag";
import { index, ziehe, zwischen, type Zufall } from "../zufall";

export const SYMBOLE = ["herz", "haus", "mond", "baum", "blume", "stern", "fisch", "auto", "katze", "buch", "berg", "boot", "apfel", "pilz"] as const;
/** Time to throw after Dud turns, by level 1 … 6 (level 1: unlimited). */
export const WURFZEIT = [Infinity, 8, 6, 4.5, 3.5, 2.8] as const;
export const RUNDE_S = 90;
export const LOCH_PUNKTE = 100;
export const DUD_PUNKTE = 60;
export const TIMING_BONUS = 50;
export const STRAFE_S = 3;
export const HEBEL = 3.3;

export const HINWEIS_LAUFEN = "Dud läuft los … sobald er sich umdreht, zeigt er dir das Thema";
export const HINWEIS_JETZT = "Jetzt! Schleudere den Ball ins Wurmloch mit diesem Symbol";
export const HINWEIS_JETZT_1 = "Jetzt! Nimm dir Zeit – schleudere den Ball ins Wurmloch mit diesem Symbol";
export const HINWEIS_NOCH_NICHT = "Noch nicht – warte, bis Dud sich umdreht";

export const ABZEICHEN: readonly [number, string][] = [
    [1000, "Galaxie-Meister"],
    [600, "Supernova"],
    [250, "Komet"],
    [0, "Sternschnuppe"],
];

export function abzeichen(tabelle: readonly [number, string][], punkte: number): string {
    return tabelle.find(([ab]) => punkte >= ab)?.[1] ?? tabelle[tabelle.length - 1]![1];
}

export interface Loch {
    bx: number;
    by: number;
    symbol: string;
    phase: number;
}

export type Zugphase = "laufen" | "zeigen" | "flug" | "ergebnis" | "beamen";
export type DudBild = "gehen" | "gehen-hoch" | "gehen-runter" | "steht" | "tanzen" | "denken";

export interface Ball extends Punkt {
    /** Height above the ground while flying. */
    z: number;
    zustand: "ruhe" | "gezogen" | "flug" | "wackeln" | "gehalten";
    zug: Punkt | null;
    wackeln: number;
}

export interface Flug {
    von: Punkt;
    nach: Punkt;
    dauer: number;
    bogen: number;
    t: number;
}

export interface Melder {
    abschnitt(a: Abschnitt): void;
    stand(): void;
}

export interface RekordSpeicher {
    lesen(): number;
    /** True when `punkte` beat the record and were stored. */
    melden(punkte: number): boolean;
}

export class Wurmloch {
    phase: Abschnitt = "start";
    punkte = 0;
    serie = 0;
    stufe = 1;
    treffer = 0;
    luiTreffer = 0;
    zeit = RUNDE_S;
    thema = "";
    loecher: Loch[] = [];
    route: Punkt[] = [];
    routeDauer = 3;
    zugphase: Zugphase = "laufen";
    zugZeit = 0;
    zeigenSeit = 0;
    lui: Punkt & { bild: DudBild; links: boolean } = { x: 0, y: 0, bild: "steht", links: false };
    ball: Ball = { x: 0, y: 0, z: 0, zustand: "ruhe", zug: null, wackeln: 0 };
    flug: Flug | null = null;
    anteil = 0;
    hinweis = "";
    hinweisGruen = false;
    schweben: Schwebe[] = [];
    neuerRekord = false;
    /** Seconds since the end (the end screen counts the score up). */
    endeZeit = 0;
    /** Running time of the scene, for the drift. */
    t = 0;
    /** Seconds since the beam began, for its effect. */
    beamZeit = 0;
    private ergebnisZeit = 0;
    private naechsteStufeAb = 3;

    constructor(
        public W: number,
        public H: number,
        private readonly zufall: Zufall,
        private readonly rekord: RekordSpeicher,
        private readonly melder: Melder = { abschnitt: () => {}, stand: () => {} },
    ) {
        this.groesse(W, H);
        this.lochSatz();
        this.lui = { ...this.uebergabe, bild: "steht", links: false };
    }

    // ---- geometry
    get fern() {
        return 0.24 * this.H;
    }
    get nah() {
        return 0.92 * this.H;
    }
    skala(y: number) {
        return tiefenSkala(y, this.fern, this.nah);
    }
    luiHoehe(y: number) {
        return Math.min(0.22 * this.H, 0.17 * this.W) * this.skala(y);
    }
    get uebergabe(): Punkt {
        return { x: 0.36 * this.W, y: 0.84 * this.H };
    }
    get ruhe(): Punkt {
        return { x: 0.5 * this.W, y: 0.86 * this.H };
    }
    get maxZug() {
        return 0.2 * this.H;
    }
    ballRadius(y: number) {
        return 0.026 * this.H * this.skala(y);
    }
    lochRadien(y: number): { rx: number; ry: number } {
        const rx = Math.min(0.085 * this.W, 0.13 * this.H) * this.skala(y) * 1.12;
        return { rx, ry: 0.42 * rx };
    }
    get drift() {
        return this.stufe <= 1 ? 0.006 : this.stufe <= 3 ? 0.012 : 0.03;
    }
    lochMitte(l: Loch, t = this.t): Punkt {
        return {
            x: l.bx * this.W + Math.sin(0.7 * t + l.phase) * this.drift * this.W,
            y: l.by * this.H + Math.cos(0.5 * t + l.phase) * this.drift * 0.6 * this.H,
        };
    }
    get wurfzeit() {
        return WURFZEIT[this.stufe - 1] ?? WURFZEIT[5];
    }

    groesse(W: number, H: number): void {
        const alt = { W: this.W, H: this.H };
        this.W = Math.max(300, W);
        this.H = Math.max(300, H);
        if (this.ball.zustand === "ruhe" || this.ball.zustand === "wackeln") Object.assign(this.ball, this.ruhe);
        if (alt.W && alt.H && (alt.W !== this.W || alt.H !== this.H)) {
            this.lui.x *= this.W / alt.W;
            this.lui.y *= this.H / alt.H;
            this.route = this.route.map((p) => ({ x: (p.x * this.W) / alt.W, y: (p.y * this.H) / alt.H }));
        }
    }

    // ---- round
    start(): void {
        this.punkte = 0;
        this.serie = 0;
        this.stufe = 1;
        this.treffer = 0;
        this.luiTreffer = 0;
        this.zeit = RUNDE_S;
        this.neuerRekord = false;
        this.endeZeit = 0;
        this.schweben = [];
        this.naechsteStufeAb = 3;
        this.phase = "laeuft";
        this.melder.abschnitt("laeuft");
        this.melder.stand();
        this.neuerZug();
    }

    private lochSatz(): void {
        const vier = this.stufe >= 3;
        const xs = vier ? [0.14, 0.38, 0.62, 0.86] : [0.2, 0.5, 0.8];
        const ys = vier ? [0.48, 0.38, 0.39, 0.49] : [0.47, 0.37, 0.48];
        const symbole = ziehe(this.zufall, SYMBOLE, xs.length);
        this.loecher = xs.map((bx, i) => ({ bx, by: ys[i]!, symbol: symbole[i]!, phase: zwischen(this.zufall, 0, 2 * Math.PI) }));
        this.thema = this.loecher[index(this.zufall, this.loecher.length)]!.symbol;
    }

    /** Dud's route of a turn, from the hand-off point. */
    private routeBauen(): Punkt[] {
        const W = this.W;
        const H = this.H;
        const mitten = [...this.loecher].map((l) => this.lochMitte(l)).sort((a, b) => a.x - b.x);
        const r: Punkt[] = [this.uebergabe, { x: mitten[0]!.x, y: mitten[0]!.y - 0.075 * H }];
        const weitere = Math.min(mitten.length - 1, 1 + Math.floor((this.stufe - 1) / 2));
        for (let i = 1; i <= weitere; i++) {
            const m = mitten[i]!;
            r.push(i % 2 === 1 ? { x: m.x + 0.07 * W, y: m.y - 0.03 * H } : { x: m.x - 0.06 * W, y: m.y - 0.075 * H });
        }
        r.push({ x: klemme(zwischen(this.zufall, 0.35, 0.65), 0.3, 0.7) * W, y: 0.62 * H });
        return r;
    }

    private neuerZug(): void {
        this.lochSatz();
        this.route = this.routeBauen();
        this.routeDauer = Math.max(3, 4.8 - 0.35 * (this.stufe - 1));
        this.zugphase = "laufen";
        this.zugZeit = 0;
        this.zeigenSeit = 0;
        this.flug = null;
        Object.assign(this.lui, this.uebergabe, { bild: "gehen" as DudBild, links: false });
        this.ball = { ...this.ruhe, z: 0, zustand: "ruhe", zug: null, wackeln: 0 };
        this.setzeHinweis(HINWEIS_LAUFEN, false);
    }

    private setzeHinweis(text: string, gruen: boolean): void {
        this.hinweis = text;
        this.hinweisGruen = gruen;
    }

    private schwebe(text: string, p: Punkt, farbe?: string): void {
        this.schweben.push({ text, x: p.x, y: p.y, alter: 0, ...(farbe ? { farbe } : {}) });
    }

    /** Where Dud stands after `s` seconds of walking, and which way he faces. */
    private laufStelle(s: number): void {
        const r = this.route;
        const laengen = r.slice(1).map((p, i) => Math.hypot(p.x - r[i]!.x, p.y - r[i]!.y));
        const gesamt = laengen.reduce((a, b) => a + b, 0) || 1;
        let rest = klemme(s / this.routeDauer, 0, 1) * gesamt;
        for (let i = 0; i < laengen.length; i++) {
            const l = laengen[i]!;
            if (rest <= l || i === laengen.length - 1) {
                const a = r[i]!;
                const b = r[i + 1]!;
                const f = l > 0 ? klemme(rest / l, 0, 1) : 1;
                this.lui.x = a.x + (b.x - a.x) * f;
                this.lui.y = a.y + (b.y - a.y) * f;
                const dy = l > 0 ? (b.y - a.y) / l : 0;
                this.lui.bild = dy < -0.78 ? "gehen-hoch" : dy > 0.78 ? "gehen-runter" : "gehen";
                this.lui.links = b.x < a.x;
                return;
            }
            rest -= l;
        }
    }

    // ---- steps
    schritt(dt: number): void {
        this.t += dt;
        for (const s of this.schweben) s.alter += dt;
        this.schweben = this.schweben.filter((s) => s.alter < 1.6);
        if (this.ball.zustand === "wackeln") {
            this.ball.wackeln -= dt;
            if (this.ball.wackeln <= 0) this.ball.zustand = "ruhe";
        }
        if (this.phase === "vorbei") {
            this.endeZeit += dt;
            return;
        }
        if (this.phase !== "laeuft") return;
        this.zeit = Math.max(0, this.zeit - dt);
        this.zugZeit += dt;
        switch (this.zugphase) {
            case "laufen":
                this.laufStelle(this.zugZeit);
                if (this.zugZeit >= this.routeDauer) {
                    this.zugphase = "zeigen";
                    this.zeigenSeit = 0;
                    this.lui.bild = "steht";
                    this.lui.links = false;
                    this.setzeHinweis(this.stufe === 1 ? HINWEIS_JETZT_1 : HINWEIS_JETZT, true);
                } else if (this.zeit <= 0 && this.ball.zustand !== "gezogen") this.beamen();
                break;
            case "zeigen":
                this.zeigenSeit += dt;
                if (this.zeigenSeit >= this.wurfzeit) {
                    this.serie = 0;
                    this.ball.zustand = "ruhe";
                    Object.assign(this.ball, this.ruhe);
                    this.ergebnis("Zu spät", "denken");
                } else if (this.zeit <= 0 && this.ball.zustand !== "gezogen") this.beamen();
                break;
            case "flug":
                this.fliege(dt);
                break;
            case "ergebnis":
                this.ergebnisZeit += dt;
                if (this.ergebnisZeit >= 1.5) this.beamen();
                break;
            case "beamen":
                this.beamZeit += dt;
                if (this.beamZeit >= 0.3 && this.lui.x !== this.uebergabe.x) {
                    Object.assign(this.lui, this.uebergabe, { bild: "steht" as DudBild });
                    this.ball = { ...this.ruhe, z: 0, zustand: "ruhe", zug: null, wackeln: 0 };
                }
                if (this.beamZeit >= 0.62) {
                    if (this.zeit <= 0) this.ende();
                    else this.neuerZug();
                }
                break;
        }
    }

    private ergebnis(text: string, bild: DudBild, farbe?: string): void {
        this.zugphase = "ergebnis";
        this.ergebnisZeit = 0;
        this.lui.bild = bild;
        this.setzeHinweis(text, false);
        this.schwebe(text, { x: this.lui.x, y: this.lui.y - this.luiHoehe(this.lui.y) }, farbe);
    }

    private beamen(): void {
        this.zugphase = "beamen";
        this.beamZeit = 0;
    }

    private fliege(dt: number): void {
        const fl = this.flug!;
        fl.t += dt;
        const f = Math.min(1, fl.t / fl.dauer);
        const p = lerp(fl.von, fl.nach, f);
        this.ball.x = p.x;
        this.ball.y = p.y;
        this.ball.z = bogenHoehe(fl.bogen, f);
        if (f >= 0.6 && this.trifftDud()) {
            const n = DUD_PUNKTE + Math.round(TIMING_BONUS * 0.5 * this.anteil);
            this.punkte += n;
            this.serie += 1;
            this.luiTreffer += 1;
            this.ball.zustand = "gehalten";
            this.melder.stand();
            this.ergebnis(`+${n}  Dud getroffen!`, "tanzen", "#7cffb2");
            return;
        }
        if (f < 1) return;
        this.ball.z = 0;
        this.ball.zustand = "ruhe";
        const loch = this.loecher.find((l) => {
            const m = this.lochMitte(l);
            const { rx, ry } = this.lochRadien(m.y);
            return inEllipse(this.ball, m, rx, ry * 1.3);
        });
        if (loch && loch.symbol === this.thema) {
            const n = LOCH_PUNKTE + Math.round(TIMING_BONUS * this.anteil) + 10 * Math.min(this.serie, 5);
            this.punkte += n;
            this.serie += 1;
            this.treffer += 1;
            this.ball.zustand = "gehalten";
            this.melder.stand();
            this.ergebnis(`+${n}  Wurmloch!`, "tanzen", "#7cffb2");
            if (this.treffer >= this.naechsteStufeAb) {
                this.naechsteStufeAb += 3;
                if (this.stufe < 6) {
                    this.stufe += 1;
                    this.schwebe(`Stufe ${this.stufe}`, { x: 0.5 * this.W, y: 0.3 * this.H }, "#ffd36b");
                }
            }
        } else if (loch) {
            this.serie = 0;
            this.zeit = Math.max(0, this.zeit - STRAFE_S);
            this.ergebnis(`Falsches Wurmloch  −${STRAFE_S} s`, "denken", "#ff8a8a");
        } else {
            this.serie = 0;
            this.ergebnis("Daneben", "denken", "#ff8a8a");
        }
    }

    /** The Dud test of a flying ball: vertically close enough and inside the ellipse around his body. */
    trifftDud(): boolean {
        const h = this.luiHoehe(this.lui.y);
        const r = this.ballRadius(this.ball.y);
        if (Math.abs(this.ball.y - this.lui.y) > 0.6 * h) return false;
        return inEllipse({ x: this.ball.x, y: this.ball.y - this.ball.z }, { x: this.lui.x, y: this.lui.y - 0.5 * h }, 0.34 * h + r, 0.56 * h + r);
    }

    private ende(): void {
        this.phase = "vorbei";
        this.endeZeit = 0;
        this.neuerRekord = this.rekord.melden(this.punkte);
        this.lui.bild = "tanzen";
        this.melder.abschnitt("vorbei");
    }

    get endTitel(): string {
        return this.zeit <= 0 ? "Die Zeit ist um" : "Runde vorbei";
    }
    get endZeile(): string {
        return `${this.treffer} Wurmlöcher · ${this.luiTreffer}× Dud getroffen · Stufe ${this.stufe}`;
    }
    get abzeichen(): string {
        return abzeichen(ABZEICHEN, this.punkte);
    }

    // ---- pointer
    zeigerRunter(x: number, y: number): void {
        if (this.phase !== "laeuft" || (this.zugphase !== "laufen" && this.zugphase !== "zeigen")) return;
        if (this.ball.zustand !== "ruhe" && this.ball.zustand !== "wackeln") return;
        if (Math.hypot(x - this.ruhe.x, y - this.ruhe.y) > 0.1 * this.H) return;
        this.ball.zustand = "gezogen";
        this.ball.zug = { ...this.ruhe };
    }

    zeigerBewegt(x: number, y: number): void {
        if (this.ball.zustand !== "gezogen") return;
        const p = gezogen(this.ruhe, { x, y }, this.maxZug);
        this.ball.zug = p;
        this.ball.x = p.x;
        this.ball.y = p.y;
    }

    /** Where a release now would land, for the ring while dragging. */
    landung(zug: Punkt): Punkt {
        const z = ziel(this.ruhe, zug, HEBEL);
        return { x: klemme(z.x, 0.04 * this.W, 0.96 * this.W), y: klemme(z.y, this.fern, this.nah) };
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
        if (this.zugphase === "laufen") {
            this.ball.zustand = "wackeln";
            this.ball.wackeln = 0.45;
            this.setzeHinweis(HINWEIS_NOCH_NICHT, false);
            return;
        }
        if (this.zugphase !== "zeigen") {
            this.ball.zustand = "ruhe";
            return;
        }
        const nach = this.landung(zug);
        const d = Math.hypot(nach.x - this.ruhe.x, nach.y - this.ruhe.y);
        const fenster = this.stufe === 1 ? 10 : this.wurfzeit;
        this.anteil = Math.max(0, 1 - this.zeigenSeit / fenster);
        this.flug = {
            von: this.ruhe,
            nach,
            dauer: 0.5 + d / (2.2 * this.W),
            bogen: Math.min(0.28 * d + 0.05 * this.H, 0.34 * this.H),
            t: 0,
        };
        this.ball.zustand = "flug";
        this.zugphase = "flug";
    }
}
