// The progress line of a picture being painted: it starts at 3 % and creeps towards 95 % every 800 ms through
// five stages, ends with "Fertig ✨" at 100 % and clears itself 900 ms later.

export interface GenStand {
    pct: number | null;
    stage: string;
}

export const TAKT_MS = 800;
export const NACHLAUF_MS = 900;
const START = 3;
const HOECHSTENS = 95;

/** The stage for a percentage: one of five, by fifths. */
export const stufe = (pct: number): number => Math.min(4, Math.floor((pct / 100) * 5));

export class Fortschritt {
    private takt: ReturnType<typeof setInterval> | null = null;
    private nachlauf: ReturnType<typeof setTimeout> | null = null;

    constructor(
        private readonly zeigen: (p: GenStand | null) => void,
        private readonly zufall: () => number = Math.random,
    ) {}

    starten(stufen: readonly string[]): void {
        this.anhalten();
        let pct = START;
        this.zeigen({ pct, stage: stufen[stufe(pct)] ?? "" });
        this.takt = setInterval(() => {
            pct = Math.min(HOECHSTENS, pct + 2 + this.zufall() * 6);
            this.zeigen({ pct, stage: stufen[stufe(pct)] ?? "" });
        }, TAKT_MS);
    }

    fertig(): void {
        this.anhalten();
        this.zeigen({ pct: 100, stage: "Fertig ✨" });
        this.nachlauf = setTimeout(() => {
            this.nachlauf = null;
            this.zeigen(null);
        }, NACHLAUF_MS);
    }

    abbrechen(): void {
        this.anhalten();
        this.zeigen(null);
    }

    private anhalten(): void {
        if (this.takt !== null) clearInterval(this.takt);
        if (this.nachlauf !== null) clearTimeout(this.nachlauf);
        this.takt = null;
        this.nachlauf = null;
    }
}
