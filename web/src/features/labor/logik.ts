// The laboratory round without a scene: valves, disturbances, water, the player, plasma, Zora, splitting,
// the halves with their buckets and the end. The engine feeds it input and time, draws its state and plays
// the events it leaves in `ereignisse`.
import {
    bremsen, gehTempo, HAELFTEN, inPfuetze, K, leerePfuetzen, naechstesZiel, PATROUILLE, pfuetzenAltern, pfuetzeSetzen, plasmaLaden, PUNKTE, RAUM,
    RUNDE, schiessen, siegBonus, sterne, STUFEN, VENTILE, vollesPlasma, wasserSchritt,
    type EndGrund, type Modus, type Pfuetze, type Phase, type Plasma, type Stufe, type Ziel,
} from "./regeln";

export type Zufall = () => number;
export type Ton = "klack" | "ding" | "zap" | "knall" | "hupe" | "fanfare" | "platsch" | "gong";

export type Ereignis =
    | { art: "ton"; ton: Ton }
    | { art: "ansage"; text: string; dauer: number }
    | { art: "blitz"; staerke: number }
    | { art: "wackeln"; staerke: number }
    | { art: "ring"; x: number; z: number }
    | { art: "schuss"; x: number; y: number; z: number }
    | { art: "spritzer"; x: number; z: number }
    | { art: "clip"; clip: string; tempo: number }
    | { art: "ende"; grund: EndGrund };

export type EimerPhase = "tuer" | "raus" | "draussen" | "rein" | "giessen";
export type Aufgabe = { art: "ventil"; i: number } | { art: "eimer"; phase: EimerPhase; sekunden: number; geleert: boolean; seite: number } | null;

export interface Haelfte {
    x: number;
    z: number;
    rx: number;
    rz: number;
    ausweichen: number;
    ausweichPause: number;
    naechstePfuetze: number;
    gefangen: boolean;
    aktiv: boolean;
    drinnen: boolean;
    punkt: number;
    betaeubt: number;
    aufgabe: Aufgabe;
    tempo: number;
    seite: 1 | -1;
}

export interface Ventil {
    x: number;
    z: number;
    offen: boolean;
    aktiv: boolean;
}

export type ZoraModus = "patrouille" | "teilt" | "kommt" | "weg";

export interface Zora {
    x: number;
    z: number;
    y: number;
    winkel: number;
    tempo: number;
    modus: ZoraModus;
    sichtbar: boolean;
    betaeubt: number;
    aufgabe: { i: number; pause: number; offen: boolean } | null;
    punkt: number;
    pause: number;
    naechstePfuetze: number;
    sprung: { t: number; geteilt: boolean } | null;
}

export interface Spieler {
    x: number;
    z: number;
    winkel: number;
    tempo: number;
    langsamBis: number;
    drin: boolean;
    aktion: number;
    aktionVentil: number;
    ausfall: number;
    ausfallPause: number;
    ausfallX: number;
    ausfallZ: number;
}

const SPRUNG = 1.5;
const TEILEN_VOR_ENDE = 0.55;
const EIMER_TUER = { x: 0, z: -7.55 };
const EIMER_RAUS = { x: 0, z: -10.55 };
const EIMER_GIESSEN = { x: 0, z: -3.55 };

const zwischen = (z: Zufall, a: number, b: number) => a + (b - a) * z();
const abstand = (a: { x: number; z: number }, b: { x: number; z: number }) => Math.hypot(a.x - b.x, a.z - b.z);

/** Keeps a figure off the column and inside the room; in "erkunden" the doorway leads further out. */
export function einhegen(x: number, z: number, radius: number, tuerOffen: boolean): { x: number; z: number } {
    const innen = RAUM.saeuleAbstand + radius;
    let r = Math.hypot(x, z);
    if (r < innen) {
        const k = r < 1e-6 ? 0 : innen / r;
        x = r < 1e-6 ? 0 : x * k;
        z = r < 1e-6 ? innen : z * k;
        r = innen;
    }
    const imTor = tuerOffen && Math.abs(x) < RAUM.tuerBreite && z < 0;
    const max = imTor ? RAUM.tuerRadius : RAUM.aussen;
    if (r > max) {
        x *= max / r;
        z *= max / r;
    }
    return { x, z };
}

export class LaborLogik {
    modus: Modus = "spiel";
    phase: Phase = "bereit";
    stufe: Stufe = STUFEN.leicht;
    zeit = 0;
    introRest = 0;
    wasser = 0;
    punkte = 0;
    ventileZu = 0;
    gefangen = 0;
    teilungen = 0;
    ende: EndGrund | null = null;
    endZeit = 0;
    tuerOffen = false;
    ventile: Ventil[] = VENTILE.map((v) => ({ ...v, offen: false, aktiv: false }));
    pfuetzen: Pfuetze[] = leerePfuetzen();
    plasma: Plasma = vollesPlasma();
    spieler: Spieler = LaborLogik.neuerSpieler();
    zora: Zora = LaborLogik.neueZora();
    haelften: Haelfte[] = [];
    ereignisse: Ereignis[] = [];
    naechsteStoerung = Infinity;
    /** Valves of the timetable opened so far. */
    geplant = 0;
    naechsterEimer = Infinity;
    /** Seconds of real time in the round (for bolts, patrol pauses and stuns while time follows the song). */
    uhrzeit = 0;

