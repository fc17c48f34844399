// Showing a conversation: it becomes the active one and its last 50 messages replace the store's.
import { useAppStore } from "../../store/appStore";
import { loadMessages } from "../daten/db";
import { bereichLaden } from "../whiteboard/tafel";
import { heimGespraechId } from "./chatStart";
import { displayName } from "./persona";

type Store = typeof useAppStore;

export async function gespraechZeigen(id: string, label: string, store: Store = useAppStore): Promise<void> {
    store.getState().setActiveConversation({ id, label });
    // The whiteboard's lists belong to the area that owns the conversation; without one they are empty.
    void bereichLaden(store.getState().orbitNodes.find((n) => n.conversationId === id)?.id ?? null);
    try {
        const messages = await loadMessages(id, 50);
        if (store.getState().activeConversation?.id === id) store.getState().setMessages(messages);
    } catch (error) {
        console.error("Chat konnte nicht geladen werden:", error);
    }
}

/** Home: the path empties, the panel closes and the home conversation shows under the character's name. */
export async function heimZeigen(store: Store = useAppStore): Promise<void> {
    const s = store.getState();
    s.setOrbitPath([]);
    s.setPanel(null);
    const heim = heimGespraechId();
    if (heim) await gespraechZeigen(heim, displayName(s.companion), store);
}

