// The overlay window's operations: its geometry in each view, moving it by steps and placing the figure,
// keeping it inside a monitor, and the window buttons of the world view. Each operation catches its own
// failures and logs them; the remaining steps still run where they can.
import {
    availableMonitors,
    currentMonitor,
    getCurrentWindow,
    invoke,
    LogicalSize,
    PhysicalPosition,
    PhysicalSize,
    type Monitor,
} from "../../bridge";
import { useAppStore } from "../../store/appStore";
import { vorneEinstellung } from "./vordergrund";
import {
    fussHoehe,
    inGrenzen,
    cursorSkala,
    kopfHoehe,
    monitorAm,
    monitorGrenzen,
    OVERLAY_BREITE,
    OVERLAY_HOEHE,
    schrittZiel,
    type Figur,
    type MonitorGrenzen,
    type Punkt,
} from "./geometrie";

type Store = typeof useAppStore;

export const PARK_ABSTAND = 12;
export const MONITOR_CACHE_MS = 1000;

const fenster = () => getCurrentWindow();

function melde(text: string) {
    return (e: unknown) => console.error(text, e);
}

/** Runs one step; its failure is logged and the operation goes on. */
async function schritt(text: string, tun: () => Promise<unknown>): Promise<void> {
    await tun().then(() => undefined, melde(text));
}

/** One step whose failure does not matter. */
async function still(tun: () => Promise<unknown>): Promise<void> {
    await tun().catch(() => undefined);
}

let cache: { zeit: number; liste: Monitor[] } | null = null;

/** The monitor list, asked again at most once a second. */
export async function monitore(): Promise<Monitor[]> {
    const jetzt = Date.now();
    if (cache && jetzt - cache.zeit < MONITOR_CACHE_MS) return cache.liste;
    const liste = await availableMonitors();
    cache = { zeit: jetzt, liste };
    return liste;
}

/** Forgets the cached monitor list (tests, and the monitors changing under a running page). */
export function monitoreVergessen(): void {
    cache = null;
}

export function figurVon(store: Store): Figur {
    const s = store.getState();
    return { zoom: s.zoom, hub: s.navHub };
}

interface Lage {
    position: Punkt;
    groesse: { width: number; height: number };
    skala: number;
}

async function lage(): Promise<Lage> {
    const w = fenster();
    const [position, groesse, skala] = await Promise.all([w.outerPosition(), w.outerSize(), w.scaleFactor()]);
    return { position, groesse, skala: skala > 0 ? skala : 1 };
}

async function alleGrenzen(l: Lage, figur: Figur): Promise<MonitorGrenzen[]> {
    const groesse = { breite: l.groesse.width / l.skala, hoehe: l.groesse.height / l.skala };
    return (await monitore()).map((m) => monitorGrenzen(m, groesse, figur));
}

/** The figure's feet in logical screen pixels. */
function fussPunkt(l: Lage, figur: Figur): Punkt {
    return {
        x: (l.position.x + l.groesse.width / 2) / l.skala,
        y: (l.position.y + l.groesse.height) / l.skala - fussHoehe(figur),
    };
}

async function setzePosition(p: Punkt): Promise<void> {
    await fenster().setPosition(new PhysicalPosition(Math.round(p.x), Math.round(p.y)));
}

/** The window's centre on the centre of its current monitor. */
export async function centerWindow(): Promise<void> {
    try {
        const m = await currentMonitor();
        if (!m) return;
        const g = await fenster().outerSize();
        await setzePosition({ x: m.position.x + (m.size.width - g.width) / 2, y: m.position.y + (m.size.height - g.height) / 2 });
    } catch (e) {
        console.error("Fenster konnte nicht zentriert werden:", e);
    }
}

/** The window in the bottom right corner of its current monitor. */
export async function parkWindow(): Promise<void> {
    try {
        const m = await currentMonitor();
        if (!m) return;
        const g = await fenster().outerSize();
        await setzePosition({
            x: m.position.x + m.size.width - g.width - PARK_ABSTAND,
            y: m.position.y + m.size.height - g.height - PARK_ABSTAND,
        });
    } catch (e) {
        console.error("Fenster konnte nicht positioniert werden:", e);
    }
}

/** The overlay: the figure's window, on top as the setting says, parked in the corner. */
export async function toDancerGeometry(): Promise<void> {
    const w = fenster();
    const text = "Overlay-Geometrie fehlgeschlagen:";
    const an = await vorneEinstellung();
    await schritt(text, () => w.setAlwaysOnTop(an));
    await schritt(text, async () => {
        if (await w.isFullscreen()) await w.setFullscreen(false);
    });
    await schritt(text, () => w.setResizable(true));
    await schritt(text, () => w.setSize(new LogicalSize(OVERLAY_BREITE, OVERLAY_HOEHE)));
    await still(() => w.setVisibleOnAllWorkspaces(an));
    await schritt(text, () => w.setAlwaysOnTop(an));
    await parkWindow();
}

