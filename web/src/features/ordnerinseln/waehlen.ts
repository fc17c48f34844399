// The folder dialog of the folder world: one directory, starting at the folder chosen last, which it keeps.
import { dialog } from "../../bridge";
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";

export const DIALOG_TITEL = "Welcher Ordner soll zur Inselwelt werden?";

export const zuletztGewaehlt = (): string | null => lokalLesen(LOKAL.ordnerInselnZuletzt) || null;

/** The chosen folder, stored as the last one; null when the dialog was cancelled. */
export async function ordnerWaehlen(): Promise<string | null> {
    const zuletzt = zuletztGewaehlt();
    const pfad = await dialog.open({ directory: true, multiple: false, title: DIALOG_TITEL, ...(zuletzt ? { defaultPath: zuletzt } : {}) });
    if (typeof pfad !== "string" || pfad === "") return null;
    lokalSchreiben(LOKAL.ordnerInselnZuletzt, pfad);
    return pfad;
}

/** The last component of a path, for the "Zuletzt" button. */
export const letzterTeil = (pfad: string): string => pfad.replace(/\/+$/, "").split("/").pop() || pfad;
