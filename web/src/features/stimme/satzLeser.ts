// Reads a text sentence by sentence as a figure, so that speaking starts while later sentences are still being
// synthesised, and a presentation step that speaks one text and says when it is over.
//
// Invariants of the reader:
//   1. At most two syntheses run at once; each finished one starts the next at once.
//   2. Sentences play strictly in the order they came; a sentence whose synthesis failed is skipped.
//   3. The first failure is reported once through `beiFehler` (never after `stopp()`).
//   4. The play loop runs at most once at a time and the reader ends exactly once: `beiSatz(null)`, `beiEnde()`.
//   5. A stopped reader never plays again; every element it made and will not play has its memory released.
import { errorText } from "../../bridge";
import { freigeben, speakAsFigure } from "./sprechen";

export type Synthese = (text: string, figur: string | null | undefined) => Promise<HTMLAudioElement>;

export interface LeserRueckrufe {
    beiStart?: () => void;
    beiEnde?: () => void;
    beiFehler?: (fehler: string) => void;
    /** The sentence now being spoken, or null when the reader has ended. */
    beiSatz?: (satz: string | null) => void;
}

interface Eintrag {
    text: string;
    gestartet: boolean;
    audio: Promise<HTMLAudioElement | null>;
    fertig: (audio: HTMLAudioElement | null) => void;
    element: HTMLAudioElement | null;
}

export class SatzLeser {
    private readonly liste: Eintrag[] = [];
    private naechster = 0;
    private inArbeit = 0;
    private zuEnde = false;
    private gestoppt = false;
    private laeuftSchleife = false;
    private beendet = false;
    private aktuell: HTMLAudioElement | null = null;
    private aktuellFertig: (() => void) | null = null;
    private weck: (() => void) | null = null;
    private begonnen = false;
    private fehlerGemeldet = false;

    constructor(
        readonly figur: string | null | undefined,
        private readonly rueckrufe: LeserRueckrufe = {},
        private readonly synthese: Synthese = speakAsFigure,
    ) {}

    /** True until the reader has ended. */
    get laeuft(): boolean {
        return !this.beendet;
    }

    satz(text: string): void {
        if (this.gestoppt || this.zuEnde || !text.trim()) return;
        let fertig!: (audio: HTMLAudioElement | null) => void;
        const audio = new Promise<HTMLAudioElement | null>((resolve) => (fertig = resolve));
        const eintrag: Eintrag = { text, gestartet: false, audio, fertig: () => {}, element: null };
        eintrag.fertig = (a) => {
            eintrag.element = a;
            fertig(a);
            eintrag.fertig = () => {};
        };
        this.liste.push(eintrag);
        this.synthesenStarten();
        void this.schleife();
        this.wecken();
    }

    /** No more sentences will come. */
    ende(): void {
        this.zuEnde = true;
        void this.schleife();
        this.wecken();
    }

    stopp(): void {
        if (this.gestoppt) return;
        this.gestoppt = true;
        this.aktuell?.pause();
        this.aktuellFertig?.();
        this.liste.forEach((eintrag, i) => {
            if (i >= this.naechster && eintrag.element) freigeben(eintrag.element);
            eintrag.fertig(null);
        });
        this.wecken();
        void this.schleife();
    }

    private wecken(): void {
        const weck = this.weck;
        this.weck = null;
        weck?.();
    }

    private synthesenStarten(): void {
        if (this.gestoppt) return;
        for (const eintrag of this.liste) {
            if (this.inArbeit >= 2) return;
            if (eintrag.gestartet) continue;
            eintrag.gestartet = true;
            this.inArbeit++;
            this.synthese(eintrag.text, this.figur)
                .then(
                    (audio) => {
                        audio.preload = "auto";
                        if (this.gestoppt) {
                            freigeben(audio);
                            eintrag.fertig(null);
                        } else eintrag.fertig(audio);
                    },
                    (fehler: unknown) => {
                        console.warn("Satz konnte nicht gesprochen werden:", fehler);
                        if (!this.fehlerGemeldet && !this.gestoppt) {
                            this.fehlerGemeldet = true;
                            this.rueckrufe.beiFehler?.(errorText(fehler));
                        }
                        eintrag.fertig(null);
                    },
                )
                .finally(() => {
                    this.inArbeit--;
                    this.synthesenStarten();
                });
        }
    }

    private async schleife(): Promise<void> {
        if (this.laeuftSchleife || this.beendet) return;
        this.laeuftSchleife = true;
        while (!this.gestoppt) {
            const eintrag = this.liste[this.naechster];
            if (!eintrag) {
                if (this.zuEnde) break;
                await new Promise<void>((resolve) => (this.weck = resolve));
                continue;
            }
            this.naechster++;
            const audio = await eintrag.audio;
            if (this.gestoppt) {
                if (audio) freigeben(audio);
                break;
            }
            if (audio) await this.abspielen(audio, eintrag.text);
        }
        this.beendet = true;
        this.rueckrufe.beiSatz?.(null);
        this.rueckrufe.beiEnde?.();
    }

    private abspielen(audio: HTMLAudioElement, text: string): Promise<void> {
        return new Promise<void>((resolve) => {
            let vorbei = false;
            const ende = (): void => {
                if (vorbei) return;
                vorbei = true;
                this.aktuell = null;
                this.aktuellFertig = null;
                if (this.gestoppt) freigeben(audio);
                resolve();
            };
            this.aktuell = audio;
            this.aktuellFertig = ende;
            audio.addEventListener("ended", ende, { once: true });
            audio.addEventListener("error", ende, { once: true });
            audio.play().then(
                () => {
                    if (vorbei || this.gestoppt) return;
                    this.rueckrufe.beiSatz?.(text);
                    if (!this.begonnen) {
                        this.begonnen = true;
                        this.rueckrufe.beiStart?.();
                    }
                },
                ende,
            );
        });
    }
}

/** One text spoken as a figure: `fertig` resolves when it ends, fails, is paused or cannot start. */
export function vortragen(text: string, figur: string | null | undefined, synthese: Synthese = speakAsFigure): { fertig: Promise<void>; stopp: () => void } {
    let audio: HTMLAudioElement | null = null;
    let gestoppt = false;
    const fertig = (async () => {
        try {
            audio = await synthese(text, figur);
        } catch (fehler) {
            console.warn("Satz konnte nicht gesprochen werden:", fehler);
            return;
        }
        const element = audio;
        if (gestoppt) {
            freigeben(element);
            return;
        }
        await new Promise<void>((resolve) => {
            for (const art of ["ended", "error", "pause"]) element.addEventListener(art, () => resolve(), { once: true });
            element.play().catch(() => resolve());
        });
    })();
    return {
        fertig,
        stopp: () => {
            gestoppt = true;
            audio?.pause();
        },
    };
}
