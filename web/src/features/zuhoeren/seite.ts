// The page's listening: the chat's controller wired to the store, the bridge and the read-aloud, and the plain
// recorder use of the other windows (record, then transcribe the whole recording in the interface language).
import { invoke } from "../../bridge";
import { useAppStore } from "../../store/appStore";
import { spellCheck, wordDiff } from "../chat/auftraege";
import { entwurfSchluessel } from "../chat/blase";
import { gesendet, spracheingabeMerken, vorlesenStoppen } from "../chat/vorlesen";
import { startRecorder, type Recorder } from "./aufnahme";
import { ChatZuhoeren, ENDE_TAKT_MS, NIEMAND_MS, STILLE_ENDE_MS } from "./chatZuhoeren";
import { samplesToBase64 } from "./proben";
import { someoneSpeaks } from "./stimmAktivitaet";

export type ChatSenden = (text: string) => Promise<void>;

let sendeWeg: ChatSenden = async () => {};
/** The chat panel hands in its send handler. */
export function chatSendenSetzen(senden: ChatSenden): void {
    sendeWeg = senden;
}

const entwurf = () => {
    const s = useAppStore.getState();
    const schluessel = entwurfSchluessel(s.activeConversation);
    return { schluessel, wert: s.entwuerfe[schluessel] ?? { text: "", bild: null } };
};

export const transkribieren = (pcmBase64: string, lang: string): Promise<string> => invoke("transcribe_audio", { pcmBase64, lang });

export const chatZuhoeren = new ChatZuhoeren({
    startRecorder,
    transkribieren,
    spellCheck: (text) => spellCheck(text),
    wordDiff,
    someoneSpeaks,
    jetzt: () => Date.now(),
    sprache: () => useAppStore.getState().language,
    feld: () => entwurf().wert.text,
    feldSetzen: (text) => {
        const e = entwurf();
        useAppStore.getState().setEntwurf(e.schluessel, { ...e.wert, text });
    },
    cursorAnsEnde: () => {
        requestAnimationFrame(() => {
            const f = document.querySelector<HTMLTextAreaElement>(".chat-eingabe textarea, .chat-eingabe input");
            if (!f) return;
            f.focus();
            f.setSelectionRange(f.value.length, f.value.length);
        });
    },
    figurBeschaeftigt: () => ["thinking", "speaking"].includes(useAppStore.getState().activity),
    vorlesenAktiv: () => useAppStore.getState().vorlesenId !== null,
    vorlesenStoppen,
    alsGesprochen: () => spracheingabeMerken(true),
    senden: async (text) => {
        const e = entwurf();
        useAppStore.getState().setEntwurf(e.schluessel, { ...e.wert, text: "" });
        useAppStore.getState().setMode("open");
        gesendet(text);
        await sendeWeg(text);
    },
});

/** The whole recording transcribed in the interface language. */
export function ganzTranskribieren(samples: Float32Array): Promise<string> {
    return transkribieren(samplesToBase64(samples), useAppStore.getState().language);
}

/**
 * Records until the speaker falls quiet (1500 ms after speech) and returns the samples, or null when nobody
 * spoke within 15 s or `abbruch` fired.
 */
export async function aufnehmenBisStille(abbruch?: AbortSignal): Promise<Float32Array | null> {
    const recorder: Recorder = await startRecorder();
    const beginn = Date.now();
    let letzte = 0;
    return new Promise((fertig) => {
        const uhr = setInterval(() => {
            const jetzt = Date.now();
            if (abbruch?.aborted) return ende(null);
            if (someoneSpeaks()) letzte = jetzt;
            if (letzte > 0 && jetzt - letzte >= STILLE_ENDE_MS) return ende(recorder.stop());
            if (letzte === 0 && jetzt - beginn >= NIEMAND_MS) return ende(null);
        }, ENDE_TAKT_MS);
        const ende = (samples: Float32Array | null) => {
            clearInterval(uhr);
            if (!samples) recorder.cancel();
            fertig(samples);
        };
    });
}
