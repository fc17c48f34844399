// The AI background removal as the editor uses it: its status, its one-time setup and the removal itself,
// which falls back to the unchanged picture whenever it is not set up or fails.
import { invoke, listen } from "../../bridge";
import type { FreistellerStatus } from "../../bridge/commands";
import { fehlerText } from "../einstellungen/fehler";
import { readImageAsDataUrl } from "./leinwand";

export const AUS: FreistellerStatus = { studio: false, bereit: false };

export const EINRICHTEN_HINWEIS = "Entfernt auch Bäume, Blätter und ganze Szenen um deine Figur — einmalig rund 240 MB, läuft lokal.";
export const AKTIV_HINWEIS = "✓ KI-Freistellen ist aktiv — Hintergründe verschwinden von selbst.";

export interface FreistellerUmgebung {
    befehl: typeof invoke;
    lesen: (pfad: string) => Promise<string>;
    hoeren: typeof listen;
}

const seite: FreistellerUmgebung = { befehl: invoke, lesen: readImageAsDataUrl, hoeren: listen };

export async function freistellerStatus(u: FreistellerUmgebung = seite): Promise<FreistellerStatus> {
    try {
        const s = await u.befehl("freisteller_status");
        return { studio: s?.studio === true, bereit: s?.bereit === true };
    } catch {
        return AUS;
    }
}

/** The cut-out picture of `pfad` as a data URL, or the picture itself when the removal is off or fails. */
export async function hintergrundEntfernenKi(
    pfad: string,
    status: FreistellerStatus,
    beschaeftigt: (text: string) => void,
    u: FreistellerUmgebung = seite,
): Promise<string> {
    if (!status.bereit) return u.lesen(pfad);
    beschaeftigt("Hintergrund wird entfernt …");
    try {
        return await u.lesen(await u.befehl("bild_freistellen_ki", { pfad }));
    } catch (error) {
        console.error("KI-Freistellen fehlgeschlagen, nehme das Original:", error);
        return u.lesen(pfad);
    }
}

/** Sets the removal up; progress messages go to `beschaeftigt`, a failure's text to `fehler`. Answers the new status. */
export async function freistellerEinrichten(
    beschaeftigt: (text: string | null) => void,
    fehler: (text: string | null) => void,
    u: FreistellerUmgebung = seite,
): Promise<FreistellerStatus> {
    fehler(null);
    beschaeftigt("Freistellen wird eingerichtet …");
    const aufhoeren = await u.hoeren<{ message?: string }>("freisteller-progress", (e) => {
        if (e.payload?.message) beschaeftigt(e.payload.message);
    });
    try {
        await u.befehl("freisteller_einrichten");
        return await freistellerStatus(u);
    } catch (error) {
        fehler(fehlerText(error));
        return await freistellerStatus(u);
    } finally {
        aufhoeren();
        beschaeftigt(null);
    }
}
