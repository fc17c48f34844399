// One step of the figure in the world view, from the keys or the direction pad: the offset moves by 50 pixels
// within the stage's bounds, `dragging` holds until 260 ms after the last step, and the figure walks.
import type { useAppStore } from "../../store/appStore";
import { hatBewegung } from "../figur/bewegungen";
import { figurGehen } from "../fenster/steuerung";
import { buehnenBreite } from "../../shared/weltRaum";
import { klemmeOffset } from "./buehne";

type Store = typeof useAppStore;

export const FIGUR_SCHRITT = 50;
export const ZIEHEN_NACHLAUF_MS = 260;

let ziehenEnde: ReturnType<typeof setTimeout> | null = null;

export function weltSchritt(dx: number, dy: number, breite: number, hoehe: number, store: Store): void {
    const s = store.getState();
    const o = s.boardOffset;
    // The open gallery keeps the right edge: the stage is what is left of the window.
    s.setBoardOffset(klemmeOffset(o.x + dx * FIGUR_SCHRITT, o.y + dy * FIGUR_SCHRITT, buehnenBreite(breite, s.galerieOffen), hoehe));
    s.setDragging(true);
    figurGehen(dx, dy, (pose) => hatBewegung(store.getState().companion, pose), store);
    if (ziehenEnde) clearTimeout(ziehenEnde);
    ziehenEnde = setTimeout(() => store.getState().setDragging(false), ZIEHEN_NACHLAUF_MS);
}
