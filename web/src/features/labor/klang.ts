// The laboratory's sounds, made in the browser: short tones with a falling level (some gliding in pitch) and
// the looped water noise behind a low-pass filter. The context is made or resumed at the first key, click or
// touch; the switch is kept in local storage ("0" mutes).
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import type { Ton } from "./logik";

export interface TonTeil {
    typ: OscillatorType;
    von: number;
    nach?: number;
    dauer: number;
    pegel: number;
    versatz: number;
}

const t = (typ: OscillatorType, von: number, nach: number | undefined, dauer: number, pegel: number, versatz = 0): TonTeil => ({
    typ, von, ...(nach !== undefined ? { nach } : {}), dauer, pegel, versatz,
});

export const REZEPTE: Readonly<Record<Ton, readonly TonTeil[]>> = {
    klack: [t("square", 180, 70, 0.12, 0.16), t("triangle", 520, 260, 0.06, 0.1, 0.02)],
    ding: [t("sine", 880, undefined, 0.18, 0.18), t("sine", 1320, undefined, 0.26, 0.14, 0.07)],
    zap: [t("sawtooth", 140, 60, 0.22, 0.09)],
    knall: [t("sawtooth", 90, 30, 0.5, 0.2), t("triangle", 600, 200, 0.35, 0.1)],
    hupe: [t("square", 330, undefined, 0.16, 0.1), t("square", 262, undefined, 0.22, 0.1, 0.16)],
    fanfare: [523, 659, 784, 1047].map((f, i) => t("triangle", f, undefined, 0.28, 0.16, 0.13 * i)),
    platsch: [t("sine", 420, 160, 0.16, 0.12), t("triangle", 260, 120, 0.22, 0.08, 0.05)],
    gong: [t("sine", 196, 120, 1.2, 0.22), t("sine", 98, undefined, 1.4, 0.18)],
};

/** The water noise's targets for a strength: gain and cutoff with their time constants. */
export const rauschZiel = (s: number) => ({ pegel: 0.05 * s, pegelZeit: 0.2, grenze: 500 + 900 * s, grenzeZeit: 0.3 });

export const tonAn = () => lokalLesen(LOKAL.walleTon) !== "0";

export class LaborKlang {
    private ctx: AudioContext | null = null;
    private haupt: GainNode | null = null;
    private rauschen: { quelle: AudioBufferSourceNode; filter: BiquadFilterNode; pegel: GainNode } | null = null;
    private staerke = 0;
    an: boolean;

    constructor(private readonly neu: () => AudioContext | null = () => (typeof AudioContext === "function" ? new AudioContext() : null)) {
        this.an = tonAn();
    }

    /** Makes or resumes the context (after a key, click or touch). */
    wecken(): void {
        if (!this.ctx) {
            try {
                this.ctx = this.neu();
            } catch (e) {
                console.warn("WALLE: kein Ton:", e);
                this.ctx = null;
            }
            if (!this.ctx) return;
            this.haupt = this.ctx.createGain();
            this.haupt.gain.value = this.an ? 1 : 0;
            this.haupt.connect(this.ctx.destination);
        }
        if (this.ctx.state === "suspended") void this.ctx.resume().catch(() => undefined);
    }

    get bereit(): boolean {
        return this.ctx !== null;
    }

    schalten(an: boolean): void {
        this.an = an;
        lokalSchreiben(LOKAL.walleTon, an ? "1" : "0");
        if (this.haupt && this.ctx) this.haupt.gain.setValueAtTime(an ? 1 : 0, this.ctx.currentTime);
    }

    spiele(name: Ton): void {
        const ctx = this.ctx;
        const haupt = this.haupt;
        if (!ctx || !haupt || !this.an) return;
        const jetzt = ctx.currentTime;
        for (const teil of REZEPTE[name]) {
            const t0 = jetzt + teil.versatz;
            const o = ctx.createOscillator();
            o.type = teil.typ;
            o.frequency.setValueAtTime(teil.von, t0);
            if (teil.nach !== undefined) o.frequency.exponentialRampToValueAtTime(teil.nach, t0 + teil.dauer);
            const g = ctx.createGain();
            g.gain.setValueAtTime(teil.pegel, t0);
            g.gain.exponentialRampToValueAtTime(0.0001, t0 + teil.dauer);
            o.connect(g);
            g.connect(haupt);
            o.start(t0);
            o.stop(t0 + teil.dauer + 0.02);
        }
    }

    /** Sets the water noise's strength (0 silences it); the noise is made on first use. */
    wasser(staerke: number): void {
        const ctx = this.ctx;
        if (!ctx || !this.haupt) return;
        if (!this.rauschen) {
            if (staerke <= 0) return;
            const laenge = Math.floor(2 * ctx.sampleRate);
            const puffer = ctx.createBuffer(1, laenge, ctx.sampleRate);
            const d = puffer.getChannelData(0);
            for (let i = 0; i < laenge; i++) d[i] = Math.random() * 2 - 1;
            const quelle = ctx.createBufferSource();
            quelle.buffer = puffer;
            quelle.loop = true;
            const filter = ctx.createBiquadFilter();
            filter.type = "lowpass";
            filter.frequency.value = 500;
            const pegel = ctx.createGain();
            pegel.gain.value = 0;
            quelle.connect(filter);
            filter.connect(pegel);
            pegel.connect(this.haupt);
            quelle.start();
            this.rauschen = { quelle, filter, pegel };
        }
        if (Math.abs(staerke - this.staerke) < 0.01 && staerke > 0) return;
        this.staerke = staerke;
        const z = rauschZiel(staerke);
        const jetzt = ctx.currentTime;
        this.rauschen.pegel.gain.setTargetAtTime(z.pegel, jetzt, z.pegelZeit);
        this.rauschen.filter.frequency.setTargetAtTime(z.grenze, jetzt, z.grenzeZeit);
    }

    schliessen(): void {
        try {
            this.rauschen?.quelle.stop();
        } catch {
            // already stopped
        }
        this.rauschen = null;
        void this.ctx?.close().catch(() => undefined);
        this.ctx = null;
        this.haupt = null;
    }
}