    constructor(private readonly zufall: Zufall) {
        this.haelftenLeeren();
    }

    static neuerSpieler(): Spieler {
        return { x: 0, z: 6, winkel: Math.PI, tempo: 0, langsamBis: -Infinity, drin: false, aktion: 0, aktionVentil: -1, ausfall: 0, ausfallPause: 0, ausfallX: 0, ausfallZ: -1 };
    }

    static neueZora(): Zora {
        return { x: -3, z: 5, y: 0, winkel: 0, tempo: 0, modus: "patrouille", sichtbar: true, betaeubt: 0, aufgabe: null, punkt: 0, pause: 0, naechstePfuetze: 2.5, sprung: null };
    }

    private haelftenLeeren(): void {
        this.haelften = Array.from({ length: HAELFTEN }, (_, i) => ({
            x: 0, z: 0, rx: 0, rz: 1, ausweichen: 0, ausweichPause: 0, naechstePfuetze: 0, gefangen: false, aktiv: false, drinnen: true,
            punkt: 0, betaeubt: 0, aufgabe: null, tempo: 0, seite: i % 2 === 0 ? 1 : -1,
        }));
    }

    private melde(e: Ereignis): void {
        this.ereignisse.push(e);
    }

    private ansage(text: string, dauer: number): void {
        this.melde({ art: "ansage", text, dauer });
    }

    /** The valves a round uses. */
    get anzahlVentile(): number {
        return this.modus === "erkunden" ? VENTILE.length : this.stufe.ventile;
    }

    get offen(): number {
        return this.ventile.filter((v) => v.offen).length;
    }

    get maxOffen(): number {
        return this.modus === "erkunden" ? VENTILE.length : this.stufe.maxOffen;
    }

    get betaeubtDauer(): number {
        return this.modus === "erkunden" ? K.betaeubtErkunden : K.betaeubt;
    }

    /** Begins a round: everything back to the start, phase "intro". */
    start(modus: Modus, stufe: Stufe): void {
        this.modus = modus;
        this.stufe = stufe;
        this.phase = "intro";
        this.introRest = K.intro;
        this.zeit = 0;
        this.uhrzeit = 0;
        this.wasser = 0;
        this.punkte = 0;
        this.ventileZu = 0;
        this.gefangen = 0;
        this.teilungen = 0;
        this.geplant = 0;
        this.ende = null;
        this.ventile = VENTILE.map((v, i) => ({ ...v, offen: false, aktiv: i < this.anzahlVentile }));
        this.pfuetzen = leerePfuetzen();
        this.plasma = vollesPlasma();
        this.spieler = LaborLogik.neuerSpieler();
        this.zora = LaborLogik.neueZora();
        this.haelftenLeeren();
        this.naechsteStoerung = modus === "erkunden" ? 3 : stufe.stoerungAb;
        this.naechsterEimer = zwischen(this.zufall, stufe.eimer[0], stufe.eimer[1]);
        this.tuerOffen = modus === "erkunden";
        this.melde({ art: "clip", clip: "Arise", tempo: 1.35 });
        this.ansage(modus === "erkunden" ? "Erkunden: Zora dreht die Ventile auf … und der Ausgang liegt hinten." : "Der Meister ist fort … Das Labor ist noch trocken.", 3.2);
    }

    // ---- the frame ----------------------------------------------------------------------------------------

