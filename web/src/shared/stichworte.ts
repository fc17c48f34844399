// The significant words of a text: what the chat's memory and the gallery look for in the user's data.

export const STOPPWOERTER: ReadonlySet<string> = new Set([
    "und", "oder", "aber", "denn", "weil", "dass", "wenn", "also", "noch", "schon", "mal", "bitte", "danke", "quonda",
    "nova", "eine", "einen", "einem", "eines", "einer", "kein", "nicht", "auch", "sehr", "mehr", "immer", "wieder",
    "etwas", "mein", "meine", "meinen", "meiner", "dein", "deine", "ich", "mir", "mich", "dir", "dich", "wir", "ihr",
    "sie", "was", "wie", "wer", "wann", "warum", "wieso", "welche", "welcher", "welches", "wo", "habe", "hatte", "hab",
    "haben", "sein", "bist", "war", "wird", "werden", "kann", "könnte", "über", "unter", "für", "mit", "von", "vom",
    "zum", "zur", "aus", "auf", "bei", "ganz", "der", "die", "das", "den", "dem", "des", "ein", "dieser", "diese",
    "dieses", "man",
]);

const MIN_LAENGE = 4;
const HOECHSTENS = 5;

/** Up to five significant words: lower case, letters and digits only, at least four characters, no stop words,
 * each once, in the order they first occur. */
export function keywords(text: string): string[] {
    const woerter: string[] = [];
    for (const w of text.toLowerCase().replace(/[^\p{L}\p{N}\s]/gu, " ").split(/\s+/u)) {
        if ([...w].length < MIN_LAENGE || STOPPWOERTER.has(w) || woerter.includes(w)) continue;
        woerter.push(w);
        if (woerter.length === HOECHSTENS) break;
    }
    return woerter;
}
