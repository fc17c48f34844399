// The flip book's clock: which frame of a motion shows, for how long, when it fades and when the motion
// ends. The component around it only draws what this reports.
import { frameMs, frameUrl, HOEHE_START, motion, type Bewegung } from "./bewegungen";

export interface Bild {
    /** Frame number as played (1 … `bilder`). */
    n: number;
    url: string;
    /** The frame under it while the new one fades in, or null. */
    vorher: string | null;
    /** Fade-in time in milliseconds, 0 for none. */
    blendeMs: number;
}

export interface DaumenkinoOptionen {
    figur: string;
    name: string;
    /** Play the frames backwards (on top of the motion's own direction). */
    umgekehrt?: boolean;
    /** A fixed time per frame instead of the table's. */
    festMs?: number;
    weniger_bewegung?: boolean;
    zeigen: (b: Bild) => void;
    ende?: () => void;
    vorladen?: (urls: string[]) => void;
}

export const REDUZIERT_ENDE_MS = 2500;
export const BLENDE_MAX_HOEHE = 150;

export class Daumenkino {
    readonly bewegung: Bewegung | null;
    private n = 1;
    private plays = 0;
    private timer: ReturnType<typeof setTimeout> | null = null;
    private hoehe = HOEHE_START;

    constructor(private readonly o: DaumenkinoOptionen) {
        this.bewegung = motion(o.figur, o.name);
    }

    private url(n: number): string {
        const b = this.bewegung!;
        return frameUrl(this.o.figur, this.o.name, this.o.umgekehrt ? b.bilder + 1 - n : n);
    }

    private dauer(n: number): number {
        return this.o.festMs ?? frameMs(this.bewegung!, n, this.hoehe);
    }

    /** The displayed height, measured by the component. */
    setHoehe(h: number): void {
        this.hoehe = h;
    }

    start(): void {
        const b = this.bewegung;
        if (!b) return;
        this.o.vorladen?.(Array.from({ length: b.bilder }, (_, i) => this.url(i + 1)));
        this.n = 1;
        this.plays = 0;
        this.o.zeigen({ n: 1, url: this.url(1), vorher: null, blendeMs: 0 });
        if (this.o.weniger_bewegung) {
            if (!b.schleife) this.timer = setTimeout(() => this.o.ende?.(), REDUZIERT_ENDE_MS);
            return;
        }
        this.planen();
    }

    stop(): void {
        if (this.timer !== null) clearTimeout(this.timer);
        this.timer = null;
    }

    private planen(): void {
        this.timer = setTimeout(() => this.weiter(), this.dauer(this.n));
    }

    private weiter(): void {
        const b = this.bewegung!;
        let naechstes = this.n + 1;
        if (this.n >= b.bilder) {
            if (!b.schleife) {
                this.plays++;
                if (this.plays >= (b.durchlaeufe ?? 1)) {
                    this.timer = null;
                    this.o.ende?.();
                    return;
                }
            }
            naechstes = 1;
        }
        const vorher = this.url(this.n);
        this.n = naechstes;
        const blende = b.ueberblenden && this.hoehe <= BLENDE_MAX_HOEHE ? Math.min(350, 0.45 * this.dauer(naechstes)) : 0;
        this.o.zeigen({ n: naechstes, url: this.url(naechstes), vorher: blende > 0 ? vorher : null, blendeMs: blende });
        this.planen();
    }
}