    /**
     * One frame: `dt` seconds of movement; `zeit`, when given, is the game time to take (the song's position),
     * else the time runs on by `dt`. `eingabe` is the walking direction, at most length 1.
     */
    schritt(dt: number, eingabe: { x: number; z: number }, zeit?: number): void {
        if (this.phase === "intro") {
            this.introRest -= dt;
            if (this.introRest <= 0) this.phase = "spiel";
            return;
        }
        if (this.phase === "ende") return;
        this.uhrzeit += dt;
        if (this.phase === "bereit") {
            this.spielerSchritt(dt, eingabe);
            plasmaLaden(this.plasma, dt, this.stufe);
            this.zoraSchritt(dt);
            pfuetzenAltern(this.pfuetzen, this.uhrzeit);
            return;
        }
        this.zeit = zeit !== undefined ? Math.max(this.zeit, zeit) : this.zeit + dt;
        const t = this.zeit;
        if (this.modus === "spiel") {
            const plan = this.stufe.oeffnen;
            while (this.geplant < plan.length && t >= plan[this.geplant]!) {
                const i = this.geplant++;
                this.ventilAuf(i, i === 0 ? "Ein Ventil ist aufgesprungen!" : "Noch ein Ventil springt auf!", 2.2);
            }
        }
        this.stoerungen();
        this.wasser = wasserSchritt(this.wasser, this.offen, dt, this.stufe, this.modus);
        this.spielerSchritt(dt, eingabe);
        plasmaLaden(this.plasma, dt, this.stufe);
        this.teilen(t);
        this.zoraSchritt(dt);
        this.eimer(dt);
        for (let i = 0; i < this.haelften.length; i++) this.haelfteSchritt(i, dt);
        pfuetzenAltern(this.pfuetzen, this.uhrzeit);
        this.tuerOffen = this.modus === "erkunden" || this.zora.modus === "kommt" || this.haelften.some((h) => this.zurTuer(h));
        if (this.modus === "spiel") {
            if (this.wasser >= 1) this.beende("wasser");
            else if (this.teilungen === this.stufe.teilungen.length && this.haelften.every((h) => !h.aktiv || h.gefangen) && this.gefangen > 0) this.beende("gefangen");
            else if (t >= RUNDE) this.beende("zeit");
        }
    }

    private zurTuer(h: Haelfte): boolean {
        if (!h.aktiv || h.gefangen) return false;
        const a = h.aufgabe;
        if (a?.art === "eimer" && (a.phase === "raus" || a.phase === "draussen" || a.phase === "rein")) return true;
        return a?.art === "eimer" && a.phase === "tuer" && abstand(h, EIMER_TUER) < 5;
    }

    private ventilAuf(i: number, text: string, dauer: number): void {
        const v = this.ventile[i];
        if (!v || v.offen) return;
        v.offen = true;
        this.melde({ art: "ton", ton: "hupe" });
        this.ansage(text, dauer);
    }

    // ---- disturbances -------------------------------------------------------------------------------------

    /** Valves someone is on the way to. */
    get gezielt(): Set<number> {
        const s = new Set<number>();
        if (this.zora.aufgabe && !this.zora.aufgabe.offen) s.add(this.zora.aufgabe.i);
        for (const h of this.haelften) if (h.aufgabe?.art === "ventil") s.add(h.aufgabe.i);
        return s;
    }

    /** The free halves: active, uncaught, inside, not stunned, without task. */
    freieHaelften(): number[] {
        return this.haelften.flatMap((h, i) => (h.aktiv && !h.gefangen && h.drinnen && h.betaeubt <= 0 && !h.aufgabe ? [i] : []));
    }

    /** Gives out one disturbance now when the rules allow it; answers whether one was given. */
    stoerungGeben(): boolean {
        const gezielt = this.gezielt;
        if (this.offen + gezielt.size >= this.maxOffen) return false;
        const frei = this.ventile.flatMap((v, i) => (v.aktiv && !v.offen && !gezielt.has(i) ? [i] : []));
        if (frei.length === 0) return false;
        const i = frei[Math.min(frei.length - 1, Math.floor(this.zufall() * frei.length))]!;
        const z = this.zora;
        if (z.modus === "patrouille" && z.sichtbar && z.betaeubt <= 0 && !z.aufgabe) {
            z.aufgabe = { i, pause: 0, offen: false };
            return true;
        }
        const halb = this.freieHaelften();
        if (halb.length === 0) return false;
        const h = halb[Math.min(halb.length - 1, Math.floor(this.zufall() * halb.length))]!;
        this.haelften[h]!.aufgabe = { art: "ventil", i };
        return true;
    }

    private stoerungen(): void {
        if (this.zeit < this.naechsteStoerung) return;
        this.stoerungGeben();
        const [a, b] = this.modus === "erkunden" ? [5, 8] : this.stufe.stoerung;
        this.naechsteStoerung = this.zeit + zwischen(this.zufall, a, b);
    }

    // ---- the player ---------------------------------------------------------------------------------------

