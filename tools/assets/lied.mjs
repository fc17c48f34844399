// The apprentice's song, synthesised from a seed: chords on a soft pad, a bass, a pentatonic melody and
// drums at 112 beats per minute, 244 seconds long, the closing part from 206 s in its own key and
// figure. Answers 16-bit stereo PCM at 44.1 kHz; ffmpeg makes AAC of it.
export const RATE = 44100;
export const LAENGE = 244;
export const SCHLUSS = 206;
const BPM = 112;
const SCHLAG = 60 / BPM;

// A small seeded generator (mulberry32), so the melody is the same on every run.
function zufall(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

const hz = (midi) => 440 * 2 ** ((midi - 69) / 12);
// I–V–vi–IV in C for the song, and vi–IV–I–V a fourth higher for the closing part.
const FOLGE = [[60, 64, 67], [55, 59, 62], [57, 60, 64], [53, 57, 60]];
const SCHLUSSFOLGE = [[62, 65, 69], [58, 62, 65], [53, 57, 60], [60, 64, 67]].map((a) => a.map((n) => n + 5));
const PENTATONIK = [0, 2, 4, 7, 9];

export function lied(seed = 206) {
    const n = RATE * LAENGE;
    const l = new Float32Array(n);
    const r = new Float32Array(n);
    const z = zufall(seed);
    const ton = (start, dauer, f, laut, art, pan = 0) => {
        const a = Math.floor(start * RATE);
        const e = Math.min(n, Math.floor((start + dauer) * RATE));
        const gl = laut * (1 - pan) * 0.5;
        const gr = laut * (1 + pan) * 0.5;
        let phase = 0;
        for (let i = a; i < e; i++) {
            const t = (i - a) / RATE;
            const rest = (e - i) / RATE;
            let v;
            let h;
            if (art === "pad") {
                h = Math.min(1, t / 0.3) * Math.min(1, rest / 0.3);
                v = Math.sin(phase) + 0.3 * Math.sin(2 * phase) + 0.15 * Math.sin(3 * phase);
            } else if (art === "bass") {
                h = Math.min(1, t / 0.01) * Math.exp(-t * 3) * Math.min(1, rest / 0.02);
                v = Math.sin(phase) + 0.4 * Math.sin(2 * phase);
            } else {
                h = Math.min(1, t / 0.01) * Math.exp(-t * 2.2) * Math.min(1, rest / 0.03);
                v = Math.sin(phase + 0.8 * Math.sin(2 * phase)) * (1 + 0.003 * Math.sin(2 * Math.PI * 5 * t));
            }
            phase += (2 * Math.PI * f) / RATE;
            l[i] += v * h * gl;
            r[i] += v * h * gr;
        }
    };
    const rauschen = zufall(seed ^ 0x5eed);
    const trommel = (start, art, laut) => {
        const a = Math.floor(start * RATE);
        const dauer = art === "kick" ? 0.35 : art === "snare" ? 0.2 : 0.05;
        const e = Math.min(n, a + Math.floor(dauer * RATE));
        let phase = 0;
        for (let i = a; i < e; i++) {
            const t = (i - a) / RATE;
            let v;
            if (art === "kick") {
                phase += (2 * Math.PI * (50 + 90 * Math.exp(-t * 30))) / RATE;
                v = Math.sin(phase) * Math.exp(-t * 9);
            } else if (art === "snare") v = ((rauschen() * 2 - 1) * 0.8 + 0.3 * Math.sin(2 * Math.PI * 190 * t)) * Math.exp(-t * 18);
            else v = (rauschen() * 2 - 1) * Math.exp(-t * 80) * 0.5;
            l[i] += v * laut;
            r[i] += v * laut;
        }
    };

    const takte = Math.ceil(LAENGE / (4 * SCHLAG));
    for (let takt = 0; takt < takte; takt++) {
        const t0 = takt * 4 * SCHLAG;
        if (t0 >= LAENGE) break;
        const schluss = t0 >= SCHLUSS;
        const akkord = (schluss ? SCHLUSSFOLGE : FOLGE)[takt % 4];
        const teil = schluss ? "schluss" : t0 < 16 ? "intro" : Math.floor((t0 - 16) / 34) % 2 === 1 ? "refrain" : "strophe";
        // Pad: the chord held over the bar.
        akkord.forEach((m, k) => ton(t0, 4 * SCHLAG, hz(m), 0.07, "pad", (k - 1) * 0.4));
        // Bass on every beat, octave jumps in the chorus.
        for (let s = 0; s < 4; s++) ton(t0 + s * SCHLAG, SCHLAG * 0.9, hz(akkord[0] - 24 + (teil === "refrain" && s % 2 ? 12 : 0)), 0.22, "bass");
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths; the intro only keeps time.
        for (let s = 0; s < 8; s++) trommel(t0 + (s * SCHLAG) / 2, "hat", teil === "intro" ? 0.05 : 0.08);
        if (teil !== "intro") {
            trommel(t0, "kick", 0.5);
            trommel(t0 + 2 * SCHLAG, "kick", 0.5);
            trommel(t0 + SCHLAG, "snare", 0.22);
            trommel(t0 + 3 * SCHLAG, "snare", 0.22);
            if (teil === "refrain") trommel(t0 + 2.5 * SCHLAG, "kick", 0.35);
        }
        // Melody: pentatonic over the chord's root, eighths and quarters from the seed.
        if (teil !== "intro") {
            let s = 0;
            const grund = akkord[0] + 12;
            while (s < 8) {
                const lang = z() < (teil === "refrain" ? 0.35 : 0.55) ? 2 : 1;
                const stufe = PENTATONIK[Math.floor(z() * PENTATONIK.length)] + (z() < 0.25 ? 12 : 0);
                if (z() > 0.12) ton(t0 + (s * SCHLAG) / 2, (lang * SCHLAG) / 2, hz(grund + stufe), teil === "refrain" ? 0.16 : 0.12, "melodie", 0.2);
                s += lang;
            }
        }
    }
    // A gentle fade over the last two seconds, and a soft limiter.
    const pcm = Buffer.alloc(n * 4);
    for (let i = 0; i < n; i++) {
        const rest = (n - i) / RATE;
        const g = Math.min(1, rest / 2) * Math.min(1, i / (RATE * 0.5) + 0.2);
        pcm.writeInt16LE(Math.round(Math.tanh(l[i] * g) * 30000), i * 4);
        pcm.writeInt16LE(Math.round(Math.tanh(r[i] * g) * 30000), i * 4 + 2);
    }
    return pcm;
}
