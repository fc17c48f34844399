// The microphone recorder: audio only, a 2048-frame processor whose output goes into a gain of 0 (nothing is
// heard), copies of channel 0 at the audio context's own rate, and 16 kHz samples on request.
import { useAppStore } from "../../store/appStore";
import { auf16k } from "./proben";
import { fensterStimme } from "./stimmAktivitaet";

const RAHMEN = 2048;

export interface Recorder {
    /** Everything so far at 16 kHz; the recording goes on. */
    snapshot(): Float32Array;
    /** Ends the recording and returns everything at 16 kHz. */
    stop(): Float32Array;
    /** Ends the recording without a result. */
    cancel(): void;
}

export type RecorderStart = () => Promise<Recorder>;

/** Asks for the microphone and starts recording; fails with the browser's error. */
export const startRecorder: RecorderStart = async () => {
    const strom = await navigator.mediaDevices.getUserMedia({ audio: true, video: false });
    let kontext: AudioContext;
    try {
        kontext = new AudioContext();
    } catch (fehler) {
        for (const spur of strom.getTracks()) spur.stop();
        throw fehler;
    }
    const rate = kontext.sampleRate;
    const quelle = kontext.createMediaStreamSource(strom);
    const prozessor = kontext.createScriptProcessor(RAHMEN, 1, 1);
    const stumm = kontext.createGain();
    stumm.gain.value = 0;
    const puffer: Float32Array[] = [];
    let laeuft = true;

    prozessor.onaudioprocess = (e) => {
        if (!laeuft) return;
        const kanal = new Float32Array(e.inputBuffer.getChannelData(0));
        puffer.push(kanal);
        fensterStimme.schritt(kanal, rate);
    };
    quelle.connect(prozessor);
    prozessor.connect(stumm);
    stumm.connect(kontext.destination);
    useAppStore.getState().setMicAktiv(true);
    // NB: a context made outside a user gesture may start suspended.
    if (kontext.state === "suspended") void kontext.resume().catch(() => {});

    const beenden = () => {
        if (!laeuft) return;
        laeuft = false;
        fensterStimme.zuruecksetzen();
        useAppStore.getState().setMicAktiv(false);
        prozessor.onaudioprocess = null;
        for (const knoten of [quelle, prozessor, stumm]) knoten.disconnect();
        for (const spur of strom.getTracks()) spur.stop();
        void kontext.close().catch(() => {});
    };

    return {
        snapshot: () => auf16k(puffer, rate),
        stop: () => {
            beenden();
            return auf16k(puffer, rate);
        },
        cancel: beenden,
    };
};
