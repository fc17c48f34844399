// The chat's dictation and hands-free conversation: one recorder at a time, live transcripts while the user
// speaks, the end of speech found by itself, phantom texts dropped, the transcript corrected and then put into
// the field (dictation) or sent at once (conversation, which listens again after the answer was read).
//
// Invariants:
//   1. At most one recorder runs; `zaehler` grows whenever a recording ends, so a snapshot result that comes
//      back after its recording ended is dropped.
//   2. Snapshot transcriptions never overlap.
//   3. Conversation mode listens again only after it sent a transcript (`wartet`); a phantom, a failure or a
//      transcript that arrived while the figure was busy leave the mode on but idle.
//
//   event                         | step
//   ------------------------------|--------------------------------------------------------------
//   microphone button             | `mikrofonKlick`: end the mode, then `umschalten`
//   conversation button           | `gespraechKlick`: on → `gespraechBeenden`; off → mode on, `umschalten`
//   every 120 ms while recording  | `endeTakt`: 1500 ms quiet after speech → `umschalten`; 15 s silence → cancel
//   every 1200 ms while recording | `schnappTakt`: once speech was heard, a live transcript of everything so far
//   every 500 ms in the mode      | `gespraechTakt`: waiting and nothing busy → `umschalten`
//   Escape, typing                | `gespraechBeenden`
import type { WortPaar } from "../chat/auftraege";
import type { Recorder, RecorderStart } from "./aufnahme";
import { micErrorText, type TextSchluessel } from "./micFehler";
import { istPhantom, transkriptBereinigen } from "./phantom";
import { samplesToBase64 } from "./proben";

export const SCHNAPP_MS = 1200;
export const SCHNAPP_MIN = 12800;
export const ENDE_TAKT_MS = 120;
export const STILLE_ENDE_MS = 1500;
export const NIEMAND_MS = 15000;
export const GESPRAECH_TAKT_MS = 500;

export interface Korrektur {
    getippt: string;
    korrigiert: string;
    paare: WortPaar[];
}

export interface ZuhoerZustand {
    aufnahme: boolean;
    schreibtMit: boolean;
    gespraech: boolean;
    gehoert: boolean;
    liveText: string;
    korrektur: Korrektur | null;
    gespraechsKorrektur: { korrigiert: string; getippt: string } | null;
    fehler: TextSchluessel | null;
}

export interface ZuhoerUmgebung {
    startRecorder: RecorderStart;
    transkribieren: (pcmBase64: string, lang: string) => Promise<string>;
    spellCheck: (text: string) => Promise<string | null>;
    wordDiff: (typed: string, corrected: string) => WortPaar[];
    someoneSpeaks: () => boolean;
    jetzt: () => number;
    sprache: () => string;
    feld: () => string;
    feldSetzen: (text: string) => void;
    cursorAnsEnde: () => void;
    /** The figure is thinking or speaking. */
    figurBeschaeftigt: () => boolean;
    vorlesenAktiv: () => boolean;
    vorlesenStoppen: () => void;
    /** The next message counts as spoken: its answer is read aloud. */
    alsGesprochen: () => void;
    /** Sends a text at once; resolves when the answer is complete. */
    senden: (text: string) => Promise<void>;
}

const LEER: ZuhoerZustand = {
    aufnahme: false,
    schreibtMit: false,
    gespraech: false,
    gehoert: false,
    liveText: "",
    korrektur: null,
    gespraechsKorrektur: null,
    fehler: null,
};

export class ChatZuhoeren {
    private zustand: ZuhoerZustand = LEER;
    private hoerer = new Set<() => void>();
    private recorder: Recorder | null = null;
    private startet = false;
    private zaehler = 0;
    private prefix = "";
    private schnappLaeuft = false;
    private wartet = false;
    private sendetNoch = false;
    private beginn = 0;
    private letzteSprache = 0;
    private uhren: ReturnType<typeof setInterval>[] = [];
    private gespraechUhr: ReturnType<typeof setInterval> | null = null;

    constructor(private readonly u: ZuhoerUmgebung) {}

    // -- for React (useSyncExternalStore) --
    abonnieren = (f: () => void): (() => void) => {
        this.hoerer.add(f);
        return () => this.hoerer.delete(f);
    };
    lesen = (): ZuhoerZustand => this.zustand;

    private setzen(teil: Partial<ZuhoerZustand>): void {
        this.zustand = { ...this.zustand, ...teil };
        for (const f of this.hoerer) f();
    }

    mikrofonKlick(): void {
        if (this.zustand.gespraech) this.gespraechBeenden();
        void this.umschalten();
    }

    gespraechKlick(): void {
        if (this.zustand.gespraech) {
            this.gespraechBeenden();
            return;
        }
        this.setzen({ gespraech: true });
        this.gespraechUhr = setInterval(() => this.gespraechTakt(), GESPRAECH_TAKT_MS);
        void this.umschalten();
    }

    /** Escape, typing, the button: cancels the recorder and ends the mode. */
    gespraechBeenden(): void {
        if (!this.zustand.gespraech) return;
        if (this.recorder) this.abbrechen();
        this.wartet = false;
        if (this.gespraechUhr) clearInterval(this.gespraechUhr);
        this.gespraechUhr = null;
        this.setzen({ gespraech: false, gehoert: false, liveText: "" });
    }

    fehlerWeg(): void {
        this.setzen({ fehler: null });
    }

    korrekturWeg(): void {
        this.setzen({ korrektur: null });
    }

