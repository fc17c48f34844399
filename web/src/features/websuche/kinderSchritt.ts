// The child profile switch: setting a PIN locks the web search, the same PIN lifts the lock again.
import { saveWebSettings, type WebEinstellungen } from "./einstellungen";
import { hashWebPin, pinGueltig, pinPruefen } from "./pin";

export const PIN_FRAGE_AUFHEBEN = "PIN eingeben, um die Sperre aufzuheben:";
export const PIN_FRAGE_FESTLEGEN = "Kinderprofil: Lege eine PIN fest (4–8 Ziffern). Nur mit ihr lässt sich die Sperre wieder aufheben.";

/** Runs the step with the PIN the user typed; answers the message line. */
export async function kinderSchritt(r: WebEinstellungen, pin: string): Promise<string> {
    if (r.kinder) {
        if (!(await pinPruefen(pin, r.pinHash))) return "Falsche PIN.";
        await saveWebSettings({ kinder: false, pinHash: "" });
        return "Sperre aufgehoben.";
    }
    if (!pinGueltig(pin)) return "Die PIN braucht 4 bis 8 Ziffern.";
    await saveWebSettings({ kinder: true, nurLokal: true, pinHash: await hashWebPin(pin) });
    return "Kinderprofil: Die Websuche ist gesperrt.";
}
