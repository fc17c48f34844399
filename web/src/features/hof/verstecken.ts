// Hide-and-seek on the farm as numbers: the spots, the phases of a round, the meter, Dud's flight from the
// seeker, finding, following and the result with the record against the running total.
import { bodenHoehe, WOLKENINSELN } from "./welt";

export interface Versteck {
    text: string;
    x: number;
    z: number;
    /** The cloud spot: 1.15 above the first cloud island, moving as it bobs. */
    wolke?: boolean;
}

export const VERSTECKE: readonly Versteck[] = [
    { text: "hinter der Scheune", x: -47, z: 14 },
    { text: "im Heuhaufen", x: 24, z: 10 },
    { text: "im Busch am Zaun", x: -18, z: 8 },
    { text: "im Busch bei den Blumen", x: 8, z: 18 },
    { text: "hinter dem Felsen", x: 38, z: -6 },
    { text: "hinter dem Holzstapel", x: -8, z: 28 },
    { text: "auf der Wolkeninsel", x: WOLKENINSELN[0]![0], z: WOLKENINSELN[0]![2], wolke: true },
];

export const REGELN = {
    lauf: 7,
    rennen: 1.7,
    zaehlen: 8,
    fundAbstand: 3.4,
    fundHoehe: 3.8,
    skala: 42,
    huschRadius: 9,
    huschAbstand: 14,
} as const;

export const suchZeit = (runde: number) => Math.max(50, 100 - 10 * (runde - 1));
export const fundPunkte = (rest: number) => 100 + Math.round(2 * Math.max(0, rest));

export type Phase = "frei" | "rennen" | "zaehlen" | "suchen" | "ende";
export type VersteckerId = "quonda" | "lui";
export const NAME: Record<VersteckerId, string> = { quonda: "Quonda", lui: "Dud" };
export const STARTPUNKT: Record<VersteckerId, { x: number; z: number }> = { quonda: { x: -3.5, z: -3 }, lui: { x: 3, z: 2 } };

export interface Verstecker {
    id: VersteckerId;
    versteck: Versteck | null;
    /** The spot it held when found (or at the end). */
    platz: Versteck | null;
    gefunden: boolean;
    folgt: boolean;
    /** Seconds after finding until it follows. */
    folgtIn: number;
}

/** Shuffles the seven spots; from round 2 on the cloud spot is always one of the first two. */
export function verstecke(runde: number, zufall: () => number): Versteck[] {
    const l = [...VERSTECKE];
    for (let i = l.length - 1; i > 0; i--) {
        const j = Math.floor(zufall() * (i + 1));
        [l[i], l[j]] = [l[j]!, l[i]!];
    }
    if (runde >= 2 && !l[0]!.wolke && !l[1]!.wolke) {
        const w = l.findIndex((v) => v.wolke);
        [l[1], l[w]] = [l[w]!, l[1]!];
    }
    return l;
}

/** A spot's place now: ground spots at the ground, the cloud spot above the island's height. */
export const versteckOrt = (v: Versteck, wolkenHoehe: number) => ({ x: v.x, y: v.wolke ? wolkenHoehe + 1.15 : bodenHoehe(v.x, v.z), z: v.z });

/** Found: closer than 3.4 horizontally and less than 3.8 in height. */
export const gefunden = (u: number, f: number) => u < REGELN.fundAbstand && Math.abs(f) < REGELN.fundHoehe;

/** The meter's word for a closeness. */
export function meterWort(naehe: number): string {
    if (naehe > 34) return "kalt";
    if (naehe > 22) return "frisch";
    if (naehe > 13) return "warm";
    if (naehe > 6.5) return "heiß";
    return "ganz heiß!";
}

export const meterFuellung = (naehe: number | null) => (naehe === null ? 0 : 1 - Math.min(1, naehe / REGELN.skala));

/** Dud's new spot when he flees: a random ground spot nobody holds, farther than 14 from Ziru; or none. */
export function huschZiel(belegt: readonly (Versteck | null)[], ziru: { x: number; z: number }, zufall: () => number): Versteck | null {
    const frei = VERSTECKE.filter((v) => !v.wolke && !belegt.includes(v) && Math.hypot(v.x - ziru.x, v.z - ziru.z) > REGELN.huschAbstand);
    return frei.length === 0 ? null : frei[Math.floor(zufall() * frei.length)]!;
}

export interface Ergebnis {
    titel: string;
    zeile: string;
    punkte: string;
}

export function ergebnis(gewonnen: boolean, verstecker: readonly Verstecker[], total: number, neuerRekord: boolean): Ergebnis {
    const nichtGefunden = verstecker.filter((v) => !v.gefunden);
    const liste = nichtGefunden.map((v) => `${NAME[v.id]} war ${v.platz?.text ?? ""}`);
    const einer = verstecker.some((v) => v.gefunden);
    return {
        titel: gewonnen ? "Alle gefunden! 🎉" : einer ? "Zeit ist um – einer fehlt noch." : "Zeit ist um!",
        zeile: liste.length ? `${liste.join(" · ")}.` : "Ziru ist die beste Sucherin.",
        punkte: `Punkte: ${total}${neuerRekord ? " · neuer Rekord!" : ""}`,
    };
}

export interface RundenUmgebung {
    zufall: () => number;
    /** The first cloud island's current height. */
    wolkenHoehe: () => number;
    /** Ziru's place. */
    ziru: () => { x: number; y: number; z: number };
    rekord: { lesen(): number; melden(punkte: number): boolean };
    /** Effects the engine shows. */
    beiFund?(v: Verstecker): void;
    beiEnde?(gewonnen: boolean): void;
    beiHuschen?(): void;
    beiStand?(): void;
}

