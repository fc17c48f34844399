// Sounds and videos made from the board: the job marker of its kind, the figure's busy pose, chat messages at
// the start, at the end and on failure, the result placed on the board (a video with its still frame) and
// the chronicle. The marker is cleared only by the job that set it.
import type { ChatMessage } from "../../store/types";
import { t as uebersetze } from "../../shared/texte/useTranslate";
import { jetztIso } from "../chat/chatEngine";
import { anfragen, wbGenStarten, type Anfrage, type WbGen } from "../studio/auftraege";
import { seitenErzeugung, type ErzeugungsUmgebung } from "../studio/chatErzeugung";
import type { BoardMedia } from "../daten/inhalte";
import { medienAblegen } from "./ablegen";
import { standbildSetzen } from "./standbild";

export type BoardArt = "ton" | "video" | "bildVideo";

export interface BoardAuftrag {
    art: BoardArt;
    prompt: string;
    bereich: { id: string; label: string };
    /** The sound's length in seconds. */
    sekunden?: number;
    /** The start picture of a picture-to-video job. */
    startbild?: string | null;
}

export interface BoardUmgebung extends ErzeugungsUmgebung {
    ablegen: (m: { path: string; mediaType: "audio" | "video"; title: string }, nodeId: string) => BoardMedia | null;
    standbild: (m: BoardMedia) => Promise<void>;
}

export const seitenBoardErzeugung = (): BoardUmgebung => ({ ...seitenErzeugung(), ablegen: medienAblegen, standbild: standbildSetzen });

export const GEN_ART: Record<BoardArt, WbGen["kind"]> = { ton: "audio", video: "video", bildVideo: "i2v" };

const TEXTE = {
    ton: { start: "chat.audioStart", fertig: "chat.audioReady", fehler: "chat.audioFailed", chronik: "Ton erzeugt" },
    video: { start: "chat.videoStart", fertig: "chat.videoReady", fehler: "chat.videoFailed", chronik: "Video erzeugt" },
    bildVideo: { start: "chat.videoStartBild", fertig: "chat.videoReady", fehler: "chat.videoFailed", chronik: "Video erzeugt" },
} as const;

const fehlerText = (e: unknown): string => (typeof e === "string" ? e : e instanceof Error ? e.message : String(e));

/** Runs one job; answers the error text shown in the popover, or null on success. */
export async function boardErzeugen(a: BoardAuftrag, u: BoardUmgebung = seitenBoardErzeugung()): Promise<string | null> {
    const st = () => u.store.getState();
    const texte = TEXTE[a.art];
    const prompt = a.prompt.trim();
    const conv = st().activeConversation?.id ?? null;
    const posten = (m: Omit<ChatMessage, "id" | "createdAt" | "role">) => {
        const voll: ChatMessage = { id: crypto.randomUUID(), role: "assistant", createdAt: jetztIso(), speaker: st().companion, ...m };
        if (!conv) return;
        if (st().activeConversation?.id === conv) st().addMessage(voll);
        void u.speichern(conv, voll).catch((e: unknown) => console.error("Nachricht konnte nicht gespeichert werden:", e));
    };

    const freigeben = wbGenStarten(u.store, a.bereich.id, GEN_ART[a.art], u.jetzt());
    const pose = u.beschaeftigt(a.art === "ton" ? "ton" : "video");
    posten({ content: prompt ? `${uebersetze(texte.start)}\n„${prompt}“` : uebersetze(texte.start) });
    try {
        let anfrage: Anfrage;
        if (a.art === "ton") {
            if (!(await u.status()).running) throw uebersetze("wb.studioNotRunning");
            anfrage = anfragen.whiteboardTon(prompt, a.bereich.id, a.sekunden);
        } else {
            if (!(await u.startenUndWarten())) throw uebersetze("wb.studioNotRunning");
            const ltx = u.mac ? await u.ltxPrompt(prompt, a.art === "bildVideo" ? (a.startbild ?? undefined) : undefined).catch(() => null) : null;
            anfrage =
                a.art === "video"
                    ? anfragen.textZuVideo(u.mac, prompt, a.bereich.id, ltx)
                    : anfragen.bildZuVideo(u.mac, prompt, a.bereich.id, a.startbild ?? null, await u.videoModell(), ltx);
        }
        const pfad = await u.ausfuehren(anfrage);
        const titel = prompt || uebersetze(a.art === "bildVideo" ? "wb.generateVideoI2V" : a.art === "ton" ? "wb.generateAudio" : "wb.generateVideo");
        const m = u.ablegen({ path: pfad, mediaType: a.art === "ton" ? "audio" : "video", title: titel }, a.bereich.id);
        if (m && m.mediaType === "video") void u.standbild(m);
        posten(
            a.art === "ton"
                ? { content: uebersetze(texte.fertig), audioPath: pfad, audioTitle: titel }
                : { content: uebersetze(texte.fertig), videoPath: pfad, videoTitle: titel },
        );
        void u.chronik("whiteboard", a.bereich.label || "Bereich", a.bereich.id, texte.chronik).catch(() => {});
        return null;
    } catch (e) {
        const fehler = fehlerText(e);
        posten({ content: uebersetze(texte.fehler, { fehler }) });
        return fehler;
    } finally {
        pose();
        freigeben();
    }
}

/** "wb.recoverVideo": the last finished video onto the board, titled by its prompt, else the typed one. */
export async function videoHolen(bereich: { id: string }, getippt: string, u: BoardUmgebung = seitenBoardErzeugung()): Promise<string | null> {
    try {
        const a = anfragen.letztesVideo(bereich.id);
        const r = (await u.ausfuehren(a)) as unknown as { path: string; prompt: string };
        const titel = r.prompt || getippt.trim() || uebersetze("wb.generateVideo");
        const m = u.ablegen({ path: r.path, mediaType: "video", title: titel }, bereich.id);
        if (m) void u.standbild(m);
        return null;
    } catch (e) {
        return fehlerText(e);
    }
}
