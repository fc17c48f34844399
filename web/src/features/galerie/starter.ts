// Where the chat starts an area's picture: every 8th question of an area's conversation, its painting
// requests, and the brush; plus the current area's pictures following the active conversation.
import { translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage, OrbitNode } from "../../store/types";
import { bildMaler } from "../chat/auftraege";
import { jetztIso } from "../chat/chatEngine";
import { chatHaken } from "../chat/haken";
import { saveMessage } from "../daten/db";
import { inselBilderHaken } from "../einfuehrung/abschluss";
import { offenerBereich } from "../studio/chatErzeugung";
import { aktuellerBereich, bereichsBilderNeuLaden, growAreaImage } from "./wachsen";

type Store = typeof useAppStore;

function posten(store: Store, conversationId: string | null, m: Omit<ChatMessage, "id" | "createdAt">): void {
    const voll: ChatMessage = { id: crypto.randomUUID(), createdAt: jetztIso(), ...m };
    const s = store.getState();
    if (!conversationId || s.activeConversation?.id === conversationId) s.addMessage(voll);
    if (conversationId) void saveMessage(conversationId, voll).catch((e: unknown) => console.error("Nachricht konnte nicht gespeichert werden:", e));
}

/** A picture answer for the user: an assistant message in the active conversation. */
export function antwortZeigen(text: string, store: Store = useAppStore): void {
    posten(store, store.getState().activeConversation?.id ?? null, { role: "assistant", content: text, speaker: store.getState().companion });
}

const knoten = (store: Store, id: string): OrbitNode | null => store.getState().orbitNodes.find((n) => n.id === id) ?? null;

/** The chat's brush: with a wish it paints that, without one it grows the picture from the conversation. */
export async function chatPinsel(wunsch?: string, store: Store = useAppStore): Promise<void> {
    const st = () => store.getState();
    const conv = st().activeConversation?.id ?? null;
    const offen = offenerBereich(store);
    const node = offen ? knoten(store, offen.id) : null;
    if (!node) {
        posten(store, conv, { role: "assistant", content: translate(st().language, "msg.openArea"), speaker: st().companion });
        st().setMode("open");
        return;
    }
    const text = wunsch?.trim();
    if (text) posten(store, conv, { role: "user", content: `🖌 Mal mir: ${text}` });
    st().setActivity("thinking");
    const antwort = await growAreaImage(node, text || undefined);
    st().setActivity("ready");
    if (antwort) posten(store, conv, { role: "assistant", content: antwort, speaker: st().companion });
}

/** Fills the chat's picture hooks and lets the area's pictures follow the active conversation. */
export function bilderStarten(store: Store = useAppStore): () => void {
    chatHaken.bereichsBild = (nodeId, conversationId) => {
        const node = knoten(store, nodeId);
        if (!node) return;
        void growAreaImage(node).then((antwort) => {
            if (antwort) posten(store, conversationId, { role: "assistant", content: antwort, speaker: store.getState().companion });
        });
    };
    bildMaler.maler = async (nodeId, prompt) => {
        const node = knoten(store, nodeId);
        return node ? growAreaImage(node, prompt) : null;
    };
    inselBilderHaken.malen = async (inseln) => {
        for (const insel of inseln) {
            const antwort = await growAreaImage(insel);
            if (antwort) console.info("Inselbild:", antwort);
        }
    };
    let bisher: string | null = null;
    const folgen = () => {
        const bereich = aktuellerBereich(store);
        const id = bereich?.id ?? null;
        if (id === bisher) return;
        bisher = id;
        if (id) void bereichsBilderNeuLaden(id, store);
        else store.getState().setAreaImages([]);
    };
    folgen();
    return store.subscribe(folgen);
}
