// How the world companion's motion state is shown: the figure's state for the shared figure presentation, the
// angle of its flight and where the menu and the answer bubble sit around it.
import type { MiniBewegung } from "../mini/figurWahl";
import type { LaufBild, Punkt, WeltZustand } from "./lauf";

/**
 * The presentation state: the menu's dance as dancing, a caught figure that thinks or speaks as hanging (its
 * panel then picks "denken" or "reden"), every other state as it is.
 */
export function weltBewegung(z: WeltZustand, aktivImMenue: boolean, tanzAktion: boolean): MiniBewegung {
    if (tanzAktion) return "tanzt";
    if (aktivImMenue) return "haengt";
    return z;
}

/** The flight direction in degrees relative to the way the figure faces (so a mirrored figure tilts right). */
export function flugWinkel(b: Pick<LaufBild, "flug" | "links">): number {
    const d = b.links ? { x: -b.flug.x, y: -b.flug.y } : b.flug;
    return (Math.atan2(d.y, d.x) * 180) / Math.PI;
}

export interface MenueLage {
    /** Centre x of the figure, limited so that the menu stays inside the window. */
    x: number;
    /** Top of the menu below the feet, or null when it goes above the head. */
    oben: number | null;
    /** Bottom of the menu above the head (from the window's bottom) when there is more room there. */
    unten: number | null;
    /** The room the menu has on its side; it scrolls beyond. */
    hoeheMax: number;
    /** Bottom of the answer bubble: raised by the size plus 18 px above the feet. */
    blaseUnten: number;
}

export const MENUE_BREITE = 340;
const MENUE_HOEHE = 300;

/** Below the feet when the menu fits there or there is more room below than above the head, else above. */
export function menueLage(fuss: Punkt, groesse: number, breite: number, hoehe: number): MenueLage {
    const x = Math.min(breite - MENUE_BREITE / 2 - 8, Math.max(MENUE_BREITE / 2 + 8, fuss.x));
    const unterRaum = hoehe - (fuss.y + 8) - 8;
    const oberRaum = fuss.y - groesse - 8 - 8;
    const unter = unterRaum >= MENUE_HOEHE || unterRaum >= oberRaum;
    return {
        x,
        oben: unter ? fuss.y + 8 : null,
        unten: unter ? null : hoehe - (fuss.y - groesse - 8),
        hoeheMax: Math.max(120, unter ? unterRaum : oberRaum),
        blaseUnten: hoehe - (fuss.y - groesse - 18),
    };
}