    private spielerSchritt(dt: number, eingabe: { x: number; z: number }): void {
        const s = this.spieler;
        s.ausfallPause = Math.max(0, s.ausfallPause - dt);
        if (s.aktion > 0) {
            const vorher = s.aktion;
            s.aktion = Math.max(0, s.aktion - dt);
            if (vorher > K.aktionZu && s.aktion <= K.aktionZu) this.ventilZu(s.aktionVentil);
        }
        const drin = inPfuetze(this.pfuetzen, s.x, s.z);
        const b = bremsen(s.langsamBis, s.drin, drin, this.uhrzeit);
        s.drin = drin;
        if (b.neu) {
            s.langsamBis = b.langsamBis;
            this.melde({ art: "ton", ton: "zap" });
            this.melde({ art: "wackeln", staerke: 0.35 });
        }
        let vx = 0;
        let vz = 0;
        if (s.ausfall > 0) {
            s.ausfall = Math.max(0, s.ausfall - dt);
            vx = s.ausfallX * K.ausfallTempo;
            vz = s.ausfallZ * K.ausfallTempo;
            s.tempo = K.ausfallTempo;
            s.winkel = Math.atan2(s.ausfallX, s.ausfallZ);
        } else if (s.aktion <= 0.12) {
            const l = Math.min(1, Math.hypot(eingabe.x, eingabe.z));
            const v = gehTempo(l, this.uhrzeit < s.langsamBis);
            s.tempo = v;
            if (v > 0) {
                const n = Math.hypot(eingabe.x, eingabe.z);
                vx = (eingabe.x / n) * v;
                vz = (eingabe.z / n) * v;
                const ziel = Math.atan2(vx, vz);
                let d = ziel - s.winkel;
                d = Math.atan2(Math.sin(d), Math.cos(d));
                s.winkel += d * Math.min(1, 12 * dt);
            }
        } else s.tempo = 0;
        const p = einhegen(s.x + vx * dt, s.z + vz * dt, RAUM.spielerRadius, this.tuerOffen && this.modus === "erkunden");
        s.x = p.x;
        s.z = p.z;
        if (s.ausfall > 0) this.fangen();
    }

    /** Whether the player stands in the doorway (in "erkunden" that leads out). */
    get imTor(): boolean {
        return this.spieler.z < -7.95 && Math.abs(this.spieler.x) < 1.3;
    }

    /** Space, E or "AKTION": turn the nearest open valve within reach, else lunge. */
    handeln(): void {
        if (this.phase !== "spiel" && this.phase !== "bereit") return;
        const s = this.spieler;
        if (s.ausfall > 0 || s.aktion > 0.3) return;
        let best = -1;
        let bestD = Infinity;
        this.ventile.forEach((v, i) => {
            const d = abstand(v, s);
            if (v.aktiv && v.offen && d <= K.reichweite && d < bestD) {
                best = i;
                bestD = d;
            }
        });
        if (best >= 0) {
            s.aktion = K.aktion;
            s.aktionVentil = best;
            s.winkel = Math.atan2(this.ventile[best]!.x - s.x, this.ventile[best]!.z - s.z);
            this.melde({ art: "clip", clip: "Attack", tempo: 2.4 });
            return;
        }
        if (s.ausfallPause > 0) return;
        let zx = Math.sin(s.winkel);
        let zz = Math.cos(s.winkel);
        let nah = Infinity;
        for (const h of this.haelften) {
            if (!h.aktiv || h.gefangen || !h.drinnen) continue;
            const d = abstand(h, s);
            if (d <= K.ausfallZiel && d < nah && d > 1e-6) {
                nah = d;
                zx = (h.x - s.x) / d;
                zz = (h.z - s.z) / d;
            }
        }
        s.ausfall = K.ausfallDauer;
        s.ausfallPause = K.ausfallPause;
        s.ausfallX = zx;
        s.ausfallZ = zz;
        this.melde({ art: "ton", ton: "knall" });
        this.melde({ art: "clip", clip: "Attack", tempo: 2.6 });
        this.fangen();
    }

    private ventilZu(i: number): void {
        const v = this.ventile[i];
        if (!v?.offen) return;
        v.offen = false;
        this.punkte += PUNKTE.ventil;
        this.ventileZu++;
        this.melde({ art: "ton", ton: "klack" });
        this.ansage(this.ventile.some((x) => x.offen) ? "Ein Ventil ist zu!" : "Alle Ventile sind zu!", 1.4);
    }

    private fangen(): void {
        const s = this.spieler;
        for (const h of this.haelften) {
            if (!h.aktiv || h.gefangen || !h.drinnen || abstand(h, s) > K.fangRadius) continue;
            h.gefangen = true;
            h.aktiv = false;
            this.eimerVerschuetten(h);
            h.aufgabe = null;
            this.gefangen++;
            this.punkte += PUNKTE.haelfte;
            this.melde({ art: "ton", ton: "ding" });
            this.melde({ art: "blitz", staerke: 0.5 });
            const alle = this.teilungen === this.stufe.teilungen.length && this.haelften.every((x) => !x.aktiv || x.gefangen);
            this.ansage(alle ? "Alle Hälften gefangen!" : "Eine Hälfte gefangen!", 1.6);
            s.ausfall = 0;
            return;
        }
    }

    /** A half's full bucket spills: a splash, no water. */
    private eimerVerschuetten(h: Haelfte): void {
        const a = h.aufgabe;
        if (a?.art === "eimer" && (a.phase === "rein" || a.phase === "giessen") && !a.geleert) {
            a.geleert = true;
            this.melde({ art: "spritzer", x: h.x, z: h.z });
            this.melde({ art: "ton", ton: "platsch" });
        }
    }

