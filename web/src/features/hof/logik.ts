// The farm's small rules the engine keeps: when the places' entrances may fire, the house door's arming,
// the role switch with the apprentice's one-time loading, the idle scripts of the companions and the door's
// flash before the laboratory.
import type { Ort } from "./orte";
import { HAUSTUER, gehHoehe } from "./welt";

export const ORT_PAUSE = 4;
export const GESPRAECH_PAUSE = 1.5;
export const HAUS_NAH = 1.5;
export const HAUS_WEG = 3.8;

export interface Spielerlage {
    x: number;
    y: number;
    z: number;
    fliegt: boolean;
}

export type EingangsTreffer = { art: "ort"; ort: Ort } | { art: "haus" } | null;

/** The entrances: places under the played figure, and the house door for Ziru. */
export class Eingaenge {
    pauseBis = 0;
    /** The house door fires only after Ziru has been farther than 3.8 from it. */
    hausArm = false;

    nachOrt(zeit: number): void {
        this.pauseBis = Math.max(this.pauseBis, zeit + ORT_PAUSE);
    }

    nachGespraech(zeit: number): void {
        this.pauseBis = Math.max(this.pauseBis, zeit + GESPRAECH_PAUSE);
    }

    /** Tests the played figure against the entrances; a place's hit pauses them for 4 s. */
    pruefe(zeit: number, p: Spielerlage, ziru: boolean, orte: readonly Ort[]): EingangsTreffer {
        const d = Math.hypot(p.x - HAUSTUER.x, p.z - HAUSTUER.z);
        if (d > HAUS_WEG) this.hausArm = true;
        if (zeit < this.pauseBis) return null;
        for (const o of orte)
            if (o.betreten?.(p.x, p.y, p.z)) {
                this.nachOrt(zeit);
                return { art: "ort", ort: o };
            }
        if (ziru && this.hausArm && d < HAUS_NAH && !p.fliegt && p.y - gehHoehe(p.x, p.z) < 1.2) {
            this.hausArm = false;
            return { art: "haus" };
        }
        return null;
    }
}

/** The laboratory's door flashes 0.9 s before the switch; with the calm switch it switches at once. */
export const laborBlitz = (ruhig: boolean) => (ruhig ? 0 : 0.9);
/** The membrane's brightening and the halo's growth at the flash's elapsed share l. */
export const blitz = (l: number) => ({ hell: 1 + 4 * l * l, halo: 1 + 0.5 * l });

export const ROLLEN_TEXT = {
    omni: "🧹 Ruzevozodezira sein (R)",
    lehrling: "🦄 Ziru sein (R)",
    laedt: "🧹 Ruzevozodezira lädt …",
} as const;

/** The role switch: the apprentice's model loads once; meanwhile R does nothing; a failed load stays Ziru. */
export class Rolle<M> {
    spieler: "omni" | "lehrling" = "omni";
    laedt = false;
    modell: M | null = null;

    constructor(
        private readonly laden: () => Promise<M>,
        private readonly beiWechsel: (spieler: "omni" | "lehrling", erstes: boolean) => void,
        private readonly knopf: (text: string, aus: boolean) => void,
        private readonly warne: (text: string) => void,
    ) {}

    async wechsle(): Promise<void> {
        if (this.laedt) return;
        if (this.spieler === "lehrling") {
            this.spieler = "omni";
            this.beiWechsel("omni", false);
            this.knopf(ROLLEN_TEXT.omni, false);
            return;
        }
        await this.werdeLehrling();
    }

    async werdeLehrling(): Promise<boolean> {
        if (this.laedt) return false;
        let erstes = false;
        if (!this.modell) {
            this.laedt = true;
            this.knopf(ROLLEN_TEXT.laedt, true);
            try {
                this.modell = await this.laden();
                erstes = true;
            } catch {
                this.warne("Ziru-Hof: Ruzevozodezira nicht verfügbar");
                this.knopf(ROLLEN_TEXT.omni, false);
                return false;
            } finally {
                this.laedt = false;
            }
        }
        this.spieler = "lehrling";
        this.beiWechsel("lehrling", erstes);
        this.knopf(ROLLEN_TEXT.lehrling, false);
        return true;
    }
}

// ---- idle scripts ------------------------------------------------------------------------------------------

export interface SkriptEintrag {
    /** A motion, or a still when `still` is set. */
    name: string;
    still?: boolean;
    sekunden: number;
}

const b = (name: string, sekunden: number): SkriptEintrag => ({ name, sekunden });
const s = (name: string, sekunden: number): SkriptEintrag => ({ name, sekunden, still: true });

export const LEERLAUF: Record<"quonda" | "lui", readonly SkriptEintrag[]> = {
    quonda: [
        b("ruhe", 6), s("denkt", 6), b("idee", 4), s("zeichnet", 8), b("trinken", 4), s("redet", 5), b("staunen", 4), b("wasserzauber", 7),
        s("zeigt", 3), b("lachen", 4), s("singt-mikrofon1", 9), b("atmen", 5), b("mitgefuehl", 4), b("ja", 3),
    ],
    lui: [b("ruhe", 5), s("sitzt", 6), b("zappeln", 3), b("tanzen", 5), s("schlafen", 9), s("zuhoeren", 4), b("atmen", 5), b("lachen", 4), b("staunen", 4), s("tanzt", 3)],
};

export const VORLADEN: Record<"quonda" | "lui", readonly string[]> = {
    quonda: ["ruhe", "gehen", "gehen-hoch", "gehen-runter", "lachen", "staunen", "aufstehen", "tanzen", "idee", "denken", "trinken", "wasserzauber", "atmen", "mitgefuehl", "ja"],
    lui: ["ruhe", "gehen", "gehen-hoch", "gehen-runter", "lachen", "staunen", "aufstehen", "tanzen", "zappeln", "fliegen", "abflug", "landen", "atmen"],
};

/** A figure's idle script: starts at a random entry among the first five and moves on when time is up. */
export class Leerlauf {
    i: number;
    t = 0;

    constructor(readonly liste: readonly SkriptEintrag[], zufall: () => number) {
        this.i = Math.floor(zufall() * Math.min(5, liste.length));
    }

    get eintrag(): SkriptEintrag {
        return this.liste[this.i]!;
    }

    schritt(dt: number): SkriptEintrag {
        this.t += dt;
        if (this.t >= this.eintrag.sekunden) {
            this.t = 0;
            this.i = (this.i + 1) % this.liste.length;
        }
        return this.eintrag;
    }

    /** The still shown now: singing alternates its two stills every 0.45 s. */
    still(): string {
        const e = this.eintrag;
        if (e.name === "singt-mikrofon1") return Math.floor(this.t / 0.45) % 2 === 0 ? "singt-mikrofon1" : "singt-mikrofon2";
        return e.name;
    }
}

/** The walk motion for a screen direction: up or down when the depth part exceeds 1.4 × the sideways part. */
export function gehBewegung(seitlich: number, tiefe: number): { name: string; gespiegelt: boolean } {
    if (Math.abs(tiefe) > 1.4 * Math.abs(seitlich)) return { name: tiefe > 0 ? "gehen-hoch" : "gehen-runter", gespiegelt: false };
    return { name: "gehen", gespiegelt: seitlich < 0 };
}
