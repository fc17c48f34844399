// Records: the best score of a game as a number in local storage, 0 when missing; written only when beaten.
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";

export function rekordLesen(key: string | null): number {
    if (!key) return 0;
    const n = Number(lokalLesen(key));
    return Number.isFinite(n) && n > 0 ? n : 0;
}

/** Stores `punkte` when it beats the record; true when it did ("Neuer Rekord!"). */
export function rekordMelden(key: string | null, punkte: number): boolean {
    if (!key || punkte <= rekordLesen(key)) return false;
    lokalSchreiben(key, String(punkte));
    return true;
}