    // ---- plasma -------------------------------------------------------------------------------------------

    /** What plasma can hit from where the player stands. */
    ziele(): Ziel[] {
        const s = this.spieler;
        const out: Ziel[] = [];
        const nah = (x: number, z: number) => Math.hypot(x - s.x, z - s.z) <= K.schussWeite;
        this.pfuetzen.forEach((p, i) => {
            if (p.aktiv && nah(p.x, p.z)) out.push({ art: "pfuetze", index: i, x: p.x, z: p.z });
        });
        const z = this.zora;
        if (z.sichtbar && z.betaeubt <= 0 && z.modus !== "weg" && nah(z.x, z.z)) out.push({ art: "zora", index: 0, x: z.x, z: z.z });
        this.haelften.forEach((h, i) => {
            if (h.aktiv && !h.gefangen && h.drinnen && h.betaeubt <= 0 && nah(h.x, h.z)) out.push({ art: "haelfte", index: i, x: h.x, z: h.z });
        });
        return out;
    }

    get kannSchiessen(): boolean {
        return this.phase === "spiel" || this.phase === "bereit";
    }

    /** Fires at a target or a floor point; answers whether a shot left. */
    feuern(ziel: Ziel | { x: number; z: number } | null): boolean {
        if (!this.kannSchiessen) return false;
        const s = this.spieler;
        let punkt: { x: number; z: number };
        if (ziel) punkt = ziel;
        else punkt = { x: s.x + Math.sin(s.winkel) * 4, z: s.z + Math.cos(s.winkel) * 4 };
        if (!schiessen(this.plasma, this.uhrzeit)) return false;
        const treffer = "art" in punkt ? (punkt as Ziel) : null;
        let { x, z } = punkt;
        const d = Math.hypot(x - s.x, z - s.z);
        if (!treffer && d > K.schussWeite) {
            x = s.x + ((x - s.x) / d) * K.schussWeite;
            z = s.z + ((z - s.z) / d) * K.schussWeite;
        }
        s.winkel = Math.atan2(x - s.x, z - s.z);
        this.melde({ art: "ton", ton: "zap" });
        this.melde({ art: "schuss", x, y: treffer && treffer.art !== "pfuetze" ? 0.8 : 0.15, z });
        if (!treffer) return true;
        if (treffer.art === "pfuetze") {
            const p = this.pfuetzen[treffer.index];
            if (p?.aktiv) {
                p.aktiv = false;
                this.punkte += PUNKTE.pfuetze;
                this.melde({ art: "ring", x: p.x, z: p.z });
                this.melde({ art: "ton", ton: "ding" });
            }
            return true;
        }
        if (treffer.art === "zora") {
            const zo = this.zora;
            zo.betaeubt = this.betaeubtDauer;
            zo.aufgabe = null;
        } else {
            const h = this.haelften[treffer.index]!;
            h.betaeubt = this.betaeubtDauer;
            this.eimerVerschuetten(h);
            h.aufgabe = null;
        }
        this.punkte += PUNKTE.betaeubt;
        this.melde({ art: "blitz", staerke: 0.18 });
        this.ansage(this.modus === "erkunden" ? "Zora ist ausgeschaltet!" : "Betäubt! Jetzt kannst du sie fangen.", 1.6);
        return true;
    }

    /** F, Q or "BLITZ": the nearest target within range. */
    feuernNaechstes(): boolean {
        const s = this.spieler;
        let best: Ziel | null = null;
        let bestD = Infinity;
        for (const t of this.ziele()) {
            const d = Math.hypot(t.x - s.x, t.z - s.z);
            if (d < bestD) {
                best = t;
                bestD = d;
            }
        }
        return this.feuern(best);
    }

    /** A click: the aimed target, else the target nearest the click within 1.5 times its radius, else the floor point. */
    feuernKlick(gezielt: Ziel | null, x: number, z: number): boolean {
        return this.feuern(gezielt ?? naechstesZiel(this.ziele(), x, z, 1.5) ?? { x, z });
    }

    // ---- Zora ---------------------------------------------------------------------------------------------

    private pfuetzeLegen(x: number, z: number): void {
        pfuetzeSetzen(this.pfuetzen, x, z, this.uhrzeit + this.stufe.pfuetzeLeben);
    }

