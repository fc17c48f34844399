// The contract between the Spielwiese's frame and a game engine: what `erzeuge` is given and what the engine
// it makes answers to.

export type Abschnitt = "start" | "laeuft" | "vorbei";

/** One line of a conversation handed to `frage`: "ich" is the player, anyone else answered. */
export interface Verlaufszeile {
    von: string;
    text: string;
}

export interface Sprechen {
    /** Settles when the speech has played, was paused or failed. */
    fertig: Promise<void>;
    stopp(): void;
}

export interface EngineOptionen {
    beiAbschnitt(abschnitt: Abschnitt): void;
    /** The score changed. */
    beiStand(): void;
    /** Switch to another entry; unknown ids are ignored. */
    wechsle(id: string, ankunft?: string): void;
    oeffne(ziel: string): void;
    /** A spoken line for the Spielwiese island's chat. */
    beiZeile(sprecher: string, text: string): void;
    frage(figur: string, verlauf: readonly Verlaufszeile[], text: string): Promise<string | null>;
    sprich(figur: string, text: string): Sprechen;
    /** The entry the player came from when switching. */
    ankunft?: string;
    /** True for the entry where the apprentice can be played too. */
    lehrling?: boolean;
    /** Data loaded for the island map. */
    inhalt?: unknown;
    /** The random source every choice of a game goes through. */
    zufall?: () => number;
}

export interface SpielEngine {
    starteSchleife(): void;
    stoppe(): void;
    /** Begins a round; the choice is a pilot, a level, "erkunden" or a folder, by game. */
    start(wahl?: string): void;
    groesse(): void;
    zeigerRunter(x: number, y: number): void;
    zeigerBewegt(x: number, y: number): void;
    zeigerHoch(): void;
    setzeRuhig(ruhig: boolean): void;
    waehleStufe?(stufe: string): void;
    /** Key presses and releases the frame passes on; true when the game took the key. */
    taste?(code: string, runter: boolean): boolean;
    /** The numbers a result card shows (the 2D games draw their own end screen on the canvas). */
    stand?(): { punkte: number };
}

export type Erzeuger = (canvas: HTMLCanvasElement, optionen: EngineOptionen) => SpielEngine;
