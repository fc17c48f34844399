// The main window's list of own figures: loaded from the settings at start-up, saved after every change,
// and published to this window's registry and to the companion window.
import { emit, invoke, listen } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";
import { getSetting, setSetting } from "../daten/db";
import { alsFigur, registerOwnFigures } from "./register";
import { ID_REGEL, type OwnFigure } from "./typen";

export function publishOwnFigures(liste: OwnFigure[]): void {
    registerOwnFigures(liste);
    emit("mini-figuren", liste).catch(() => {});
}

async function gespeicherteListe(): Promise<unknown[]> {
    try {
        const text = await getSetting(EINSTELLUNG.eigeneFiguren);
        if (!text) return [];
        const wert: unknown = JSON.parse(text);
        if (!Array.isArray(wert)) throw new Error("keine Liste");
        return wert;
    } catch (error) {
        console.error("Eigene Figuren nicht lesbar:", error);
        return [];
    }
}

/** Reads the stored list, resolves each figure's folder and publishes the figures that have one. */
export async function loadOwnFigures(): Promise<OwnFigure[]> {
    const liste: OwnFigure[] = [];
    for (const eintrag of await gespeicherteListe()) {
        const f = alsFigur(eintrag);
        const id = f?.id ?? String((eintrag as { id?: unknown } | null)?.id);
        try {
            if (!f || !ID_REGEL.test(f.id)) throw new Error("Die Figur hat keine gültige Kennung.");
            liste.push({ ...f, ordner: await invoke("figur_ordner", { id: f.id }) });
        } catch (error) {
            console.warn("Figur übersprungen:", id, error);
        }
    }
    publishOwnFigures(liste);
    return liste;
}

/** Stores the list without the folders, then publishes it; a failed write publishes nothing. */
export async function saveOwnFigures(liste: OwnFigure[]): Promise<void> {
    const gespeichert = liste.map(({ ordner: _ordner, ...rest }) => rest);
    await setSetting(EINSTELLUNG.eigeneFiguren, JSON.stringify(gespeichert));
    publishOwnFigures(liste);
}

/** Adds the figure or replaces the one with its id, moving it to the end. */
export async function rememberOwnFigure(figur: OwnFigure): Promise<void> {
    const liste = useAppStore.getState().eigeneFiguren.filter((f) => f.id !== figur.id);
    await saveOwnFigures([...liste, figur]);
}

/** Removes the figure's folder, then the figure from the list; a failing removal keeps the list. */
export async function deleteOwnFigure(id: string): Promise<void> {
    await invoke("figur_loeschen", { id });
    await saveOwnFigures(useAppStore.getState().eigeneFiguren.filter((f) => f.id !== id));
}

export const newFigureId = () => `eigen-${Date.now()}`;

/** The companion window asks for the list whenever its page is ready. */
export function miniBereitBeantworten(): Promise<() => void> {
    return listen("mini-bereit", () => {
        emit("mini-figuren", useAppStore.getState().eigeneFiguren).catch(() => {});
    });
}
