// Derezedarode-Rudovov's rules without any drawing: the pilot's steering, the gates of galaxies, scoring,
// sectors and lives. Advanced in fixed steps; every random choice goes through the injected source.
import { klemme, type Schwebe } from "../geometrie";
import type { Abschnitt } from "../vertrag";
import { abzeichen, type Melder, type RekordSpeicher } from "../wurmloch/regeln";
import { index, ziehe, type Zufall } from "../zufall";

export interface Pilot {
    id: string;
    name: string;
    wesen: string;
    trefferFaktor: number;
    tempoFaktor: number;
}

export const PILOTEN: readonly Pilot[] = [
    { id: "quonda", name: "Quonda", wesen: "Ausgewogen. Manchmal wartet abseits ein Bonus-Stern.", trefferFaktor: 1, tempoFaktor: 1 },
    { id: "nova", name: "Vude", wesen: "Langsam und präzise. Fehlerlose Serien bringen mehr Punkte.", trefferFaktor: 0.8, tempoFaktor: 0.85 },
    { id: "pico", name: "Zazu", wesen: "Schnell und wachsam. Eine der falschen Galaxien färbt er vorher rot.", trefferFaktor: 1, tempoFaktor: 1.3 },
    { id: "dera", name: "Dera", wesen: "Großzügig. Der erste Fehler jedes Sektors wird verziehen.", trefferFaktor: 1.35, tempoFaktor: 0.95 },
];

export const pilot = (id?: string): Pilot => PILOTEN.find((p) => p.id === id) ?? PILOTEN[0]!;

export const BILDER: Readonly<Record<string, string>> = {
    haus: "Haus", herz: "Herz", mond: "Mond", hund: "Hund", baum: "Baum", stern: "Stern", sonne: "Sonne", katze: "Katze",
    blume: "Blume", auto: "Auto", berg: "Berg", vogel: "Vogel", fisch: "Fisch", wolke: "Wolke", apfel: "Apfel", uhr: "Uhr",
    rakete: "Rakete", pilz: "Pilz", schmetterling: "Schmetterling", regenbogen: "Regenbogen", krone: "Krone", kerze: "Kerze",
    boot: "Boot", glocke: "Glocke", zelt: "Zelt", blitz: "Blitz",
};

export const HINWEIS_START = "Zeiger hoch und runter (oder Pfeiltasten) steuert – fliege durch die gesuchte Galaxie";

export const ABZEICHEN: readonly [number, string][] = [
    [800, "Admiral"],
    [400, "Kapitän"],
    [150, "Pilot"],
    [0, "Kadett"],
];

export interface Tor {
    x: number;
    bilder: string[];
    richtig: number;
    bahnen: number[];
    radius: number;
    gewertet: boolean;
}

export interface Stern {
    x: number;
    y: number;
    genommen: boolean;
}

/** The lane that counts at height y: the nearest, the upper one on a tie. */
export function naechsteBahn(bahnen: readonly number[], y: number): number {
    let best = 0;
    for (let i = 1; i < bahnen.length; i++) if (Math.abs(bahnen[i]! - y) < Math.abs(bahnen[best]! - y)) best = i;
    return best;
}

/** The lane Zazu colours red: the first wrong one. */
export const roteBahn = (t: Pick<Tor, "richtig">) => (t.richtig === 0 ? 1 : 0);

export class Passage {
    phase: Abschnitt = "start";
    pilot: Pilot = PILOTEN[0]!;
    punkte = 0;
    sektor = 1;
    leben = 3;
    serie = 0;
    richtige = 0;
    verziehen = false;
    y: number;
    zielY: number;
    vy = 0;
    wackeln = 0;
    tore: Tor[] = [];
    sterne: Stern[] = [];
    hinweis = HINWEIS_START;
    schweben: Schwebe[] = [];
    neuerRekord = false;
    endeZeit = 0;
    t = 0;
    private hoch = false;
    private runter = false;

    constructor(
        public W: number,
        public H: number,
        private readonly zufall: Zufall,
        private readonly rekord: RekordSpeicher,
        /** Pictures that give a galaxy (a line drawing with enough points). */
        private readonly bilder: readonly string[] = Object.keys(BILDER),
        private readonly melder: Melder = { abschnitt: () => {}, stand: () => {} },
    ) {
        this.W = Math.max(300, W);
        this.H = Math.max(300, H);
        this.y = this.zielY = 0.56 * this.H;
    }

