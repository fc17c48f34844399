// Recorded samples on their way to the recogniser: joined and brought to 16 kHz, then Base64 of their bytes.

export const ZIELRATE = 16000;

/** All buffers joined and resampled to 16 kHz by linear interpolation; at 16 kHz they pass unchanged. */
export function auf16k(puffer: readonly Float32Array[], rate: number): Float32Array {
    const laenge = puffer.reduce((n, p) => n + p.length, 0);
    const alle = new Float32Array(laenge);
    let o = 0;
    for (const p of puffer) {
        alle.set(p, o);
        o += p.length;
    }
    if (rate === ZIELRATE || laenge === 0) return alle;
    const n = Math.round((laenge * ZIELRATE) / rate);
    const aus = new Float32Array(n);
    const schritt = rate / ZIELRATE;
    for (let i = 0; i < n; i++) {
        const pos = i * schritt;
        const a = Math.floor(pos);
        const x0 = alle[Math.min(a, laenge - 1)]!;
        const x1 = alle[Math.min(a + 1, laenge - 1)]!;
        aus[i] = x0 + (x1 - x0) * (pos - a);
    }
    return aus;
}

const STUECK = 32768;

/** The samples' bytes, little-endian, as Base64; built in chunks so no call gets a huge argument list. */
export function samplesToBase64(samples: Float32Array): string {
    const bytes = new Uint8Array(samples.length * 4);
    const sicht = new DataView(bytes.buffer);
    for (let i = 0; i < samples.length; i++) sicht.setFloat32(i * 4, samples[i]!, true);
    let binaer = "";
    for (let i = 0; i < bytes.length; i += STUECK) binaer += String.fromCharCode(...bytes.subarray(i, i + STUECK));
    return btoa(binaer);
}
