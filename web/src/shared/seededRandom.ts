// A generator of numbers in [0, 1) made from a text: equal texts give equal sequences, so everything drawn
// from it (a diorama's island, its sky) looks the same every time.

/** Folds the text into a 32-bit state, then steps it with mulberry32. */
export function seededRandom(text: string): () => number {
    let h = 1779033703 ^ text.length;
    for (let i = 0; i < text.length; i++) {
        h = Math.imul(h ^ text.charCodeAt(i), 3432918353);
        h = (h << 13) | (h >>> 19);
    }
    let t = (h ^ (h >>> 16)) >>> 0;
    return () => {
        t = (t + 1831565813) | 0;
        let n = Math.imul(t ^ (t >>> 15), 1 | t);
        n = (n + Math.imul(n ^ (n >>> 7), 61 | n)) ^ n;
        return ((n ^ (n >>> 14)) >>> 0) / 4294967296;
    };
}
