// The shared state of the Studio's running video job, one per main window: the latest report, the final
// state and the stages seen since the job began, fed by "studio-lauf" and "studio-auftrag" and read by every
// run display and the job view.
//
//   event                         final state          report     seen stages
//   "studio-lauf", fertig false   none                 this one   + its stage
//   "studio-lauf", fertig true    "abgebrochen" when   kept for   unchanged
//                                 stufe is "Abgebrochen", marking
//                                 else "fertig"
//   "studio-auftrag"              none                 none       emptied
import type { Auftrag } from "../../bridge/commands";
import { invoke, listen } from "../../bridge";

export interface StudioLaufMeldung {
    prompt_id: string;
    stufe: string;
    schritt: number;
    von: number;
    sek_pro_schritt: number;
    fertig: boolean;
}

export type Ende = "fertig" | "abgebrochen" | null;

export interface LaufStand {
    /** The running report; none after a final state. */
    meldung: StudioLaufMeldung | null;
    /** The last running report, kept past the final state so that the stages keep their marks. */
    letzte: StudioLaufMeldung | null;
    ende: Ende;
    gesehen: ReadonlySet<string>;
}

export const STUFEN = ["Modelle laden", "Text verstehen", "Vorbereiten", "Video berechnen", "Video zusammensetzen", "Speichern"] as const;

export class LaufZustand {
    private stand: LaufStand = { meldung: null, letzte: null, ende: null, gesehen: new Set() };
    private readonly hoerer = new Set<() => void>();

    get(): LaufStand {
        return this.stand;
    }

    abonnieren(f: () => void): () => void {
        this.hoerer.add(f);
        return () => this.hoerer.delete(f);
    }

    lauf(m: StudioLaufMeldung): void {
        if (m.fertig) {
            this.stand = { ...this.stand, meldung: null, ende: m.stufe === "Abgebrochen" ? "abgebrochen" : "fertig" };
        } else {
            const gesehen = new Set(this.stand.gesehen).add(m.stufe);
            this.stand = { meldung: m, letzte: m, ende: null, gesehen };
        }
        this.melden();
    }

    auftrag(): void {
        this.stand = { meldung: null, letzte: null, ende: null, gesehen: new Set() };
        this.melden();
    }

    private melden(): void {
        for (const f of [...this.hoerer]) f();
    }
}

/** The main window's run state. */
export const laufZustand = new LaufZustand();

let verbunden = false;

/**
 * Listens to the native job watcher for the main window's lifetime; later calls do nothing. Then asks for the
 * job once: a job still running from before a reload answers with its last report, and the run display and the
 * job view find it again.
 */
export async function laufZustandVerbinden(z: LaufZustand = laufZustand): Promise<void> {
    if (verbunden) return;
    verbunden = true;
    await Promise.all([
        listen<StudioLaufMeldung>("studio-lauf", (e) => z.lauf(e.payload)),
        listen<Auftrag>("studio-auftrag", () => z.auftrag()),
    ]);
    await invoke("studio_auftrag").catch(() => null);
}

/** Minutes left of a running report, or null. */
export function minutenRest(m: StudioLaufMeldung | null): number | null {
    if (!m || m.von <= 0 || m.sek_pro_schritt <= 0 || m.schritt >= m.von) return null;
    return Math.max(1, Math.round(((m.von - m.schritt) * m.sek_pro_schritt) / 60));
}

export type Marke = "erledigt" | "aktiv" | "gestoppt" | "wartet";

/**
 * The marks of the six stages. After "Abgebrochen" the stages before the last report's stay done, that one
 * is stopped and the later ones wait; after "Fertig" all are done.
 */
export function stufenMarken(s: LaufStand): Marke[] {
    if (s.ende === "fertig") return STUFEN.map(() => "erledigt");
    const bezug = s.ende === "abgebrochen" ? s.letzte : s.meldung;
    const aktuell = bezug ? STUFEN.indexOf(bezug.stufe as (typeof STUFEN)[number]) : -1;
    return STUFEN.map((name, i) => {
        if (aktuell >= 0) {
            if (i < aktuell) return "erledigt";
            if (i === aktuell) return s.ende === "abgebrochen" ? "gestoppt" : "aktiv";
            return "wartet";
        }
        return s.gesehen.has(name) ? "erledigt" : "wartet";
    });
}

/** Minutes and two-digit seconds of a span in ms ("2:05"). */
export function mss(ms: number): string {
    const s = Math.max(0, Math.floor(ms / 1000));
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
}
