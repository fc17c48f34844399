// What moves the overlay window besides dragging: the direction pad's steps with the walking figure, the
// check after the window moved, the native events that bring the figure back, and the window's click
// regions with hovering on the real page.
import { getCurrentWindow, invoke, listen, listenScoped, type UnlistenFn } from "../../bridge";
import { useAppStore } from "../../store/appStore";
import type { View } from "../../store/types";
import { weltUmschalten } from "../rahmen/weltWechsel";
import { centerWindow, clampWindow, moveWindowStep, placeFigureAt, toDancerGeometry } from "./fenster";
import { starteKlickFlaechen, zeigerBewegt, zeigerWeg, type Flaeche, type KlickSeite } from "./klickDurch";
import { applyAlwaysOnTop, setAlwaysOnTopSetting } from "./vordergrund";

type Store = typeof useAppStore;

export const PAD_SCHRITT = 80;
export const GEHEN_ENDE_MS = 700;
export const KLEMMEN_NACH_MS = 280;
const GEH_POSEN = new Set(["gehen", "gehen-hoch", "gehen-runter"]);

let gehenEnde: ReturnType<typeof setTimeout> | null = null;

/**
 * The figure walks with a step of the window: upwards and downwards in its own motion when `hatPose` says
 * the companion has it, else "gehen", looking left when it goes left. Another pose that is playing (other
 * than standing) is left alone; the walk and the facing end 700 ms after the last step.
 */
export function figurGehen(dx: number, dy: number, hatPose: (pose: string) => boolean, store: Store = useAppStore): void {
    const s = store.getState();
    const pose = s.actionPose;
    if (pose !== null && pose !== "steht" && !GEH_POSEN.has(pose)) return;
    const gewuenscht = dy < 0 ? "gehen-hoch" : dy > 0 ? "gehen-runter" : "gehen";
    s.setActionPose(hatPose(gewuenscht) ? gewuenscht : "gehen");
    if (dx !== 0) s.setBlickLinks(dx < 0);
    if (gehenEnde) clearTimeout(gehenEnde);
    gehenEnde = setTimeout(() => {
        gehenEnde = null;
        const jetzt = store.getState();
        if (jetzt.actionPose !== null && GEH_POSEN.has(jetzt.actionPose)) jetzt.setActionPose(null);
        jetzt.setBlickLinks(false);
    }, GEHEN_ENDE_MS);
}

/** One step of the direction pad: the window moves 80 pixels and the figure walks. */
export async function padSchritt(dx: number, dy: number, hatPose: (pose: string) => boolean, store: Store = useAppStore): Promise<void> {
    figurGehen(dx, dy, hatPose, store);
    await moveWindowStep(dx, dy, PAD_SCHRITT, store);
}

async function still(tun: () => Promise<unknown>): Promise<void> {
    await tun().catch(() => undefined);
}

async function zurueckZumTaenzer(store: Store): Promise<void> {
    if (store.getState().view === "dancer") return;
    store.getState().setView("dancer");
    await toDancerGeometry();
}

/** The tray's "center": the figure comes back, in the middle of its monitor, with the interface open. */
export async function figurZurueckholen(store: Store = useAppStore): Promise<void> {
    const w = getCurrentWindow();
    // NB: the page may not show or unminimise its window; the native side does it before this event.
    await still(() => w.show());
    await still(() => w.unminimize());
    await still(() => w.setIgnoreCursorEvents(false));
    const s = store.getState();
    s.setPanel(null);
    s.setLiftY(0);
    s.setChatFull(false);
    await zurueckZumTaenzer(store);
    await centerWindow();
    store.getState().setMode("hover");
    await still(() => w.setFocus());
    await applyAlwaysOnTop(store.getState().view);
}

/** The companion hands over: the figure's feet where the companion stood (or in place), the chat open. */
export async function figurGross(ort: unknown, store: Store = useAppStore): Promise<void> {
    await zurueckZumTaenzer(store);
    if (Array.isArray(ort) && typeof ort[0] === "number" && typeof ort[1] === "number") {
        await placeFigureAt(ort[0], ort[1], store);
    }
    store.getState().setMode("open");
    await still(() => getCurrentWindow().setFocus());
    await applyAlwaysOnTop(store.getState().view);
}

/** The tray's "welt": the window takes clicks and switches between the figure and the world. */
export async function weltAusDemMenue(store: Store = useAppStore): Promise<void> {
    await still(() => getCurrentWindow().setIgnoreCursorEvents(false));
    const s = store.getState();
    if (s.mode === "idle") s.setMode("hover");
    await weltUmschalten(store.getState().view !== "board", store);
}

