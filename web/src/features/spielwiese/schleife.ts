// The animation loop every engine runs: on animation frames, idle while the page is hidden, advancing by the
// elapsed time capped at 0.05 s; a drawing error is logged once and the loop goes on.
import { protokoll } from "../../shared/protokoll/protokoll";

export const MAX_SCHRITT = 0.05;

export interface SchleifenUmgebung {
    frame(f: (ms: number) => void): number;
    abbrechen(id: number): void;
    versteckt(): boolean;
    melde(text: string, fehler: unknown): void;
}

export const seitenSchleife = (): SchleifenUmgebung => ({
    frame: (f) => requestAnimationFrame(f),
    abbrechen: (id) => cancelAnimationFrame(id),
    versteckt: () => document.hidden,
    melde: (text, fehler) => {
        console.error(text, fehler);
        protokoll("fehler", `${text}: ${fehler instanceof Error ? fehler.message : String(fehler)}`);
    },
});

export interface Schleife {
    stoppe(): void;
}

/** Calls `schritt(dt)` and `zeichne()` once per frame until stopped. */
export function starteSchleife(schritt: (dt: number) => void, zeichne: () => void, u: SchleifenUmgebung = seitenSchleife()): Schleife {
    let letzte: number | null = null;
    let id: number | null = null;
    let gemeldet = false;
    let laeuft = true;
    const takt = (ms: number) => {
        if (!laeuft) return;
        id = u.frame(takt);
        if (u.versteckt()) {
            letzte = null;
            return;
        }
        const dt = letzte === null ? 0 : Math.min(MAX_SCHRITT, Math.max(0, (ms - letzte) / 1000));
        letzte = ms;
        schritt(dt);
        try {
            zeichne();
        } catch (e) {
            if (!gemeldet) u.melde("Spielwiese: Zeichnen", e);
            gemeldet = true;
        }
    };
    id = u.frame(takt);
    return {
        stoppe() {
            laeuft = false;
            if (id !== null) u.abbrechen(id);
        },
    };
}
