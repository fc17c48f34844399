// The options every engine is made with, bound to the page: the island chat, the model, speech and the
// places a game may lead to.
import { beiZeile, frage, oeffne, sprich } from "./insel";
import type { Abschnitt, EngineOptionen } from "./vertrag";

export interface RahmenHaken {
    beiAbschnitt(a: Abschnitt): void;
    beiStand(): void;
    wechsle(id: string, ankunft?: string): void;
}

export function engineOptionen(h: RahmenHaken, extra: { ankunft?: string; lehrling?: boolean } = {}): EngineOptionen {
    return {
        beiAbschnitt: h.beiAbschnitt,
        beiStand: h.beiStand,
        wechsle: h.wechsle,
        oeffne: (ziel) => oeffne(ziel),
        beiZeile: (sprecher, text) => void beiZeile(sprecher, text),
        frage: (figur, verlauf, text) => frage(figur, verlauf, text),
        sprich: (figur, text) => sprich(figur, text),
        ...(extra.ankunft !== undefined ? { ankunft: extra.ankunft } : {}),
        ...(extra.lehrling ? { lehrling: true } : {}),
    };
}

/** Whether a key press belongs to a game: no text field focused, neither Cmd nor Ctrl held. */
export function spielTaste(e: KeyboardEvent): boolean {
    const a = document.activeElement;
    const textFeld = a instanceof HTMLInputElement ? a.type !== "checkbox" && a.type !== "radio" && a.type !== "button" : a instanceof HTMLTextAreaElement || (a instanceof HTMLElement && a.isContentEditable);
    return !textFeld && !e.metaKey && !e.ctrlKey;
}