/** The native events of the overlay window and the view's always-on-top; returns the removal. */
export function overlayEreignisse(store: Store = useAppStore): () => void {
    const handler: Record<string, (payload: unknown) => void> = {
        "quonda-center": () => void figurZurueckholen(store),
        "quonda-gross": (ort) => void figurGross(ort, store),
        "quonda-welt": () => void weltAusDemMenue(store),
        "vordergrund-menue": (an) => void setAlwaysOnTopSetting(an === true, store.getState().view),
        "mini-an": (an) => {
            if (an === false) void applyAlwaysOnTop(store.getState().view);
        },
    };
    const weg: UnlistenFn[] = [];
    let beendet = false;
    const merken = (fn: UnlistenFn) => (beendet ? fn() : weg.push(fn));
    for (const [name, h] of Object.entries(handler)) void listen(name, (e) => h(e.payload)).then(merken);

    let klemmen: ReturnType<typeof setTimeout> | null = null;
    void getCurrentWindow()
        .onMoved(() => {
            if (store.getState().view !== "dancer") return;
            if (klemmen) clearTimeout(klemmen);
            klemmen = setTimeout(() => {
                klemmen = null;
                void clampWindow(store);
            }, KLEMMEN_NACH_MS);
        })
        .then(merken, () => undefined);

    const ansicht = store.subscribe((s, v) => {
        if (s.view !== v.view) void applyAlwaysOnTop(s.view as View);
    });
    return () => {
        beendet = true;
        for (const fn of weg.splice(0)) fn();
        if (klemmen) clearTimeout(klemmen);
        ansicht();
    };
}

const FANGEN = "[data-fangen]";

/**
 * The real page as the click regions read it: the window's size, the marked elements, and what may change
 * them (the window's or the page's size, marked elements appearing, going or changing size).
 */
export function echteSeite(dok: Document = document): KlickSeite {
    const fenster = dok.defaultView ?? window;
    return {
        groesse: () => ({ breite: fenster.innerWidth, hoehe: fenster.innerHeight }),
        fangen: () => Array.from(dok.querySelectorAll(FANGEN), (el) => el.getBoundingClientRect()),
        beobachten: (neu) => {
            const groessen = new ResizeObserver(() => neu());
            let beobachtet: Element[] = [];
            const markierteBeobachten = () => {
                for (const el of beobachtet) groessen.unobserve(el);
                beobachtet = Array.from(dok.querySelectorAll(FANGEN));
                for (const el of beobachtet) groessen.observe(el);
            };
            groessen.observe(dok.documentElement);
            markierteBeobachten();
            // Only changes that touch a marked element or one that holds some: the figure's frames change the
            // page many times a second and concern no region.
            const betrifft = (n: Node) => n instanceof Element && (n.matches(FANGEN) || n.querySelector(FANGEN) !== null);
            const baum = new MutationObserver((aenderungen) => {
                const zaehlt = aenderungen.some((a) =>
                    a.type === "attributes"
                        ? a.attributeName === "data-fangen" || betrifft(a.target)
                        : [...a.addedNodes, ...a.removedNodes].some(betrifft),
                );
                if (!zaehlt) return;
                markierteBeobachten();
                neu();
            });
            // NB: style and class changes move a marked element without changing its size.
            baum.observe(dok.body ?? dok.documentElement, {
                childList: true,
                subtree: true,
                attributes: true,
                attributeFilter: ["data-fangen", "style", "class", "hidden"],
            });
            fenster.addEventListener("resize", neu);
            return () => {
                baum.disconnect();
                groessen.disconnect();
                fenster.removeEventListener("resize", neu);
            };
        },
    };
}

/** Native events after which the native side has made the whole window take clicks by itself. */
const SELBST_GESETZT = ["quonda-center", "quonda-welt", "quonda-gross", "strahl-text", "strahl-fehler"];

/**
 * The window's click regions from `seite`, sent through the bridge; sent again after the native side set
 * the window's clicks itself. Returns the stop, which makes the window take all clicks.
 */
export function klickFlaechenStarten(store: Store, seite: KlickSeite, planen?: (fn: () => void) => void): () => void {
    const senden = async (flaechen: Flaeche[] | null) => {
        await invoke("fenster_klickflaechen", { flaechen });
    };
    const steuerung = starteKlickFlaechen(store, { senden }, seite, planen);
    // The native side's own "take all clicks" replaces the regions: they are sent again after it.
    const weg = SELBST_GESETZT.map((name) => listenScoped(name, () => steuerung.erneuern()));
    return () => {
        for (const w of weg) w();
        steuerung.stopp();
    };
}

/** The window's click regions and hovering on the real window and page; returns the stop. */
export function klickDurchStarten(store: Store = useAppStore, dok: Document = document): () => void {
    const seite = echteSeite(dok);
    const stopp = klickFlaechenStarten(store, seite);
    // NB: moves only, not "pointerover": that comes too when the page changes under a resting pointer, and the
    // interface put away with the pointer on the figure would open again at once.
    // A move over a marked dialog (the Spielwiese, the consent) is the dialog's: it opens nothing behind it.
    const bewegt = (e: PointerEvent) => {
        if (e.target instanceof Element && e.target.closest("[data-fangen]")) return;
        zeigerBewegt(store, seite.groesse(), { x: e.clientX, y: e.clientY });
    };
    const raus = (e: MouseEvent) => {
        if (e.relatedTarget === null) zeigerWeg();
    };
    dok.addEventListener("pointermove", bewegt, true);
    dok.addEventListener("mouseout", raus, true);
    return () => {
        dok.removeEventListener("pointermove", bewegt, true);
        dok.removeEventListener("mouseout", raus, true);
        stopp();
    };
}