    /** Stops and transcribes a running recording, or starts one. */
    async umschalten(): Promise<void> {
        if (this.startet) return;
        if (this.recorder) await this.beenden();
        else await this.beginnen();
    }

    private async beginnen(): Promise<void> {
        this.wartet = false;
        this.u.vorlesenStoppen();
        this.startet = true;
        const imGespraech = this.zustand.gespraech;
        let recorder: Recorder;
        try {
            recorder = await this.u.startRecorder();
        } catch (fehler) {
            console.error("Mikrofon nicht verfügbar:", fehler);
            this.startet = false;
            this.setzen({ fehler: micErrorText(fehler) });
            this.gespraechBeenden();
            return;
        }
        this.startet = false;
        // NB: the user may end the mode while the microphone is being opened.
        if (imGespraech && !this.zustand.gespraech) {
            recorder.cancel();
            return;
        }
        this.recorder = recorder;
        this.prefix = this.u.feld().trim();
        this.beginn = this.u.jetzt();
        this.letzteSprache = 0;
        this.setzen({ fehler: null, aufnahme: true, gehoert: false, liveText: "" });
        this.uhren = [setInterval(() => this.endeTakt(), ENDE_TAKT_MS), setInterval(() => this.schnappTakt(), SCHNAPP_MS)];
    }

    private anhalten(): Recorder | null {
        const r = this.recorder;
        this.recorder = null;
        this.zaehler++;
        for (const uhr of this.uhren) clearInterval(uhr);
        this.uhren = [];
        return r;
    }

    private abbrechen(): void {
        this.anhalten()?.cancel();
        this.setzen({ aufnahme: false, gehoert: false, liveText: "" });
    }

    private mitPrefix(text: string): string {
        return this.prefix ? `${this.prefix} ${text}` : text;
    }

    private async beenden(): Promise<void> {
        const samples = this.anhalten()!.stop();
        this.setzen({ aufnahme: false, schreibtMit: true });
        const imGespraech = () => this.zustand.gespraech;
        try {
            const roh = await this.u.transkribieren(samplesToBase64(samples), this.u.sprache());
            if (istPhantom(roh)) {
                if (!imGespraech()) this.u.feldSetzen(this.prefix);
            } else {
                const text = this.mitPrefix(transkriptBereinigen(roh));
                const korrigiert = await this.u.spellCheck(text).catch(() => null);
                const endText = korrigiert ?? text;
                this.u.alsGesprochen();
                if (imGespraech()) {
                    this.setzen({ gespraechsKorrektur: korrigiert ? { korrigiert, getippt: text } : null });
                    if (this.u.figurBeschaeftigt()) this.u.feldSetzen(endText);
                    else this.gespraechSenden(endText);
                } else {
                    this.u.feldSetzen(endText);
                    this.setzen({ korrektur: korrigiert ? { getippt: text, korrigiert, paare: this.u.wordDiff(text, korrigiert) } : null });
                    this.u.cursorAnsEnde();
                }
            }
        } catch (fehler) {
            console.error("Spracherkennung fehlgeschlagen:", fehler);
            this.setzen({ fehler: { key: "mic.erkennung", werte: { fehler: fehlerText(fehler) } } });
        }
        this.setzen({ liveText: "", gehoert: false, schreibtMit: false });
    }

    private gespraechSenden(text: string): void {
        this.wartet = true;
        this.sendetNoch = true;
        // NB: the answer's read-aloud starts only once it streams; until the send is over the mode waits.
        void this.u.senden(text).finally(() => {
            this.sendetNoch = false;
        });
    }

    private endeTakt(): void {
        if (!this.recorder) return;
        const jetzt = this.u.jetzt();
        if (this.u.someoneSpeaks()) {
            this.letzteSprache = jetzt;
            if (!this.zustand.gehoert) this.setzen({ gehoert: true });
        }
        if (this.zustand.gehoert) {
            if (jetzt - this.letzteSprache >= STILLE_ENDE_MS) void this.umschalten();
        } else if (jetzt - this.beginn >= NIEMAND_MS) {
            this.abbrechen();
            this.gespraechBeenden();
        }
    }

    private schnappTakt(): void {
        // NB: before any voice there is nothing to show, and a recogniser fed silence invents text.
        if (!this.recorder || this.schnappLaeuft || !this.zustand.gehoert) return;
        const samples = this.recorder.snapshot();
        if (samples.length < SCHNAPP_MIN) return;
        this.schnappLaeuft = true;
        const zaehler = this.zaehler;
        this.u
            .transkribieren(samplesToBase64(samples), this.u.sprache())
            .then((roh) => {
                if (istPhantom(roh) || zaehler !== this.zaehler) return;
                const live = transkriptBereinigen(roh);
                this.setzen({ liveText: live });
                if (!this.zustand.gespraech) this.u.feldSetzen(this.mitPrefix(live));
            })
            .catch(() => {})
            .finally(() => {
                this.schnappLaeuft = false;
            });
    }

    private gespraechTakt(): void {
        if (!this.wartet || this.recorder || this.startet || this.zustand.schreibtMit || this.sendetNoch) return;
        if (this.u.figurBeschaeftigt() || this.u.vorlesenAktiv()) return;
        this.wartet = false;
        void this.umschalten();
    }
}

function fehlerText(fehler: unknown): string {
    if (typeof fehler === "string") return fehler;
    if (fehler instanceof Error) return fehler.message;
    return String(fehler);
}
