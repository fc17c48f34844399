// Always on top: the setting "immer_vorne" (on unless "0"), the tray's check mark and the window kept in step.
// In the world view the window is never on top, whatever the setting says.
import { invoke } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import type { View } from "../../store/types";
import { getSetting, setSetting } from "../daten/db";

/** The in-page event that tells the settings switch the new value. */
export const VORDERGRUND_EREIGNIS = "quonda-vordergrund";

/** The stored setting; a failing read counts as on. */
export async function vorneEinstellung(): Promise<boolean> {
    try {
        return (await getSetting(EINSTELLUNG.immerVorne)) !== "0";
    } catch {
        return true;
    }
}

function fensterVorne(an: boolean): Promise<void> {
    return invoke("vordergrund_setzen", { an }).then(
        () => undefined,
        (e: unknown) => console.error("Vordergrund fehlgeschlagen:", e),
    );
}

/** Applies the setting for `view` and sets the tray's check mark to it. */
export async function applyAlwaysOnTop(view: View): Promise<void> {
    const an = await vorneEinstellung();
    await invoke("vordergrund_menue", { an }).catch((e: unknown) => console.error("Vordergrund-Menü fehlgeschlagen:", e));
    await fensterVorne(an && view !== "board");
}

/** Stores the setting, applies it for `view` and tells the page's settings switch. */
export async function setAlwaysOnTopSetting(
    an: boolean,
    view: View,
    ziel: EventTarget | null = (globalThis as { window?: EventTarget }).window ?? null,
): Promise<void> {
    await setSetting(EINSTELLUNG.immerVorne, an ? "1" : "0").catch((e: unknown) =>
        console.error("Einstellung konnte nicht gespeichert werden:", e),
    );
    await fensterVorne(an && view !== "board");
    ziel?.dispatchEvent(new CustomEvent(VORDERGRUND_EREIGNIS, { detail: an }));
}

/** The settings switch: stores and applies the value like the tray does, and sets the tray's check mark to it. */
export async function vorneSchalten(an: boolean, view: View): Promise<void> {
    await setAlwaysOnTopSetting(an, view);
    await invoke("vordergrund_menue", { an }).catch((e: unknown) => console.error("Vordergrund-Menü fehlgeschlagen:", e));
}
