// The progress line of a picture being painted. It says only what is known: the backend reports no steps for a
// picture, so the line shows that the picture is being made, without a percentage, until the job ends. Each run
// ends in a final state: "Fertig ✨" at 100 % (cleared 900 ms later), its failure with the cause (cleared after
// a few seconds, the chat says the rest), or nothing when it was called off before it painted.
//
//   call            line shown                        then
//   starten(text)   {pct: null, stage: text}          stays until the run ends; nothing ticks meanwhile
//   fertig()        {pct: 100, stage: "Fertig ✨"}     cleared after NACHLAUF_MS
//   fehler(text)    {pct: null, stage: "✕ " + text}    cleared after FEHLER_NACHLAUF_MS
//   abbrechen()     none                              —

export interface GenStand {
    pct: number | null;
    stage: string;
}

export const NACHLAUF_MS = 900;
export const FEHLER_NACHLAUF_MS = 6000;

export class Fortschritt {
    private nachlauf: ReturnType<typeof setTimeout> | null = null;

    constructor(private readonly zeigen: (p: GenStand | null) => void) {}

    starten(text: string): void {
        this.anhalten();
        this.zeigen({ pct: null, stage: text });
    }

    fertig(): void {
        this.enden({ pct: 100, stage: "Fertig ✨" }, NACHLAUF_MS);
    }

    fehler(text: string): void {
        this.enden({ pct: null, stage: `✕ ${text}` }, FEHLER_NACHLAUF_MS);
    }

    abbrechen(): void {
        this.anhalten();
        this.zeigen(null);
    }

    private enden(stand: GenStand, ms: number): void {
        this.anhalten();
        this.zeigen(stand);
        this.nachlauf = setTimeout(() => {
            this.nachlauf = null;
            this.zeigen(null);
        }, ms);
    }

    private anhalten(): void {
        if (this.nachlauf !== null) clearTimeout(this.nachlauf);
        this.nachlauf = null;
    }
}
