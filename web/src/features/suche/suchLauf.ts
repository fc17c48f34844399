// One search field's runs: the search starts a moment after the last key, each key invalidates the pending
// and the running search, and only the newest answer reaches the list and the navigation's highlights.
import { useAppStore } from "../../store/appStore";
import { searchEverything, type SuchErgebnis } from "../daten/suche";
import { buildHits, hervorheben, type Beschriftung, type Hit } from "./treffer";

export const NACHLAUF_MS = 170;
export const MIN_ZEICHEN = 2;

export const zuKurz = (query: string): boolean => [...query.trim()].length < MIN_ZEICHEN;

export class SuchLauf {
    private nummer = 0;
    private timer: ReturnType<typeof setTimeout> | null = null;

    constructor(
        /** The hits of the newest search; null while the query is too short. */
        private readonly zeigen: (hits: Hit[] | null) => void,
        private readonly beschriftung: () => Beschriftung,
        private readonly store: typeof useAppStore = useAppStore,
        private readonly suchen: (query: string) => Promise<SuchErgebnis> = searchEverything,
    ) {}

    tippen(query: string): void {
        this.stoppen();
        const nummer = this.nummer;
        if (zuKurz(query)) {
            this.zeigen(null);
            this.store.getState().setSearchHighlight([]);
            return;
        }
        this.timer = setTimeout(() => {
            this.timer = null;
            this.suchen(query).then(
                (ergebnis) => {
                    if (nummer !== this.nummer) return;
                    const hits = buildHits(query, this.store.getState().orbitNodes, ergebnis, this.beschriftung());
                    this.zeigen(hits);
                    this.store.getState().setSearchHighlight(hervorheben(hits));
                },
                (error: unknown) => {
                    if (nummer !== this.nummer) return;
                    console.error("Suche fehlgeschlagen:", error);
                    this.zeigen([]);
                },
            );
        }, NACHLAUF_MS);
    }

    /** Drops the pending and the running search. */
    stoppen(): void {
        this.nummer++;
        if (this.timer) clearTimeout(this.timer);
        this.timer = null;
    }
}
