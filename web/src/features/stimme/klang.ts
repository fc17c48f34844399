// Work on the decoded speech samples: long pauses shortened, the speech curve (level and pitch per 20 ms)
// that the speech sphere and the glow follow, and the 16-bit WAV the shortened audio is played from.

export interface Sprechkurve {
    /** Level 0 … 1 per 20 ms. */
    pegel: number[];
    /** Pitch in Hz per 20 ms, 0 where there is none. */
    ton: number[];
}

/** Shortens silent runs to 30 ms at the start, 160 ms between words and 200 ms at the end. */
export function shortenPauses(samples: Float32Array, rate: number): Float32Array {
    const b = Math.max(1, Math.floor(rate * 0.01));
    const n = Math.floor(samples.length / b);
    if (n <= 4) return samples;
    const rms = new Float64Array(n);
    let spitze = 0;
    for (let k = 0; k < n; k++) {
        let summe = 0;
        for (let i = k * b; i < (k + 1) * b; i++) summe += samples[i]! * samples[i]!;
        rms[k] = Math.sqrt(summe / b);
        spitze = Math.max(spitze, rms[k]!);
    }
    if (spitze < 0.0001) return samples;
    const schwelle = Math.max(0.0008, spitze * 0.016);

    const aus = new Float32Array(samples.length);
    let geschrieben = 0;
    const bloeckeKopieren = (von: number, bis: number): void => {
        aus.set(samples.subarray(von * b, bis * b), geschrieben);
        geschrieben += (bis - von) * b;
    };
    let k = 0;
    while (k < n) {
        if (rms[k]! >= schwelle) {
            bloeckeKopieren(k, k + 1);
            k++;
            continue;
        }
        const u = k;
        while (k < n && rms[k]! < schwelle) k++;
        const d = k;
        const grenze = u === 0 ? 3 : d === n ? 20 : 16;
        const behalten = Math.min(d - u, grenze);
        const vorne = Math.floor(behalten / 2);
        bloeckeKopieren(u, u + vorne);
        bloeckeKopieren(d - (behalten - vorne), d);
    }
    aus.set(samples.subarray(n * b), geschrieben);
    geschrieben += samples.length - n * b;
    return aus.slice(0, geschrieben);
}

/** Pitch of `u` samples from `s` by autocorrelation, 70 … 400 Hz; 0 when there is no clear pitch. */
export function tonhoehe(x: Float32Array, s: number, u: number, rate: number): number {
    if (u < 256 || s < 0 || s + u > x.length) return 0;
    let energie = 0;
    for (let i = s; i < s + u; i++) energie += x[i]! * x[i]!;
    if (energie / u < 0.000001) return 0;
    const erster = Math.max(2, Math.floor(rate / 400));
    const letzter = Math.min(Math.floor(u / 2), Math.floor(rate / 70));
    if (erster >= letzter) return 0;
    let besterLag = 0;
    let bestesK = -Infinity;
    for (let lag = erster; lag <= letzter; lag++) {
        let k = 0;
        for (let i = 0; i < u - lag; i++) k += x[s + i]! * x[s + i + lag]!;
        if (k > bestesK) {
            bestesK = k;
            besterLag = lag;
        }
    }
    if (besterLag === 0 || bestesK / energie <= 0.35) return 0;
    return rate / besterLag;
}

/** Level and pitch per 20 ms, each over a 32 ms window. */
export function speechCurve(samples: Float32Array, rate: number): Sprechkurve {
    const h = Math.max(1, Math.floor(rate * 0.02));
    const w = Math.max(256, Math.floor(rate * 0.032));
    const frames = Math.ceil(samples.length / h);
    const pegel: number[] = [];
    const ton: number[] = [];
    for (let a = 0; a < frames; a++) {
        const start = a * h;
        const u = Math.min(w, samples.length - start);
        let summe = 0;
        for (let i = start; i < start + u; i++) summe += samples[i]! * samples[i]!;
        pegel.push(Math.min(1, 6 * Math.sqrt(summe / u)));
        ton.push(u >= 256 ? tonhoehe(samples, start, u, rate) : 0);
    }
    return { pegel, ton };
}

/** A 16-bit mono PCM WAV file of the samples. */
export function wavBytes(samples: Float32Array, rate: number): ArrayBuffer {
    const puffer = new ArrayBuffer(44 + 2 * samples.length);
    const v = new DataView(puffer);
    const text = (at: number, s: string): void => {
        for (let i = 0; i < s.length; i++) v.setUint8(at + i, s.charCodeAt(i));
    };
    text(0, "RIFF");
    v.setUint32(4, 36 + 2 * samples.length, true);
    text(8, "WAVEfmt ");
    v.setUint32(16, 16, true);
    v.setUint16(20, 1, true);
    v.setUint16(22, 1, true);
    v.setUint32(24, rate, true);
    v.setUint32(28, 2 * rate, true);
    v.setUint16(32, 2, true);
    v.setUint16(34, 16, true);
    text(36, "data");
    v.setUint32(40, 2 * samples.length, true);
    for (let i = 0; i < samples.length; i++) {
        const wert = Math.max(-1, Math.min(1, samples[i]!));
        v.setInt16(44 + 2 * i, Math.trunc(wert * 32767), true);
    }
    return puffer;
}
