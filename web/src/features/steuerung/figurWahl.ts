// Choosing a figure in the overlay and the world view: the persona is applied and the home conversation, while
// it is the one shown, takes the figure's display name.
import { useAppStore } from "../../store/appStore";
import { applyPersona, displayName } from "../chat/persona";
import { heimGespraechId } from "../chat/chatStart";

type Store = typeof useAppStore;

export async function figurWaehlen(id: string, store: Store = useAppStore, anwenden: (id: string) => Promise<unknown> = applyPersona): Promise<void> {
    try {
        await anwenden(id);
        const s = store.getState();
        const heim = heimGespraechId();
        if (s.activeConversation && s.activeConversation.id === heim) s.setActiveConversation({ id: heim, label: displayName(id) });
    } catch (e) {
        console.error("Figurenwechsel fehlgeschlagen:", e);
    }
}
