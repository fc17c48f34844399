// The cancel control of a run display: a small state machine that asks the backend to stop the job and,
// when it ignores that for 20 seconds, offers to stop it at once by restarting it.
//
//   state     shows                              on
//   bereit    "Abbrechen"                        click → laeuft, `studio_abbrechen` (failure → bereit + text)
//   laeuft    "Wird abgebrochen …" (disabled)    report change → timer restarts; 20 s quiet → haengt
//   haengt    "Sofort stoppen" + hint            click → neustart, `studio_sofort_stoppen`
//   neustart  "Studio startet neu …" (disabled)  success → bereit; failure → haengt + text
//   any but bereit: a final state → bereit
export type AbbruchStufe = "bereit" | "laeuft" | "haengt" | "neustart";

export const HAENGT_NACH_MS = 20_000;

export interface AbbruchUmgebung {
    abbrechen: () => Promise<unknown>;
    sofortStoppen: () => Promise<unknown>;
    /** Told of every change of state or error text. */
    geaendert: (stufe: AbbruchStufe, fehler: string | null) => void;
}

export class AbbruchSteuerung {
    stufe: AbbruchStufe = "bereit";
    fehler: string | null = null;
    private timer: ReturnType<typeof setTimeout> | null = null;

    constructor(private readonly u: AbbruchUmgebung) {}

    private setzen(stufe: AbbruchStufe, fehler: string | null = null): void {
        this.stufe = stufe;
        this.fehler = fehler;
        if (stufe !== "laeuft") this.timerAus();
        this.u.geaendert(stufe, fehler);
    }

    private timerAus(): void {
        if (this.timer !== null) clearTimeout(this.timer);
        this.timer = null;
    }

    private timerNeu(): void {
        this.timerAus();
        this.timer = setTimeout(() => {
            this.timer = null;
            if (this.stufe === "laeuft") this.setzen("haengt");
        }, HAENGT_NACH_MS);
    }

    /** The state now; read again after an await, where a final state may have come in between. */
    aktuell(): AbbruchStufe {
        return this.stufe;
    }

    async klick(): Promise<void> {
        if (this.stufe === "bereit") {
            this.setzen("laeuft");
            this.timerNeu();
            try {
                await this.u.abbrechen();
            } catch (e) {
                if (this.aktuell() === "laeuft") this.setzen("bereit", String(e));
            }
        } else if (this.stufe === "haengt") {
            this.setzen("neustart");
            try {
                await this.u.sofortStoppen();
                if (this.aktuell() === "neustart") this.setzen("bereit");
            } catch (e) {
                if (this.aktuell() === "neustart") this.setzen("haengt", String(e));
            }
        }
    }

    /** A new report of the running job: the backend is still talking. */
    meldung(): void {
        if (this.stufe === "laeuft") this.timerNeu();
    }

    /** The job ended. */
    ende(): void {
        if (this.stufe !== "bereit") this.setzen("bereit");
    }

    aufloesen(): void {
        this.timerAus();
    }
}
