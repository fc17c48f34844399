// Picture points of a symbol: the pixels its strokes cover, shuffled by a fixed generator so that every
// particle finds its place the same way each time.

/** Linear congruential generator: seed 1234567, a 1664525, c 1013904223, modulo 2³²; values in 0 … 1. */
export function lcg(seed = 1234567): () => number {
    let x = seed >>> 0;
    return () => {
        x = (Math.imul(x, 1664525) + 1013904223) >>> 0;
        return x / 2 ** 32;
    };
}

export function mischen<T>(liste: T[], zufall: () => number = lcg()): T[] {
    for (let i = liste.length - 1; i > 0; i--) {
        const j = Math.floor(zufall() * (i + 1));
        [liste[i], liste[j]] = [liste[j]!, liste[i]!];
    }
    return liste;
}

export const MIN_PUNKTE = 20;
export const RASTER = 160;

/**
 * Targets for `anzahl` particles from an alpha raster of RASTER × RASTER: every pixel with alpha above 110,
 * shuffled, particle i on point i modulo their number, mapped to −0.86 … 0.86. Null under MIN_PUNKTE.
 */
export function bildPunkte(alpha: ArrayLike<number>, anzahl: number, zufall: () => number = Math.random): Float32Array | null {
    const punkte: [number, number][] = [];
    for (let y = 0; y < RASTER; y++)
        for (let x = 0; x < RASTER; x++) if (alpha[y * RASTER + x]! > 110) punkte.push([x, y]);
    if (punkte.length < MIN_PUNKTE) return null;
    mischen(punkte);
    const ziel = new Float32Array(anzahl * 2);
    const skala = (v: number) => ((v + 0.5) / RASTER) * 1.72 - 0.86;
    for (let i = 0; i < anzahl; i++) {
        const [x, y] = punkte[i % punkte.length]!;
        const zitter = i >= punkte.length ? (zufall() - 0.5) * 0.015 : 0;
        ziel[2 * i] = skala(x) + zitter;
        ziel[2 * i + 1] = skala(y) + (i >= punkte.length ? (zufall() - 0.5) * 0.015 : 0);
    }
    return ziel;
}
