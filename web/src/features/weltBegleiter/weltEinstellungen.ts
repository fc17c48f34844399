// The world companion's own size and distance on this machine ("quonda.welt.begleiter").
import { LOKAL } from "../../shared/keys";
import { lokalJson, lokalSchreiben } from "../../shared/lokal";

export interface WeltMass {
    groesse: number;
    abstand: number;
}

export const WELT_MASS_STANDARD: WeltMass = { groesse: 150, abstand: 34 };
export const GROESSE_MIN = 56;
export const GROESSE_MAX = 320;
export const ABSTAND_MAX = 100;

const zahl = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) ? v : null);
const klemmen = (v: number, a: number, b: number) => Math.min(b, Math.max(a, v));

/** Reads the stored values, limited to their ranges; a missing or non-numeric one takes its default. */
export function weltMassLesen(): WeltMass {
    const o = lokalJson<unknown>(LOKAL.weltBegleiter, null);
    const r = o && typeof o === "object" ? (o as Record<string, unknown>) : {};
    const g = zahl(r.groesse);
    const a = zahl(r.abstand);
    return {
        groesse: g === null ? WELT_MASS_STANDARD.groesse : klemmen(g, GROESSE_MIN, GROESSE_MAX),
        abstand: a === null ? WELT_MASS_STANDARD.abstand : klemmen(a, 0, ABSTAND_MAX),
    };
}

export function weltMassSchreiben(teil: Partial<WeltMass>): WeltMass {
    const neu = { ...weltMassLesen(), ...teil };
    const m = { groesse: klemmen(neu.groesse, GROESSE_MIN, GROESSE_MAX), abstand: klemmen(neu.abstand, 0, ABSTAND_MAX) };
    lokalSchreiben(LOKAL.weltBegleiter, JSON.stringify(m));
    return m;
}
