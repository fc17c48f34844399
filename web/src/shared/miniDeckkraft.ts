// The companion window's opacity in percent, kept on this machine.
import { LOKAL } from "./keys";
import { lokalSchreiben, lokalZahl } from "./lokal";

export const DECKKRAFT_MIN = 30;
export const DECKKRAFT_MAX = 100;
export const DECKKRAFT_STANDARD = 90;

export function miniDeckkraft(): number {
    return lokalZahl(LOKAL.miniDeckkraft, DECKKRAFT_MIN, DECKKRAFT_MAX, DECKKRAFT_STANDARD);
}

export function setzeMiniDeckkraft(prozent: number): number {
    const wert = Math.min(DECKKRAFT_MAX, Math.max(DECKKRAFT_MIN, Math.round(prozent)));
    lokalSchreiben(LOKAL.miniDeckkraft, String(wert));
    // Other windows hear the storage event; this one applies the value itself.
    if (typeof document !== "undefined") document.documentElement.style.setProperty("--mini-deckkraft", String(wert / 100));
    return wert;
}

/** Sets "--mini-deckkraft" on the element now and on every change from another window; returns the removal. */
export function deckkraftAnwenden(
    el: Pick<HTMLElement, "style"> = document.documentElement,
    fenster: EventTarget = window,
): () => void {
    const setzen = () => el.style.setProperty("--mini-deckkraft", String(miniDeckkraft() / 100));
    setzen();
    const aenderung = (e: Event) => {
        const key = (e as StorageEvent).key;
        if (key === null || key === undefined || key === LOKAL.miniDeckkraft) setzen();
    };
    fenster.addEventListener("storage", aenderung);
    return () => fenster.removeEventListener("storage", aenderung);
}
