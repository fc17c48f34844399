// What every caller sends to the generation commands, in one place; which video command a platform uses;
// when a whiteboard tool counts as ready; the running-time text; and the whiteboard's generation record.
import type { Commands, ModellTeile } from "../../bridge/commands";
import { wan22Stufe } from "./katalog";

type Erzeugung =
    | "studio_generate_cover"
    | "studio_generate_audio"
    | "studio_generate_video"
    | "studio_generate_video_i2v"
    | "studio_generate_video_ltx"
    | "recover_last_video"
    | "save_media_cover";

/** One generation request: the command and its arguments, keys exactly as sent. */
export type Anfrage = { [K in Erzeugung]: { cmd: K; args: Commands[K]["args"] } }[Erzeugung];

/** How far a photo may be changed, by the setting `img_staerke`. */
export const STAERKE: Record<string, number> = { foto: 0.35, mitte: 0.55, frei: 0.8 };

export const COVER_PRAEFIX = "Albumcover, stimmungsvoll, ohne Text und ohne Schrift: ";

export const TON_SEKUNDEN = { min: 3, max: 30, standard: 10 } as const;

export const anfragen = {
    /** An area's picture: the prompt already carries the style suffix; a photo comes with its strength. */
    bereichsBild(prompt: string, nodeId: string, sourcePath: string | null, imgStaerke: string | null): Anfrage {
        const staerke = sourcePath ? (STAERKE[imgStaerke ?? ""] ?? STAERKE.mitte!) : null;
        return { cmd: "studio_generate_cover", args: { prompt, nodeId, sourcePath, staerke } };
    },
    tonCover(titel: string, nodeId: string): Anfrage {
        return { cmd: "studio_generate_cover", args: { prompt: COVER_PRAEFIX + titel, nodeId, sourcePath: null, staerke: null } };
    },
    eigeneFigur(a: { prompt: string; nodeId: string; sourcePath: string | null; staerke: number | null; negativ: string; seed: number }): Anfrage {
        return { cmd: "studio_generate_cover", args: { ...a, hochformat: true } };
    },
    whiteboardTon(text: string, nodeId: string, sekunden: number = TON_SEKUNDEN.standard): Anfrage {
        const d = Math.min(TON_SEKUNDEN.max, Math.max(TON_SEKUNDEN.min, Math.round(sekunden)));
        return { cmd: "studio_generate_audio", args: { prompt: text.trim(), nodeId, durationSeconds: d } };
    },
    chatTon(wunsch: string, nodeId: string): Anfrage {
        return { cmd: "studio_generate_audio", args: { prompt: wunsch, nodeId, durationSeconds: TON_SEKUNDEN.standard } };
    },
    textZuVideo(mac: boolean, prompt: string, nodeId: string, ltxPrompt: string | null): Anfrage {
        return mac
            ? { cmd: "studio_generate_video_ltx", args: { prompt, nodeId, startImagePath: null, modellPrompt: ltxPrompt } }
            : { cmd: "studio_generate_video", args: { prompt, nodeId } };
    },
    bildZuVideo(mac: boolean, prompt: string, nodeId: string, startImagePath: string | null, videoModell: string, ltxPrompt: string | null): Anfrage {
        return mac
            ? { cmd: "studio_generate_video_ltx", args: { prompt, nodeId, startImagePath, modellPrompt: ltxPrompt } }
            : { cmd: "studio_generate_video_i2v", args: { prompt, nodeId, startImagePath, stufe: wan22Stufe(videoModell) } };
    },
    /** The chat's video: LTX on a Mac; else Wan 2.2 when chosen and some variant is complete, else Wan 2.1. */
    chatVideo(mac: boolean, wunsch: string, nodeId: string, videoModell: string, wan22Komplett: boolean, ltxPrompt: string | null): Anfrage {
        if (mac) return { cmd: "studio_generate_video_ltx", args: { prompt: wunsch, nodeId, startImagePath: null, modellPrompt: ltxPrompt } };
        const stufe = wan22Stufe(videoModell);
        if (stufe && wan22Komplett) return { cmd: "studio_generate_video_i2v", args: { prompt: wunsch, nodeId, startImagePath: null, stufe } };
        return { cmd: "studio_generate_video", args: { prompt: wunsch, nodeId } };
    },
    letztesVideo(nodeId: string): Anfrage {
        return { cmd: "recover_last_video", args: { nodeId } };
    },
    standbild(nodeId: string, base64Png: string): Anfrage {
        return { cmd: "save_media_cover", args: { nodeId, base64Png } };
    },
};

export type Werkzeug = "ton" | "textVideo" | "bildVideo";

export interface Bereitschaft {
    /** An active sound model and its text encoder. */
    ton: boolean;
    ltx: ModellTeile;
    wan21: ModellTeile;
    wan22: ModellTeile;
}

const komplett = (s: ModellTeile) => s.unet && s.clip && s.vae;

/** Whether a whiteboard tool shows its form (else its model catalogue). */
export function werkzeugBereit(w: Werkzeug, mac: boolean, b: Bereitschaft): boolean {
    if (w === "ton") return b.ton;
    if (mac) return komplett(b.ltx);
    return komplett(w === "textVideo" ? b.wan21 : b.wan22);
}

/** "m:ss" of the running time since `start`. */
export function laufzeit(start: number, jetzt: number): string {
    const s = Math.max(0, Math.floor((jetzt - start) / 1000));
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
}

export interface WbGen {
    nodeId: string;
    kind: "audio" | "video" | "i2v";
    startedAt: number;
}

interface WbGenStore {
    getState(): { wbGen: unknown; setWbGen: (g: unknown) => void };
}

/** Records a whiteboard generation; the returned function clears it only while it still holds this start. */
export function wbGenStarten(store: WbGenStore, nodeId: string, kind: WbGen["kind"], startedAt: number = Date.now()): () => void {
    store.getState().setWbGen({ nodeId, kind, startedAt } satisfies WbGen);
    return () => {
        const jetzt = store.getState().wbGen as WbGen | null;
        if (jetzt && jetzt.startedAt === startedAt) store.getState().setWbGen(null);
    };
}