async function mittig(m: Monitor, breite: number, hoehe: number): Promise<void> {
    await setzePosition({
        x: m.position.x + Math.round((m.size.width - breite) / 2),
        y: m.position.y + Math.round((m.size.height - hoehe) / 2),
    });
}

/** The world view: most of the current monitor, centred, a normal window with the focus. */
export async function toBoardGeometry(): Promise<void> {
    const text = "Weltgeometrie fehlgeschlagen:";
    const m = await currentMonitor().catch(melde(text));
    if (!m) return;
    const w = fenster();
    await schritt(text, () => w.setAlwaysOnTop(false));
    await still(() => w.setVisibleOnAllWorkspaces(false));
    await schritt(text, () => w.setResizable(true));
    const breite = Math.round(0.86 * m.size.width);
    const hoehe = Math.round(0.84 * m.size.height);
    await schritt(text, () => w.setSize(new PhysicalSize(breite, hoehe)));
    await schritt(text, () => mittig(m, breite, hoehe));
    await schritt(text, () => w.setFocus());
}

/** The large onboarding window, centred on the current monitor. */
export async function toOnboardingGeometry(): Promise<void> {
    const text = "Onboarding-Geometrie fehlgeschlagen:";
    const m = await currentMonitor().catch(melde(text));
    if (!m) return;
    const w = fenster();
    await schritt(text, () => w.setAlwaysOnTop(false));
    await still(() => w.setVisibleOnAllWorkspaces(false));
    await schritt(text, () => w.setResizable(true));
    const s = await w.scaleFactor().catch(() => 1);
    const breite = Math.min(Math.round(1180 * s), m.size.width - 60);
    const hoehe = Math.min(Math.round(800 * s), m.size.height - 60);
    await schritt(text, () => w.setSize(new PhysicalSize(breite, hoehe)));
    await schritt(text, () => mittig(m, breite, hoehe));
}

/** One step of the direction pad (80 physical pixels) or of the keyboard (40); (dx, dy) each −1, 0 or 1. */
export async function moveWindowStep(dx: number, dy: number, step = 80, store: Store = useAppStore): Promise<void> {
    try {
        const figur = figurVon(store);
        const l = await lage();
        const grenzen = await alleGrenzen(l, figur);
        const ziel = schrittZiel(l.position, grenzen, fussPunkt(l, figur), kopfHoehe(figur), { x: dx, y: dy }, step);
        await setzePosition(ziel);
    } catch (e) {
        console.error("Fenster konnte nicht bewegt werden:", e);
    }
}

/** Keeps the window inside the monitor that holds the figure's feet; moves only by more than a pixel. */
export async function clampWindow(store: Store = useAppStore): Promise<void> {
    try {
        const figur = figurVon(store);
        const l = await lage();
        const g = monitorAm(await alleGrenzen(l, figur), fussPunkt(l, figur));
        if (!g) return;
        const ziel = inGrenzen(l.position, g);
        if (Math.abs(ziel.x - l.position.x) > 1 || Math.abs(ziel.y - l.position.y) > 1) await setzePosition(ziel);
    } catch (e) {
        console.error("Fenster konnte nicht eingepasst werden:", e);
    }
}

/** Moves the window so that the figure's feet stand at (x, y) physical screen pixels, then keeps it inside. */
export async function placeFigureAt(x: number, y: number, store: Store = useAppStore): Promise<void> {
    try {
        const figur = figurVon(store);
        const l = await lage();
        const fuss = fussHoehe(figur) * l.skala;
        await setzePosition({ x: x - l.groesse.width / 2, y: y - (l.groesse.height - fuss) });
    } catch (e) {
        console.error("Fenster konnte nicht positioniert werden:", e);
    }
    await clampWindow(store);
}

export async function fensterMinimieren(): Promise<void> {
    await fenster().minimize().catch(melde("Minimieren fehlgeschlagen:"));
}

export async function fensterVerstecken(): Promise<void> {
    await fenster().hide().catch(melde("Verstecken fehlgeschlagen:"));
}

export async function vollbildUmschalten(): Promise<void> {
    const w = fenster();
    await w
        .isFullscreen()
        .then((an) => w.setFullscreen(!an))
        .catch(melde("Vollbild fehlgeschlagen:"));
}

/** The cursor in logical pixels. */
export async function cursorLogisch(): Promise<Punkt> {
    const [[x, y], liste] = await Promise.all([invoke("cursor_pos"), monitore()]);
    const s = cursorSkala(liste);
    return { x: x / s, y: y / s };
}

export { alleGrenzen, lage };