    private zoraSchritt(dt: number): void {
        const z = this.zora;
        if (z.modus === "weg") return;
        if (z.betaeubt > 0) {
            z.betaeubt = Math.max(0, z.betaeubt - dt);
            z.tempo = 0;
            return;
        }
        if (z.modus === "teilt") {
            const sp = z.sprung!;
            sp.t += dt;
            const anteil = Math.min(1, sp.t / SPRUNG);
            z.y = 0.9 * Math.sin(Math.PI * Math.min(1, 1.4 * anteil));
            if (!sp.geteilt && sp.t >= SPRUNG - TEILEN_VOR_ENDE) {
                sp.geteilt = true;
                this.spalten();
            }
            return;
        }
        if (z.modus === "kommt") {
            const ziel = { x: 0, z: -2.95 };
            if (this.gehe(z, ziel, 5, dt)) this.springen();
            return;
        }
        // patrol, or on the way to a valve
        const a = z.aufgabe;
        if (a) {
            if (a.offen) {
                a.pause -= dt;
                if (a.pause <= 0) z.aufgabe = null;
            } else {
                const v = this.ventile[a.i]!;
                if (this.gehe(z, { x: v.x + 0.9, z: v.z + 0.7 }, 3.2, dt)) {
                    this.ventilAuf(a.i, "Zora dreht ein Ventil auf!", 2);
                    a.offen = true;
                    a.pause = 0.8;
                }
            }
        } else if (z.pause > 0) {
            z.pause -= dt;
            z.tempo = 0;
        } else {
            const p = PATROUILLE[z.punkt]!;
            const nah = Math.hypot(this.spieler.x - z.x, this.spieler.z - z.z) < 4;
            if (this.gehe(z, p, nah ? 4.6 : 3.2, dt)) {
                z.pause = p.pause;
                z.punkt = (z.punkt + 1) % PATROUILLE.length;
            }
        }
        if (z.modus === "patrouille" && this.uhrzeit >= z.naechstePfuetze) {
            this.pfuetzeLegen(z.x, z.z);
            z.naechstePfuetze = this.uhrzeit + this.stufe.pfuetzeAlle;
        }
    }

    /** Walks a body towards a point; answers true on arrival. */
    private gehe(k: { x: number; z: number; winkel: number; tempo: number }, ziel: { x: number; z: number }, tempo: number, dt: number): boolean {
        const dx = ziel.x - k.x;
        const dz = ziel.z - k.z;
        const d = Math.hypot(dx, dz);
        if (d < 0.15) {
            k.tempo = 0;
            return true;
        }
        const s = Math.min(d, tempo * dt);
        const p = einhegen(k.x + (dx / d) * s, k.z + (dz / d) * s, RAUM.roboRadius, true);
        // The column may block the straight way: slide around it.
        if (Math.hypot(p.x - k.x, p.z - k.z) < s * 0.3) {
            const seitX = -dz / d;
            const seitZ = dx / d;
            const q = einhegen(k.x + seitX * s, k.z + seitZ * s, RAUM.roboRadius, true);
            k.x = q.x;
            k.z = q.z;
        } else {
            k.x = p.x;
            k.z = p.z;
        }
        k.winkel = Math.atan2(dx, dz);
        k.tempo = tempo;
        return false;
    }

    private teilen(t: number): void {
        const zeiten = this.stufe.teilungen;
        const n = this.teilungen + (this.zora.modus === "teilt" || this.zora.modus === "kommt" ? 1 : 0);
        const naechste = zeiten[n];
        if (this.modus !== "spiel" || naechste === undefined || t < naechste || this.zora.modus === "teilt" || this.zora.modus === "kommt") return;
        const z = this.zora;
        z.aufgabe = null;
        z.betaeubt = 0;
        if (n === 0) {
            this.springen();
            this.ansage("Zora teilt sich!", 2);
        } else {
            z.modus = "kommt";
            z.sichtbar = true;
            z.x = 0;
            z.z = -8.85;
            this.ansage("Zora kommt zurück – und teilt sich wieder!", 2.4);
        }
    }

    private springen(): void {
        const z = this.zora;
        z.modus = "teilt";
        z.sprung = { t: 0, geteilt: false };
        z.tempo = 0;
        this.melde({ art: "ton", ton: "hupe" });
    }

    /** Zora splits into the next two halves across the line from the player to him. */
    private spalten(): void {
        const z = this.zora;
        const s = this.spieler;
        let dx = z.x - s.x;
        let dz = z.z - s.z;
        const d = Math.hypot(dx, dz) || 1;
        dx /= d;
        dz /= d;
        const px = -dz;
        const pz = dx;
        const erste = this.teilungen * 2;
        for (let k = 0; k < 2; k++) {
            const i = erste + k;
            const h = this.haelften[i];
            if (!h) continue;
            const seite = k === 0 ? 1 : -1;
            let rx = dx + 0.6 * seite * px;
            let rz = dz + 0.6 * seite * pz;
            const l = Math.hypot(rx, rz);
            rx /= l;
            rz /= l;
            const p = einhegen(z.x + 0.5 * seite * px, z.z + 0.5 * seite * pz, RAUM.roboRadius, false);
            Object.assign(h, {
                x: p.x, z: p.z, rx, rz, ausweichen: 0, ausweichPause: zwischen(this.zufall, 2, 3), naechstePfuetze: this.uhrzeit + 2.5 + k,
                gefangen: false, aktiv: true, drinnen: true, punkt: (4 * i) % PATROUILLE.length, betaeubt: 0, aufgabe: null, tempo: 0,
            } satisfies Partial<Haelfte>);
        }
        z.modus = "weg";
        z.sichtbar = false;
        z.y = 0;
        z.sprung = null;
        this.teilungen++;
        this.melde({ art: "ton", ton: "knall" });
        this.melde({ art: "blitz", staerke: 1 });
        this.melde({ art: "wackeln", staerke: 0.5 });
        this.ansage(this.teilungen === 1 ? "Fange beide Hälften!" : "Zwei weitere Hälften!", 2);
    }

