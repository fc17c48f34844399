// Where the microphone's and the playing voice's level and pitch come from. The listening and voice code
// fill these readers when they start; until then (and while nothing plays) they read as null.

export interface Klang {
    /** Loudness 0 … 1. */
    pegel: number;
    /** Pitch in Hz, or null when none was found. */
    tonhoehe: number | null;
}

export interface MikrofonKlang extends Klang {
    /** The user is speaking right now. */
    spricht: boolean;
}

export const klangQuelle: {
    mikrofon: () => MikrofonKlang | null;
    stimme: () => Klang | null;
} = {
    mikrofon: () => null,
    stimme: () => null,
};
