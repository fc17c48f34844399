// Picking a language: the store, the stored setting; the persona follows once the chat engine listens.
import { setSetting } from "../daten/db";
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";

export function spracheWaehlen(code: string): void {
    useAppStore.getState().setLanguage(code);
    setSetting(EINSTELLUNG.language, code).catch((e: unknown) => console.error("Sprache speichern:", e));
}
