// Dragging the figure with the mouse: the window follows the cursor across monitors, the figure is lifted
// inside the window above the top of the screen, and releasing it at an edge closes the interface.
import { getCurrentWindow, PhysicalPosition } from "../../bridge";
import { useAppStore } from "../../store/appStore";
import { alleGrenzen, cursorLogisch, figurVon, lage } from "./fenster";
import { monitorAm, ziehSchritt, type Punkt } from "./geometrie";
import { figurZustand } from "./klickDurch";

type Store = typeof useAppStore;

/** Movement (logical pixels) after which a press is a drag: the figure dangles and the click is swallowed. */
export const ZIEH_SCHWELLE = 6;
const DANGELN = "vitruvian";

export interface ZiehUmgebung {
    /** Waits for the next animation frame. */
    frame: () => Promise<void>;
    /** Where the mouse release, the loss of focus and the click that ends a drag arrive. */
    ziel: EventTarget;
    /** The pressed element: it carries `data-zieht` from the moment the drag has read its start to its end. */
    griff?: Pick<Element, "setAttribute" | "removeAttribute">;
}

export function seitenUmgebung(griff?: ZiehUmgebung["griff"]): ZiehUmgebung {
    return {
        frame: () => new Promise<void>((r) => requestAnimationFrame(() => r())),
        ziel: window,
        griff,
    };
}

/** Swallows the next click (the one that ends a drag); gives up after a moment if none comes. */
function klickSchlucken(ziel: EventTarget): void {
    const schlucken = (e: Event) => {
        e.stopImmediatePropagation();
        e.preventDefault();
        weg();
    };
    const weg = () => {
        clearTimeout(timer);
        ziel.removeEventListener("click", schlucken, true);
    };
    const timer = setTimeout(weg, 300);
    ziel.addEventListener("click", schlucken, true);
}

/** Started by a mouse press on the figure; ends with the release or when the window loses the focus. */
export async function dragFigure(store: Store = useAppStore, u: ZiehUmgebung = seitenUmgebung()): Promise<void> {
    const st = () => store.getState();
    if (st().actionPose === "schlafen") st().setActionPose(null);
    let los = false;
    let weitest = 0;
    const loslassen = () => {
        if (los) return;
        los = true;
        // NB: decided at the release itself: the click follows at once, before the next frame could.
        if (weitest > ZIEH_SCHWELLE) klickSchlucken(u.ziel);
    };
    u.ziel.addEventListener("mouseup", loslassen, true);
    u.ziel.addEventListener("blur", loslassen);
    figurZustand.ziehen = true;
    let amRand = false;
    let gedangelt = false;
    try {
        const figur = figurVon(store);
        const l = await lage();
        const [grenzen, start] = await Promise.all([alleGrenzen(l, figur), cursorLogisch()]);
        // Released before anything was read: a click, not a drag.
        if (los) return;
        const m = monitorAm(grenzen, start);
        const s = m?.skala ?? l.skala;
        const versatz: Punkt = { x: start.x - l.position.x / s, y: start.y - l.position.y / s };
        let letzte: Punkt = { x: l.position.x, y: l.position.y };
        u.griff?.setAttribute("data-zieht", "");
        while (!los) {
            await u.frame();
            if (los) break;
            const c = await cursorLogisch();
            weitest = Math.max(weitest, Math.hypot(c.x - start.x, c.y - start.y));
            if (!gedangelt && weitest > ZIEH_SCHWELLE) gedangelt = true;
            // NB: a gesture that was playing at the press may end in the middle of the drag and clear the
            // pose; the figure goes on dangling until the drag ends or reaches an edge.
            if (gedangelt && !amRand && st().actionPose !== DANGELN) st().setActionPose(DANGELN);
            const schritt = ziehSchritt(grenzen, c, versatz, figur.zoom);
            if (!schritt) continue;
            if (schritt.liftY !== st().liftY) st().setLiftY(schritt.liftY);
            if (schritt.amRand !== amRand) {
                amRand = schritt.amRand;
                if (amRand) {
                    st().setActionPose(null);
                    st().setMode("idle");
                } else {
                    if (st().mode === "idle") st().setMode("hover");
                    st().setActionPose(DANGELN);
                }
            }
            if (schritt.x !== letzte.x || schritt.y !== letzte.y) {
                letzte = { x: schritt.x, y: schritt.y };
                await getCurrentWindow().setPosition(new PhysicalPosition(schritt.x, schritt.y));
            }
        }
    } catch (e) {
        console.error("Ziehen fehlgeschlagen:", e);
    } finally {
        u.ziel.removeEventListener("mouseup", loslassen, true);
        u.ziel.removeEventListener("blur", loslassen);
        figurZustand.ziehen = false;
        u.griff?.removeAttribute("data-zieht");
        if (st().actionPose === DANGELN) st().setActionPose(null);
        if (amRand) {
            st().setPanel(null);
            st().setMode("idle");
            figurZustand.hoverGesperrt = true;
        }
    }
}
