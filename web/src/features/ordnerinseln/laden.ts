// Loading a folder's map: the busy flag, the error text and the newest-wins order of overlapping loads.
import { errorText } from "../../bridge";
import type { OrdnerBaum } from "./typen";
import { LadeFolge } from "./rechnen";

export interface LadeZiel {
    laedt: boolean;
    fehler: string;
    baum: OrdnerBaum | null;
    abschnitt: "start" | "laeuft";
    baue(baum: OrdnerBaum): void;
    /** Anything the overlay shows changed. */
    melde(): void;
    /** The section changed to "laeuft". */
    beiLaeuft(): void;
}

export type BaumHolen = (pfad: string) => Promise<unknown>;

/** Loads `pfad` into the world; an answer that arrives after a newer load began is dropped. */
export async function ladeInWelt(ziel: LadeZiel, folge: LadeFolge, holen: BaumHolen, pfad: string): Promise<void> {
    const aktuell = folge.beginne();
    ziel.laedt = true;
    ziel.fehler = "";
    ziel.melde();
    try {
        const antwort = (await holen(pfad)) as OrdnerBaum | null | undefined;
        if (!aktuell()) return;
        if (!antwort || typeof antwort !== "object" || !antwort.wurzel) throw new Error("Keine Antwort");
        ziel.baum = antwort;
        ziel.baue(antwort);
        if (ziel.abschnitt !== "laeuft") {
            ziel.abschnitt = "laeuft";
            ziel.beiLaeuft();
        }
    } catch (e) {
        if (!aktuell()) return;
        ziel.fehler = e instanceof Error ? e.message : errorText(e);
    } finally {
        if (aktuell()) {
            ziel.laedt = false;
            ziel.melde();
        }
    }
}
