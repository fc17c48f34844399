// Importing a figure package: the file dialog, the native unpacking and the new figure joining the list.
import { dialog, invoke } from "../../bridge";
import { rememberOwnFigure } from "./liste";
import { alsFigur } from "./register";

export const FIGUR_FILTER = { name: "Quonda-Figur", extensions: ["quondafigur"] };

/** The new figure's id, or null when no file was picked. */
export async function importOwnFigure(): Promise<string | null> {
    const quelle = await dialog.open({ multiple: false, filters: [FIGUR_FILTER] });
    if (!quelle) return null;
    const figur = alsFigur(await invoke("figur_importieren", { quelle }));
    if (!figur) throw new Error("Die Figur ließ sich nicht lesen.");
    await rememberOwnFigure({
        ...figur,
        name: figur.name || "Importierte Figur",
        ton: figur.ton || "ausgewogen",
        ordner: figur.ordner ?? (await invoke("figur_ordner", { id: figur.id })),
    });
    return figur.id;
}