    // ---- buckets and halves -------------------------------------------------------------------------------

    private eimer(dt: number): void {
        if (this.modus !== "spiel") return;
        this.naechsterEimer -= dt;
        if (this.naechsterEimer > 0) return;
        this.naechsterEimer = zwischen(this.zufall, this.stufe.eimer[0], this.stufe.eimer[1]);
        const frei = this.freieHaelften();
        if (frei.length === 0) return;
        const i = frei[Math.min(frei.length - 1, Math.floor(this.zufall() * frei.length))]!;
        this.haelften[i]!.aufgabe = { art: "eimer", phase: "tuer", sekunden: 0, geleert: false, seite: this.zufall() < 0.5 ? -1 : 1 };
    }

    /** Advances a half's task; answers the point it heads for (with its radius) or null. */
    private aufgabeZiel(h: Haelfte, dt: number): { x: number; z: number; r: number } | null {
        const a = h.aufgabe;
        if (!a) return null;
        if (a.art === "ventil") {
            const v = this.ventile[a.i]!;
            const p = { x: v.x + 0.9, z: v.z + 0.7, r: 0.6 };
            if (abstand(h, p) <= p.r) {
                if (!v.offen) this.ventilAuf(a.i, "Eine Hälfte dreht ein Ventil auf!", 2);
                h.aufgabe = null;
                return null;
            }
            return p;
        }
        switch (a.phase) {
            case "tuer":
                if (abstand(h, EIMER_TUER) <= 0.8) {
                    a.phase = "raus";
                    this.ansage("Eine Hälfte öffnet die Tür …", 1.6);
                }
                return { ...EIMER_TUER, r: 0.8 };
            case "raus":
                if (h.z < -8.85) {
                    a.phase = "draussen";
                    a.sekunden = zwischen(this.zufall, 4.5, 6.5);
                    h.drinnen = false;
                    return null;
                }
                return { ...EIMER_RAUS, r: 0.3 };
            case "draussen":
                a.sekunden -= dt;
                if (a.sekunden <= 0) {
                    a.phase = "rein";
                    h.drinnen = true;
                    h.x = 0.5 * a.seite;
                    h.z = -8.95;
                    this.ansage("Eine Hälfte bringt Wasser von draußen!", 1.6);
                }
                return null;
            case "rein":
                if (abstand(h, EIMER_GIESSEN) <= 0.7) {
                    a.phase = "giessen";
                    a.sekunden = 0.9;
                    return null;
                }
                return { ...EIMER_GIESSEN, r: 0.7 };
            case "giessen": {
                const vorher = a.sekunden;
                a.sekunden -= dt;
                if (vorher > 0.45 && a.sekunden <= 0.45 && !a.geleert) {
                    a.geleert = true;
                    this.wasser = Math.min(1, this.wasser + this.stufe.eimerWasser / 100);
                    this.ansage("Platsch! Das Wasser steigt.", 1.6);
                    this.melde({ art: "ton", ton: "platsch" });
                    this.melde({ art: "spritzer", x: h.x, z: h.z });
                }
                if (a.sekunden <= 0) h.aufgabe = null;
                return null;
            }
        }
    }

