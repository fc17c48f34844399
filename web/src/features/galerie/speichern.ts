// Saving a copy of a picture where the user chooses, proposing its own file name.
import { dialog, invoke } from "../../bridge";
import { dateiname } from "./eintraege";

/** The extension of a file name, lower case, or "" without one. */
function endung(name: string): string {
    const punkt = name.lastIndexOf(".");
    return punkt > 0 ? name.slice(punkt + 1).toLowerCase() : "";
}

export async function bildSpeichern(path: string): Promise<void> {
    try {
        const name = dateiname(path);
        const ext = endung(name);
        const extensions = [...new Set([ext, "png", "jpg", "jpeg", "webp"].filter(Boolean))];
        const ziel = await dialog.save({ defaultPath: name, filters: [{ name: "Bild", extensions }] });
        if (ziel) await invoke("copy_file", { src: path, dest: ziel });
    } catch (error) {
        console.error("Bild-Download fehlgeschlagen:", error);
    }
}

