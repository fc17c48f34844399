// The send pipeline `onSend`: the user's message is stored at once, fixed answers come before the model, the
// model's answer streams into the store and is stored once it is complete.
import { useAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { translate } from "../../shared/texte/sprachen";
import { saveMessage } from "../daten/db";
import { DemoProvider } from "./demo";
import {
    appHelpAnswer,
    factualHint,
    healthAnswer,
    identityAnswer,
    isFactualQuestion,
    isHealthQuestion,
    standardQuellen,
    type HilfeQuellen,
} from "./festeAntworten";
import { isVerySmallModel } from "../modelle/groesse";
import { chatHaken, type ChatHaken } from "./haken";
import { chatGestartet } from "./chatStart";
import { askModel, type OllamaProvider } from "./ollama";
import { demoProvider, provider } from "./provider";

type Store = typeof useAppStore;

export interface ChatUmgebung {
    store: Store;
    provider: OllamaProvider;
    demo: DemoProvider;
    haken: ChatHaken;
    hilfe: HilfeQuellen;
    speichern: (conversationId: string, m: ChatMessage) => Promise<void>;
    /** Settles when the page's start-up has set the provider up; a question asked sooner waits for it. */
    gestartet?: Promise<void>;
}

export const seitenUmgebung = (): ChatUmgebung => ({
    store: useAppStore,
    provider,
    demo: demoProvider,
    haken: chatHaken,
    hilfe: standardQuellen,
    speichern: saveMessage,
    gestartet: chatGestartet,
});

const BILDER_TAKT = 8;
let zuletzt = 0;

/** Now as ISO 8601 UTC with milliseconds; never the same or earlier than the previous one, so stored order holds. */
export function jetztIso(): string {
    const jetzt = Math.max(Date.now(), zuletzt + 1);
    zuletzt = jetzt;
    return new Date(jetzt).toISOString();
}

function speichernMitLog(u: ChatUmgebung, conversationId: string, m: ChatMessage): Promise<void> {
    return u.speichern(conversationId, m).catch((e: unknown) => console.error("Nachricht konnte nicht gespeichert werden:", e));
}

/** Sends `text` (with pictures) in the active conversation; returns once the answer is complete or failed. */
export async function onSend(text: string, images?: string[], u: ChatUmgebung = seitenUmgebung()): Promise<void> {
    const mitBildern = (images?.length ?? 0) > 0;
    const st = () => u.store.getState();
    if (!mitBildern && (await u.haken.webSucheVorher(text))) return;

    u.haken.webVorschlagLeeren();
    const web = u.haken.webErgebnisNehmen();
    st().setActionPose(null);

    const gespraech = st().activeConversation;
    if (!gespraech) return;
    const convId = gespraech.id;
    try {
        const frage: ChatMessage = { id: crypto.randomUUID(), role: "user", content: text, createdAt: jetztIso() };
        if (mitBildern) frage.images = images;
        st().addMessage(frage);
        await speichernMitLog(u, convId, frage);
        u.haken.gesten(text);

        if (!mitBildern) {
            if (await u.haken.bildAnfrage(text)) return;
            const fest =
                identityAnswer(text, st().companion) ??
                (await appHelpAnswer(text, u.hilfe)) ??
                (isHealthQuestion(text) && isVerySmallModel(st().modelName) ? healthAnswer(text) : null);
            if (fest !== null) {
                const antwort: ChatMessage = { id: crypto.randomUUID(), role: "assistant", content: fest, createdAt: jetztIso(), speaker: st().companion };
                st().addMessage(antwort);
                await speichernMitLog(u, convId, antwort);
                return;
            }
        }

        st().setActivity("thinking");
        await u.gestartet;
        let gedaechtnis: Awaited<ReturnType<ChatHaken["gedaechtnis"]>> = { kontext: "", quellen: [] };
        if (!mitBildern && st().verweiseAn) {
            gedaechtnis = await u.haken.gedaechtnis(text).catch(() => ({ kontext: "", quellen: [] }));
        }

        const platz: ChatMessage = { id: crypto.randomUUID(), role: "assistant", content: "", createdAt: jetztIso(), speaker: st().companion };
        if (gedaechtnis.quellen.length > 0) platz.sources = gedaechtnis.quellen;
        st().addMessage(platz);

        let erweitert = text;
        const ohneGedaechtnis = u.provider.extern !== null && !u.provider.externMitGedaechtnis;
        if (gedaechtnis.kontext && !ohneGedaechtnis) erweitert += `\n\n${gedaechtnis.kontext}`;
        if (!mitBildern && isFactualQuestion(text)) erweitert += `\n${factualHint(text)}`;
        if (web) erweitert += `\n\n${web.block}`;
        const messages = st()
            .messages.filter((m) => m.content !== "" || m.id === frage.id)
            .map((m) => (m.id === frage.id ? { role: m.role, content: erweitert, images: m.images } : { role: m.role, content: m.content, images: m.images }));

        let inhalt = "";
        const anhaengen = (stueck: string) => {
            inhalt += stueck;
            st().appendToMessage(platz.id, stueck);
        };
        const live = (!web || web.treffer === 0) && !mitBildern ? u.haken.liveDaten(text, web) : null;
        if (live !== null) {
            st().setActivity("speaking");
            anhaengen(live);
        } else {
            let erstes = true;
            try {
                await askModel(u.provider, u.demo, { messages }, (stueck) => {
                    if (erstes) {
                        erstes = false;
                        st().setActivity("speaking");
                    }
                    anhaengen(stueck);
                });
            } catch (error) {
                console.error("Chat fehlgeschlagen:", error);
                st().appendToMessage(platz.id, translate(st().language, "msg.noBrain"));
                return;
            }
        }
        if (web) anhaengen(web.quellenZeile);
        await speichernMitLog(u, convId, { ...platz, content: inhalt });

        if (!web && !mitBildern && st().activeConversation?.id === convId) u.haken.webVorschlagNachher(text);

        const fragen = st().messages.filter((m) => m.role === "user").length;
        const bereich = st().orbitNodes.find((n) => n.conversationId === convId);
        if (fragen > 0 && fragen % BILDER_TAKT === 0 && bereich) u.haken.bereichsBild(bereich.id, convId);
    } finally {
        st().setActivity("ready");
    }
}

/** The chat handlers of the main window, for views outside its tree; calls do nothing while none is registered. */
export interface ChatHandler {
    onSend?: (text: string, images?: string[]) => Promise<void>;
    onBrush?: (text?: string) => void;
    onGenerateAudio?: (wish: string) => Promise<void>;
    onGenerateVideo?: (wish: string) => Promise<void>;
    onScreenshot?: (text?: string) => void;
    onPdf?: () => void;
    onKeepShot?: () => void;
    onDiscardShot?: () => void;
    onNavigate?: (path: string[]) => void;
    onOpenSource?: (nodeId: string) => void;
}

let handler: ChatHandler = {};

export function registriereChatHandler(h: ChatHandler): void {
    handler = h;
}

export const weiterleiten = {
    onSend: (text: string, images?: string[]) => handler.onSend?.(text, images) ?? Promise.resolve(),
    onBrush: (text?: string) => handler.onBrush?.(text),
    onGenerateAudio: (wish: string) => handler.onGenerateAudio?.(wish) ?? Promise.resolve(),
    onGenerateVideo: (wish: string) => handler.onGenerateVideo?.(wish) ?? Promise.resolve(),
    onScreenshot: (text?: string) => handler.onScreenshot?.(text),
    onPdf: () => handler.onPdf?.(),
    onKeepShot: () => handler.onKeepShot?.(),
    onDiscardShot: () => handler.onDiscardShot?.(),
    onNavigate: (path: string[]) => handler.onNavigate?.(path),
    onOpenSource: (nodeId: string) => handler.onOpenSource?.(nodeId),
};
