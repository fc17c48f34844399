// The chat's own sound and video requests: the wish becomes a user message, the figure takes its busy pose,
// the shared progress line shows the running time, and the answer carries the file for the message's player.
import { invoke } from "../../bridge";
import type { ModellTeile, StudioStatus } from "../../bridge/commands";
import { EINSTELLUNG } from "../../shared/keys";
import { t as uebersetze } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { ltxPrompt } from "../chat/auftraege";
import { jetztIso } from "../chat/chatEngine";
import { getSetting, noteEvent, saveMessage } from "../daten/db";
import { anfragen, laufzeit, type Anfrage } from "./auftraege";
import { beschaeftigtBeginnen, type Erzeugungsart } from "./beschaeftigt";
import { istMac, videoModellLesen } from "./katalog";
import { startenUndWarten } from "./studioStatus";

type Store = typeof useAppStore;

export interface ErzeugungsUmgebung {
    store: Store;
    mac: boolean;
    ausfuehren: (a: Anfrage) => Promise<string>;
    status: () => Promise<StudioStatus>;
    video22: () => Promise<ModellTeile>;
    videoModell: () => Promise<string>;
    startenUndWarten: () => Promise<boolean>;
    /** The language model's prompt for LTX from the text and the start picture (a path); none sends the user's text. */
    ltxPrompt: (text: string, startBild?: string) => Promise<string | null>;
    speichern: (conversationId: string, m: ChatMessage) => Promise<void>;
    chronik: (kind: string, label: string, nodeId: string, detail: string) => Promise<void>;
    beschaeftigt: (art: Erzeugungsart) => () => void;
    jetzt: () => number;
}

export const seitenErzeugung = (): ErzeugungsUmgebung => ({
    store: useAppStore,
    mac: istMac(),
    ausfuehren: (a) => invoke(a.cmd, a.args as never) as Promise<string>,
    status: () => invoke("studio_status"),
    video22: () => invoke("video22_status"),
    videoModell: async () => videoModellLesen(await getSetting(EINSTELLUNG.videoModell).catch(() => null), istMac()),
    startenUndWarten: () =>
        startenUndWarten(
            { status: () => invoke("studio_status"), starten: () => invoke("studio_start"), warten: (ms) => new Promise((r) => setTimeout(r, ms)) },
            (p) => useAppStore.getState().setGenProgress(p),
            uebersetze("studio.startet"),
        ),
    ltxPrompt: (text, startBild) => ltxPrompt(text, startBild),
    speichern: saveMessage,
    chronik: noteEvent,
    beschaeftigt: beschaeftigtBeginnen,
    jetzt: () => Date.now(),
});

/** The open area: the active conversation's area, else the deepest area of the navigation path. */
export function offenerBereich(store: Store): { id: string; label: string } | null {
    const s = store.getState();
    const conv = s.activeConversation;
    const ausGespraech = conv ? s.orbitNodes.find((n) => n.conversationId === conv.id) : undefined;
    if (ausGespraech) return { id: ausGespraech.id, label: ausGespraech.label };
    const tiefster = s.orbitPath[s.orbitPath.length - 1];
    const n = tiefster ? s.orbitNodes.find((x) => x.id === tiefster) : undefined;
    return n ? { id: n.id, label: n.label } : null;
}

function nachricht(u: ErzeugungsUmgebung, m: Omit<ChatMessage, "id" | "createdAt">): ChatMessage {
    const voll: ChatMessage = { id: crypto.randomUUID(), createdAt: jetztIso(), ...m };
    u.store.getState().addMessage(voll);
    const conv = u.store.getState().activeConversation;
    if (conv) void u.speichern(conv.id, voll).catch((e: unknown) => console.error("Nachricht konnte nicht gespeichert werden:", e));
    return voll;
}

type Art = "ton" | "video";

const ART = {
    ton: { frage: "🎵 Erzeuge Ton: ", pose: "ton", fertig: "chat.audioReady", chronik: "Ton im Chat erzeugt" },
    video: { frage: "🎬 Erzeuge Video: ", pose: "video", fertig: "chat.videoReady", chronik: "Video im Chat erzeugt" },
} as const;

async function erzeugen(art: Art, wunsch: string, u: ErzeugungsUmgebung): Promise<void> {
    const st = () => u.store.getState();
    const sagen = (key: string) => uebersetze(key);
    const bereich = offenerBereich(u.store);
    if (!bereich) {
        nachricht(u, { role: "assistant", content: sagen("msg.openArea"), speaker: st().companion });
        st().setMode("open");
        return;
    }
    nachricht(u, { role: "user", content: ART[art].frage + wunsch });
    st().setActivity("thinking");
    const freigeben = u.beschaeftigt(ART[art].pose);
    const start = u.jetzt();
    const zeile = () => st().setGenProgress({ pct: null, stage: uebersetze("wb.runningFor", { s: laufzeit(start, u.jetzt()) }) });
    zeile();
    const takt = setInterval(zeile, 1000);
    let antwort: Omit<ChatMessage, "id" | "createdAt">;
    try {
        let pfad: string;
        if (art === "ton") {
            if (!(await u.status()).running) throw sagen("wb.studioNotRunning");
            pfad = await u.ausfuehren(anfragen.chatTon(wunsch, bereich.id));
        } else {
            if (!(await u.startenUndWarten())) throw sagen("wb.studioNotRunning");
            const ltx = u.mac ? await u.ltxPrompt(wunsch).catch(() => null) : null;
            const modell = await u.videoModell();
            const wan22 = !u.mac && (await u.video22().then((s) => s.unet && s.clip && s.vae).catch(() => false));
            pfad = await u.ausfuehren(anfragen.chatVideo(u.mac, wunsch, bereich.id, modell, wan22, ltx));
        }
        antwort =
            art === "ton"
                ? { role: "assistant", content: sagen(ART.ton.fertig), audioPath: pfad, audioTitle: wunsch }
                : { role: "assistant", content: sagen(ART.video.fertig), videoPath: pfad, videoTitle: wunsch };
        void u.chronik("whiteboard", bereich.label, bereich.id, ART[art].chronik).catch(() => {});
    } catch (fehler) {
        antwort = { role: "assistant", content: typeof fehler === "string" ? fehler : String((fehler as Error)?.message ?? fehler) };
    }
    freigeben();
    clearInterval(takt);
    st().setGenProgress(null);
    st().setActivity("ready");
    nachricht(u, { ...antwort, speaker: st().companion });
}

/** The chat's sound request. */
export const chatTon = (wunsch: string, u: ErzeugungsUmgebung = seitenErzeugung()) => erzeugen("ton", wunsch, u);

/** The chat's video request. */
export const chatVideo = (wunsch: string, u: ErzeugungsUmgebung = seitenErzeugung()) => erzeugen("video", wunsch, u);
