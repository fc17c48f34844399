// Speaking a text with a voice: the engine writes a WAV file, which is decoded, has its long pauses shortened
// and is measured (level and pitch per 20 ms) before it is played from memory. The playing element with its
// curve is the window's current playback, which `levelNow` reads for the speech sphere and the glow.
import { convertFileSrc, invoke } from "../../bridge";
import { klangQuelle } from "../../shared/klangQuelle";
import { shortenPauses, speechCurve, wavBytes, type Sprechkurve } from "./klang";
import { voiceOf, type Stimme } from "./stimmen";
import { speakable } from "./text";

interface Wiedergabe {
    audio: HTMLAudioElement;
    kurve: Sprechkurve;
    rate: number;
}

let aktuell: Wiedergabe | null = null;
const freigaben = new WeakMap<HTMLAudioElement, () => void>();

/** Releases the in-memory file behind an element that will not be played (again). */
export function freigeben(audio: HTMLAudioElement): void {
    freigaben.get(audio)?.();
    freigaben.delete(audio);
}

async function dekodieren(url: string): Promise<{ samples: Float32Array; rate: number }> {
    const antwort = await fetch(url);
    if (!antwort.ok) throw new Error(`HTTP ${antwort.status}`);
    const daten = await antwort.arrayBuffer();
    const kontext = new AudioContext();
    try {
        const puffer = await kontext.decodeAudioData(daten);
        return { samples: puffer.getChannelData(0), rate: puffer.sampleRate };
    } finally {
        void kontext.close().catch(() => {});
    }
}

/** Synthesises the text with the voice; the element is loaded but not playing, the caller starts it. */
export async function speakWithVoice(text: string, stimme: Stimme): Promise<HTMLAudioElement> {
    const args: { text: string; stimme?: string; sprecher?: string } = { text: speakable(text) };
    if (stimme.modell) args.stimme = stimme.modell;
    if (stimme.sprecher !== undefined && stimme.sprecher !== null) args.sprecher = stimme.sprecher;
    const pfad = await invoke("speak_text", args);
    const url = convertFileSrc(pfad);
    const rate = stimme.tempo ?? 1;

    let audio: HTMLAudioElement;
    let kurve: Sprechkurve | null = null;
    try {
        const { samples, rate: abtastrate } = await dekodieren(url);
        const kurz = shortenPauses(samples, abtastrate);
        kurve = speechCurve(kurz, abtastrate);
        const objektUrl = URL.createObjectURL(new Blob([wavBytes(kurz, abtastrate)], { type: "audio/wav" }));
        audio = new Audio(objektUrl);
        freigaben.set(audio, () => URL.revokeObjectURL(objektUrl));
        audio.addEventListener("ended", () => freigeben(audio));
    } catch {
        // Played as it is: no shortened pauses and no curve, so nothing follows this voice.
        kurve = null;
        audio = new Audio(url);
    }

    if (rate !== 1) {
        audio.preservesPitch = false;
        (audio as HTMLAudioElement & { webkitPreservesPitch?: boolean }).webkitPreservesPitch = false;
        audio.defaultPlaybackRate = rate;
        audio.playbackRate = rate;
    }
    if (kurve) {
        const wiedergabe: Wiedergabe = { audio, kurve, rate };
        audio.addEventListener("play", () => {
            aktuell = wiedergabe;
        });
        const vorbei = (): void => {
            if (aktuell?.audio === audio) aktuell = null;
        };
        audio.addEventListener("pause", vorbei);
        audio.addEventListener("ended", vorbei);
    }
    return audio;
}

/** Speaks with the figure's voice. */
export function speakAsFigure(text: string, figur?: string | null): Promise<HTMLAudioElement> {
    return speakWithVoice(text, voiceOf(figur));
}

/** Level and pitch of the playing voice at this moment, or null when nothing with a curve plays. */
export function levelNow(): { pegel: number; ton: number } | null {
    if (!aktuell || aktuell.audio.paused) return null;
    const i = Math.floor(aktuell.audio.currentTime / 0.02);
    const { pegel, ton } = aktuell.kurve;
    if (i < 0 || i >= pegel.length) return { pegel: 0, ton: 0 };
    return { pegel: pegel[i]!, ton: ton[i]! * aktuell.rate };
}

klangQuelle.stimme = () => {
    const jetzt = levelNow();
    return jetzt && { pegel: jetzt.pegel, tonhoehe: jetzt.ton > 0 ? jetzt.ton : null };
};
