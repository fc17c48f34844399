// Picking a language: the store, the stored setting, and the persona rebuilt so that the chat answers in it.
import { applyPersona } from "../chat/persona";
import { setSetting } from "../daten/db";
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";

export async function spracheWaehlen(code: string, store: typeof useAppStore = useAppStore): Promise<void> {
    store.getState().setLanguage(code);
    try {
        await setSetting(EINSTELLUNG.language, code);
        await applyPersona(store.getState().companion);
    } catch (error) {
        console.error("Sprache speichern:", error);
    }
}
