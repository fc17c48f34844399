// Asking from the world companion's menu: speaking into the recorder, transcribing, reading an answer aloud
// without the echo of a spoken question, and stopping all of it.
import { invoke } from "../../bridge";
import { freigeben, speakAsFigure } from "../stimme/sprechen";
import { speakable, withoutEcho } from "../stimme/text";
import { startRecorder, type Recorder } from "../zuhoeren/aufnahme";
import { samplesToBase64 } from "../zuhoeren/proben";

export const AUFNAHME_MAX_MS = 60_000;

let aufnahme: Recorder | null = null;
let audio: HTMLAudioElement | null = null;

/** Starts the recorder; false when the microphone cannot start. */
export async function aufnahmeStarten(): Promise<boolean> {
    aufnahmeVerwerfen();
    try {
        aufnahme = await startRecorder();
        return true;
    } catch (e) {
        console.error("Mikrofon nicht verfügbar:", e);
        return false;
    }
}

export function nimmtAuf(): boolean {
    return aufnahme !== null;
}

/** Stops the recorder and transcribes in the interface language; "" when nothing was understood. */
export async function aufnahmeBeenden(sprache: string): Promise<string> {
    const r = aufnahme;
    aufnahme = null;
    if (!r) return "";
    const samples = r.stop();
    try {
        return (await invoke("transcribe_audio", { pcmBase64: samplesToBase64(samples), lang: sprache })).trim();
    } catch (e) {
        console.error("Spracherkennung fehlgeschlagen:", e);
        return "";
    }
}

export function aufnahmeVerwerfen(): void {
    aufnahme?.cancel();
    aufnahme = null;
}

/** Reads a spoken question's answer aloud with the figure's voice, without sentences repeating the question. */
export async function vorlesen(antwort: string, frage: string, figur: string): Promise<void> {
    vorlesenStoppen();
    const text = speakable(withoutEcho(antwort, frage));
    if (!text.trim()) return;
    try {
        const a = await speakAsFigure(text, figur);
        audio = a;
        await new Promise<void>((fertig, fehler) => {
            a.onended = () => fertig();
            a.onpause = () => fertig();
            a.onerror = () => fehler(new Error("Wiedergabe fehlgeschlagen"));
            a.play().catch(fehler);
        }).finally(() => {
            if (audio === a) audio = null;
            freigeben(a);
        });
    } catch (e) {
        console.error("Vorlesen fehlgeschlagen:", e);
    }
}

export function vorlesenStoppen(): void {
    audio?.pause();
    audio = null;
}