/** The game state of hide-and-seek: rounds, phases, time, points and the hiders. */
export class Versteckspiel {
    runde = 0;
    phase: Phase = "frei";
    phaseZeit = 0;
    restZeit = 0;
    punkte = 0;
    luiGehuscht = false;
    meldung = "";
    meldungBis = 0;
    gewonnen = false;
    neuerRekord = false;
    readonly verstecker: Verstecker[] = [
        { id: "quonda", versteck: null, platz: null, gefunden: false, folgt: false, folgtIn: 0 },
        { id: "lui", versteck: null, platz: null, gefunden: false, folgt: false, folgtIn: 0 },
    ];

    constructor(private readonly u: RundenUmgebung) {}

    /** Whether the player may steer (not while the hiders run or Ziru counts). */
    get steuerbar(): boolean {
        return this.phase !== "rennen" && this.phase !== "zaehlen";
    }

    neueRunde(): void {
        this.runde++;
        this.phase = "rennen";
        this.phaseZeit = 0;
        this.luiGehuscht = false;
        this.gewonnen = false;
        this.neuerRekord = false;
        this.meldung = "";
        const l = verstecke(this.runde, this.u.zufall);
        this.verstecker.forEach((v, i) => Object.assign(v, { versteck: l[i]!, platz: l[i]!, gefunden: false, folgt: false, folgtIn: 0 }));
        this.u.beiStand?.();
    }

    ort(v: Versteck) {
        return versteckOrt(v, this.u.wolkenHoehe());
    }

    zeige(text: string, sekunden: number): void {
        this.meldung = text;
        this.meldungBis = this.phaseZeit + sekunden;
    }

    get aktuelleMeldung(): string {
        return this.phaseZeit < this.meldungBis ? this.meldung : "";
    }

    /** The closeness of the nearest hidden hider, or null when nobody is hidden. */
    naehe(): number | null {
        const z = this.u.ziru();
        let best: number | null = null;
        for (const v of this.verstecker) {
            if (v.gefunden || !v.versteck) continue;
            const p = this.ort(v.versteck);
            const n = Math.hypot(Math.hypot(p.x - z.x, p.z - z.z), 0.6 * (p.y - z.y));
            best = best === null ? n : Math.min(best, n);
        }
        return best;
    }

    schritt(dt: number): void {
        if (this.phase === "frei") return;
        this.phaseZeit += dt;
        for (const v of this.verstecker)
            if (v.gefunden && !v.folgt && v.folgtIn > 0) {
                v.folgtIn -= dt;
                if (v.folgtIn <= 0) v.folgt = true;
            }
        if (this.phase === "rennen" && this.phaseZeit >= REGELN.rennen) {
            this.phase = "zaehlen";
            this.phaseZeit = 0;
        } else if (this.phase === "zaehlen" && this.phaseZeit >= REGELN.zaehlen) {
            this.phase = "suchen";
            this.phaseZeit = 0;
            this.restZeit = suchZeit(this.runde);
            this.zeige("Ich komme!", 2.5);
        } else if (this.phase === "suchen") this.suchen(dt);
    }

    private suchen(dt: number): void {
        this.restZeit -= dt;
        const z = this.u.ziru();
        for (const v of this.verstecker) {
            if (v.gefunden || !v.versteck) continue;
            const p = this.ort(v.versteck);
            if (gefunden(Math.hypot(p.x - z.x, p.z - z.z), p.y - z.y)) this.finde(v);
        }
        const lui = this.verstecker[1]!;
        if (this.runde >= 2 && !this.luiGehuscht && !lui.gefunden && lui.versteck && Math.hypot(lui.versteck.x - z.x, lui.versteck.z - z.z) < REGELN.huschRadius) {
            const neu = huschZiel(this.verstecker.map((v) => v.versteck), z, this.u.zufall);
            if (neu) {
                lui.versteck = neu;
                lui.platz = neu;
                this.luiGehuscht = true;
                this.zeige("Dud huscht davon!", 2.5);
                this.u.beiHuschen?.();
            }
        }
        if (this.verstecker.every((v) => v.gefunden)) this.ende(true);
        else if (this.restZeit <= 0) this.ende(false);
    }

    finde(v: Verstecker): void {
        v.gefunden = true;
        v.versteck = null;
        v.folgtIn = 3.2;
        const plus = fundPunkte(this.restZeit);
        this.punkte += plus;
        this.zeige(`${NAME[v.id]} gefunden!  +${plus}`, 2.4);
        this.u.beiFund?.(v);
        this.u.beiStand?.();
    }

    ende(gewonnen: boolean): void {
        this.phase = "ende";
        this.phaseZeit = 0;
        this.meldung = "";
        this.meldungBis = 0;
        this.gewonnen = gewonnen;
        if (gewonnen) this.punkte += 100;
        this.neuerRekord = this.u.rekord.melden(this.punkte);
        this.u.beiEnde?.(gewonnen);
        this.u.beiStand?.();
    }

    ergebnis(): Ergebnis {
        return ergebnis(this.gewonnen, this.verstecker, this.punkte, this.neuerRekord);
    }

    /** The top line for the phase. */
    kopfzeile(): string {
        switch (this.phase) {
            case "rennen":
                return "Ziru hält die Augen zu …";
            case "zaehlen":
                return "Ziru zählt …";
            case "suchen": {
                const [q, l] = this.verstecker;
                return `${Math.max(0, Math.ceil(this.restZeit))} s · Quonda ${q!.gefunden ? "✓" : "?"} · Dud ${l!.gefunden ? "✓" : "?"}`;
            }
            default:
                return "";
        }
    }

    /** The middle line: the count's seconds, or the current message. */
    mitte(): string {
        if (this.phase === "zaehlen") return String(Math.ceil(REGELN.zaehlen - this.phaseZeit));
        return this.aktuelleMeldung;
    }
}