    get FW() {
        return Math.min(this.W, 1.2 * this.H);
    }
    get X0() {
        return (this.W - this.FW) / 2;
    }
    get V() {
        return (this.FW + 0.46 * this.H) / 2;
    }
    get pilotX() {
        return this.X0 + 0.34 * this.FW;
    }
    bahnen(sektor = this.sektor): number[] {
        return (sektor >= 4 ? [0.34, 0.49, 0.64, 0.79] : [0.36, 0.56, 0.76]).map((f) => f * this.H);
    }
    tiefe(y: number) {
        return klemme((y - 0.3 * this.H) / (0.55 * this.H), 0, 1);
    }
    galaxieSkala(y: number) {
        return 0.72 + 0.28 * this.tiefe(y);
    }
    pilotHoehe(y = this.y) {
        return 0.115 * this.H * (0.6 + 0.4 * this.tiefe(y));
    }
    get tempo() {
        return 0.34 * this.V * (1 + 0.12 * (this.sektor - 1)) * this.pilot.tempoFaktor;
    }

    groesse(W: number, H: number): void {
        const sx = Math.max(300, W) / this.W;
        const sy = Math.max(300, H) / this.H;
        if (sx === 1 && sy === 1) return;
        this.W = Math.max(300, W);
        this.H = Math.max(300, H);
        this.y *= sy;
        this.zielY *= sy;
        for (const t of this.tore) {
            t.x *= sx;
            t.bahnen = t.bahnen.map((b) => b * sy);
            t.radius *= sy;
        }
        for (const s of this.sterne) {
            s.x *= sx;
            s.y *= sy;
        }
    }

    start(wahl?: string): void {
        this.pilot = pilot(wahl);
        this.punkte = 0;
        this.sektor = 1;
        this.leben = 3;
        this.serie = 0;
        this.richtige = 0;
        this.verziehen = false;
        this.tore = [];
        this.sterne = [];
        this.schweben = [];
        this.neuerRekord = false;
        this.endeZeit = 0;
        this.hinweis = HINWEIS_START;
        this.t = 0;
        this.y = this.zielY = 0.56 * this.H;
        this.phase = "laeuft";
        this.neuesTor(1.05 * this.W);
        this.melder.abschnitt("laeuft");
        this.melder.stand();
    }

    /** A gate at x with a different picture per lane; with Quonda sometimes a bonus star behind it. */
    neuesTor(x: number): Tor {
        const bahnen = this.bahnen();
        const abstand = bahnen[1]! - bahnen[0]!;
        const tor: Tor = {
            x,
            bilder: ziehe(this.zufall, this.bilder, bahnen.length),
            richtig: index(this.zufall, bahnen.length),
            bahnen,
            radius: Math.min(0.095 * this.H, 0.43 * abstand),
            gewertet: false,
        };
        this.tore.push(tor);
        if (this.pilot.id === "quonda" && this.zufall() < 1 / 3) {
            const i = index(this.zufall, bahnen.length - 1);
            this.sterne.push({ x: x + 0.45 * this.V, y: (bahnen[i]! + bahnen[i + 1]!) / 2, genommen: false });
        }
        return tor;
    }

    get naechstesTor(): Tor | undefined {
        return this.tore.find((t) => !t.gewertet);
    }

    /** The head line: what to fly through next. */
    get kopfzeile(): string {
        const t = this.naechstesTor;
        return t ? `Fliege durch: ${BILDER[t.bilder[t.richtig]!] ?? t.bilder[t.richtig]}` : "";
    }

    taste(code: string, runter: boolean): boolean {
        if (code === "ArrowUp" || code === "KeyW") this.hoch = runter;
        else if (code === "ArrowDown" || code === "KeyS") this.runter = runter;
        else if (!["ArrowLeft", "ArrowRight", "KeyA", "KeyD"].includes(code)) return false;
        return true;
    }

    zeiger(y: number): void {
        this.zielY = klemme(y, 0.2 * this.H, 0.9 * this.H);
    }

    zeigerRunter(_x: number, y: number): void {
        if (this.phase === "laeuft") this.zeiger(y);
    }

    zeigerBewegt(_x: number, y: number): void {
        if (this.phase === "laeuft") this.zeiger(y);
    }

    zeigerHoch(): void {}

