// Voice-activity detection on the microphone's buffers: level, smoothed pitch, an adaptive noise floor and
// the someone-speaks flag. One state per window, shared by every recorder, mirrored into the store.
import { tonhoehe } from "../stimme/klang";
import { klangQuelle } from "../../shared/klangQuelle";
import { useAppStore } from "../../store/appStore";

const START_BODEN = 0.05;
const MIN_BODEN = 0.01;
const ANALYSE_MAX = 512;
const STILLE_NACH_MS = 700;

export class StimmAktivitaet {
    pegel = 0;
    ton = 0;
    boden = START_BODEN;
    stimmhaft = 0;
    letzteStimme = 0;
    spricht = false;

    constructor(
        private readonly beiWechsel: (spricht: boolean) => void = () => {},
        private readonly uhr: () => number = () => performance.now(),
    ) {}

    /** One buffer of channel 0 at capture rate `rate`. */
    schritt(x: Float32Array, rate: number): void {
        let summe = 0;
        for (let i = 0; i < x.length; i++) summe += x[i]! * x[i]!;
        this.pegel = x.length > 0 ? Math.min(1, 8 * Math.sqrt(summe / x.length)) : 0;

        const d = Math.max(1, Math.round(rate / 16000));
        const dezimiert: number[] = [];
        for (let i = 0; i < x.length; i += d) dezimiert.push(x[i]!);
        const fenster = Float32Array.from(dezimiert.slice(-Math.min(dezimiert.length, ANALYSE_MAX)));
        const p = tonhoehe(fenster, 0, fenster.length, rate / d);
        this.ton = p > 0 ? (this.ton === 0 ? p : 0.6 * this.ton + 0.4 * p) : 0;

        if (this.pegel < this.boden) this.boden = Math.max(MIN_BODEN, this.pegel);
        else this.boden += (this.pegel - this.boden) * 0.002;

        if (p > 0 && this.pegel > Math.max(0.07, 3 * this.boden)) this.stimmhaft++;
        else this.stimmhaft = Math.max(0, this.stimmhaft - 1);

        const jetzt = this.uhr();
        if (this.stimmhaft >= 2) {
            this.letzteStimme = jetzt;
            this.setzen(true);
        }
        if (this.spricht && jetzt - this.letzteStimme > STILLE_NACH_MS) this.setzen(false);
    }

    /** A recorder ended: level, pitch and counter go back to rest; the noise floor is kept. */
    zuruecksetzen(): void {
        this.pegel = 0;
        this.ton = 0;
        this.stimmhaft = 0;
        this.setzen(false);
    }

    private setzen(an: boolean): void {
        if (this.spricht === an) return;
        this.spricht = an;
        this.beiWechsel(an);
    }
}

/** The window's state; its flag is mirrored as `micSpricht`. */
export const fensterStimme = new StimmAktivitaet((an) => useAppStore.getState().setMicSpricht(an));

export const someoneSpeaks = (): boolean => fensterStimme.spricht;
export const levelNow = (): number => fensterStimme.pegel;
export const pitchNow = (): number => fensterStimme.ton;

// The figure, the speech sphere and the glow read the microphone while it is on.
klangQuelle.mikrofon = () =>
    useAppStore.getState().micAktiv ? { pegel: fensterStimme.pegel, tonhoehe: fensterStimme.ton > 0 ? fensterStimme.ton : null, spricht: fensterStimme.spricht } : null;
