// Visit times of the areas: the moment an area's conversation last became the active one, and the first
// start of the interface as the visit time of areas never visited. The island map's news read them.
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import type { useAppStore } from "../../store/appStore";

type Store = typeof useAppStore;

/** Sets the beginning when it is missing. */
export function besuchBeginnSichern(jetzt: number = Date.now()): void {
    if (lokalLesen(LOKAL.besuchBeginn) === null) lokalSchreiben(LOKAL.besuchBeginn, String(jetzt));
}

/** An area's visit time in ms: its stored time, else the beginning, else 0. */
export function besuchszeit(nodeId: string): number {
    for (const wert of [lokalLesen(LOKAL.besuch(nodeId)), lokalLesen(LOKAL.besuchBeginn)]) {
        const n = wert === null ? NaN : Number(wert);
        if (Number.isFinite(n)) return n;
    }
    return 0;
}

/**
 * Records a visit whenever a conversation that an area owns becomes the active one. A conversation opened
 * before the tree is loaded is recorded once its area shows up. Answers the function that stops it.
 */
export function besucheMerken(store: Store, jetzt: () => number = Date.now): () => void {
    let offen: string | null = null;
    const pruefen = () => {
        if (offen === null) return;
        const knoten = store.getState().orbitNodes.find((n) => n.conversationId === offen);
        if (!knoten) return;
        offen = null;
        lokalSchreiben(LOKAL.besuch(knoten.id), String(jetzt()));
    };
    const erst = store.getState().activeConversation?.id ?? null;
    if (erst) {
        offen = erst;
        pruefen();
    }
    return store.subscribe((s, vorher) => {
        if (s.activeConversation?.id !== vorher.activeConversation?.id) {
            offen = s.activeConversation?.id ?? null;
            pruefen();
        } else if (s.orbitNodes !== vorher.orbitNodes) pruefen();
    });
}