    private haelfteSchritt(i: number, dt: number): void {
        const h = this.haelften[i]!;
        if (!h.aktiv || h.gefangen) return;
        if (h.betaeubt > 0) {
            h.betaeubt = Math.max(0, h.betaeubt - dt);
            h.tempo = 0;
            return;
        }
        const a = h.aufgabe;
        const ziel = this.aufgabeZiel(h, dt);
        if (!h.drinnen || (h.aufgabe?.art === "eimer" && h.aufgabe.phase === "giessen")) {
            h.tempo = 0;
            return;
        }
        const s = this.spieler;
        const ds = abstand(h, s);
        const weg = ds > 1e-6 ? { x: (h.x - s.x) / ds, z: (h.z - s.z) / ds } : { x: 0, z: 1 };
        let gx: number;
        let gz: number;
        if (ziel) {
            const d = Math.max(1e-6, abstand(h, ziel));
            gx = (ziel.x - h.x) / d;
            gz = (ziel.z - h.z) / d;
            if (ds < 2.6) {
                gx += weg.x;
                gz += weg.z;
            }
        } else if (ds < 8.5 && h.aufgabe === null && a === null) {
            gx = weg.x;
            gz = weg.z;
        } else {
            const p = PATROUILLE[h.punkt]!;
            const d = abstand(h, p);
            if (d < 0.8) h.punkt = (h.punkt + 3) % PATROUILLE.length;
            gx = (p.x - h.x) / Math.max(1e-6, d);
            gz = (p.z - h.z) / Math.max(1e-6, d);
        }
        // the column, the wall and the other halves
        const r = Math.hypot(h.x, h.z);
        const raus = h.aufgabe?.art === "eimer" && (h.aufgabe.phase === "raus" || h.aufgabe.phase === "tuer");
        if (r > 1e-6) {
            const nx = h.x / r;
            const nz = h.z / r;
            if (r < 3.95) {
                gx += 0.9 * nx + 1.6 * -nz;
                gz += 0.9 * nz + 1.6 * nx;
            }
            if (r > 7 && !raus) {
                const k = 1 + 0.6 * (r - 7);
                gx += -k * nx + 1.2 * -nz;
                gz += -k * nz + 1.2 * nx;
            }
        }
        for (const o of this.haelften) {
            if (o === h || !o.aktiv || o.gefangen || !o.drinnen) continue;
            const d = abstand(h, o);
            if (d < 3 && d > 1e-6) {
                gx += (0.8 * (h.x - o.x)) / d;
                gz += (0.8 * (h.z - o.z)) / d;
            }
        }
        const gl = Math.hypot(gx, gz) || 1;
        gx /= gl;
        gz /= gl;
        h.ausweichPause = Math.max(0, h.ausweichPause - dt);
        if (h.ausweichen > 0) h.ausweichen = Math.max(0, h.ausweichen - dt);
        else if (ds < 2.4 && h.ausweichPause <= 0) {
            const seite = this.zufall() < 0.5 ? -1 : 1;
            let rx = seite * -weg.z + 0.4 * gx;
            let rz = seite * weg.x + 0.4 * gz;
            const l = Math.hypot(rx, rz) || 1;
            rx /= l;
            rz /= l;
            h.rx = rx;
            h.rz = rz;
            h.ausweichen = 0.42;
            h.ausweichPause = 0.42 + 2.3;
        } else {
            const k = Math.min(1, 6 * dt);
            h.rx += (gx - h.rx) * k;
            h.rz += (gz - h.rz) * k;
            const l = Math.hypot(h.rx, h.rz) || 1;
            h.rx /= l;
            h.rz /= l;
        }
        let v = h.ausweichen > 0 ? 7.2 : 4.7;
        if (ds < 3) v *= 1.08;
        v *= this.stufe.tempo;
        if (h.aufgabe) v *= 0.9;
        h.tempo = v;
        const p = einhegen(h.x + h.rx * v * dt, h.z + h.rz * v * dt, RAUM.roboRadius, raus || this.tuerOffen);
        h.x = p.x;
        h.z = p.z;
        if (!h.aufgabe && this.uhrzeit >= h.naechstePfuetze) {
            this.pfuetzeLegen(h.x, h.z);
            h.naechstePfuetze = this.uhrzeit + 2.2 * this.stufe.pfuetzeAlle;
        }
    }

    // ---- the end ------------------------------------------------------------------------------------------

    beende(grund: EndGrund): void {
        if (this.phase === "ende") return;
        this.phase = "ende";
        this.ende = grund;
        this.endZeit = Math.min(RUNDE, this.zeit);
        const w = Math.round(100 * this.wasser);
        if (grund === "gefangen") this.punkte += siegBonus(RUNDE - this.zeit, 100 * this.wasser);
        this.endWasser = w;
        this.endSterne = sterne(grund === "gefangen", 100 * this.wasser, RUNDE - this.zeit, this.ventileZu, this.gefangen);
        for (const v of this.ventile) v.offen = false;
        for (const h of this.haelften) h.aktiv = false;
        this.zora.modus = "weg";
        this.zora.sichtbar = false;
        this.zora.aufgabe = null;
        this.melde({ art: "ton", ton: grund === "gefangen" ? "fanfare" : "gong" });
        this.melde({ art: "ende", grund });
    }

    endWasser = 0;
    endSterne = 0;

    /** After the end: the water drains (6 % per second won, 14 % lost). */
    ablaufen(dt: number): void {
        if (this.phase !== "ende") return;
        this.wasser = Math.max(0, this.wasser - ((this.ende === "gefangen" ? 6 : 14) * dt) / 100);
    }
}
