// The figure turning into the companion window, and the companion window following the chosen character.
import { invoke } from "../../bridge";
import { useAppStore } from "../../store/appStore";
import { startOnboarding } from "../einfuehrung/neustart";

export const KLEIN_NACH_MS = 380;
export const KLEIN_ENDE_MS = 400;

/** Sets the "wird-klein" state, asks for the companion 380 ms later and clears the state 400 ms after that. */
export function zumBegleiter(setzeKlein: (klein: boolean) => void, store: typeof useAppStore = useAppStore): void {
    setzeKlein(true);
    setTimeout(() => {
        invoke("mini_setzen", { an: true, figur: store.getState().companion })
            .catch((e: unknown) => console.error("Begleiter:", e))
            .finally(() => setTimeout(() => setzeKlein(false), KLEIN_ENDE_MS));
    }, KLEIN_NACH_MS);
}

/** Tells the companion window whenever the companion changes; returns the unsubscribe. */
export function begleiterFolgen(store: typeof useAppStore = useAppStore): () => void {
    return store.subscribe((s, v) => {
        if (s.companion !== v.companion) {
            invoke("mini_setzen", { figur: s.companion }).catch((e: unknown) => console.error("Begleiter:", e));
        }
    });
}

/** The page's own events that the frame handles (the navigation handles its own); returns the removal. */
export function seitenEreignisse(store: typeof useAppStore = useAppStore, ziel: EventTarget = window): () => void {
    const handler: Record<string, () => void> = {
        "quonda-einfuehrung": () => void startOnboarding(store),
    };
    for (const [name, h] of Object.entries(handler)) ziel.addEventListener(name, h);
    return () => {
        for (const [name, h] of Object.entries(handler)) ziel.removeEventListener(name, h);
    };
}