    schritt(dt: number): void {
        this.t += dt;
        for (const s of this.schweben) s.alter += dt;
        this.schweben = this.schweben.filter((s) => s.alter < 1.6);
        this.wackeln = Math.max(0, this.wackeln - dt);
        if (this.phase === "vorbei") {
            this.endeZeit += dt;
            return;
        }
        if (this.phase !== "laeuft") return;
        const richtung = (this.runter ? 1 : 0) - (this.hoch ? 1 : 0);
        if (richtung !== 0) this.zielY = klemme(this.zielY + richtung * 0.9 * this.H * dt, 0.2 * this.H, 0.9 * this.H);
        const vorher = this.y;
        this.y += (this.zielY - this.y) * Math.min(1, 9 * dt);
        this.vy = dt > 0 ? (this.y - vorher) / dt : 0;
        const dx = this.tempo * dt;
        for (const t of this.tore) t.x -= dx;
        for (const s of this.sterne) s.x -= dx;
        this.tore = this.tore.filter((t) => t.x > -0.3 * this.W);
        this.sterne = this.sterne.filter((s) => s.x > -0.3 * this.W && !s.genommen);
        for (const s of this.sterne) {
            if (Math.abs(s.x - this.pilotX) <= 0.07 * this.V && Math.abs(s.y - this.y) <= 0.05 * this.H) {
                s.genommen = true;
                this.punkte += 5;
                this.schweben.push({ text: "+5 ★", x: this.pilotX, y: this.y - this.pilotHoehe(), alter: 0, farbe: "#ffd36b" });
                this.melder.stand();
            }
        }
        const t = this.naechstesTor;
        if (t && t.x <= this.pilotX) this.werte(t);
        if (this.phase !== "laeuft") return;
        while (this.tore.filter((x) => !x.gewertet).length < 2) {
            const letzte = this.tore[this.tore.length - 1];
            this.neuesTor(Math.max(letzte ? letzte.x + 0.95 * this.V : 0, 1.05 * this.W));
        }
    }

    /** Scores the gate at the pilot's height. */
    werte(t: Tor): void {
        t.gewertet = true;
        const bahn = naechsteBahn(t.bahnen, this.y);
        const drin = Math.abs(this.y - t.bahnen[bahn]!) <= t.radius * this.galaxieSkala(t.bahnen[bahn]!) * this.pilot.trefferFaktor;
        const oben = { x: this.pilotX, y: this.y - this.pilotHoehe() };
        if (drin && bahn === t.richtig) {
            this.serie += 1;
            const n = 10 + Math.min(this.serie, 10) * (this.pilot.id === "nova" ? 3 : 2);
            this.punkte += n;
            this.richtige += 1;
            this.schweben.push({ text: `+${n}${this.serie >= 3 ? `  ×${this.serie}` : ""}`, ...oben, alter: 0, farbe: "#7cffb2" });
            if (this.richtige % 6 === 0) {
                this.sektor += 1;
                this.verziehen = false;
                this.schweben.push({ text: `Sektor ${this.sektor}`, x: 0.5 * this.W, y: 0.25 * this.H, alter: 0, farbe: "#ffd36b" });
            }
            this.melder.stand();
            return;
        }
        this.serie = 0;
        if (this.pilot.id === "dera" && !this.verziehen) {
            this.verziehen = true;
            this.schweben.push({ text: "Macht nichts!", ...oben, alter: 0, farbe: "#9fd8ff" });
            this.melder.stand();
            return;
        }
        this.leben -= 1;
        this.wackeln = 0.5;
        this.schweben.push({ text: drin ? "Falsche Galaxie" : "Daneben", ...oben, alter: 0, farbe: "#ff8a8a" });
        this.melder.stand();
        if (this.leben <= 0) this.ende();
    }

    /** Whether Zazu's red mark shows on this gate now. */
    rotSichtbar(t: Tor): boolean {
        return this.pilot.id === "pico" && t === this.naechstesTor && t.x > this.pilotX && t.x <= 0.85 * this.W;
    }

    private ende(): void {
        this.phase = "vorbei";
        this.endeZeit = 0;
        this.neuerRekord = this.rekord.melden(this.punkte);
        this.melder.abschnitt("vorbei");
    }

    get endTitel() {
        return "Flug beendet";
    }
    get endZeile() {
        return `Sektor ${this.sektor} · ${this.pilot.name}`;
    }
    get abzeichen() {
        return abzeichen(ABZEICHEN, this.punkte);
    }
    get lebenText() {
        return this.leben > 0 ? "❤".repeat(this.leben) : "–";
    }
}
