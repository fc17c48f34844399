// The outside provider's key: kept in the system keychain only. A key that an earlier version stored in the
// settings table is moved into the keychain the first time it is read, and its row is blanked.
import { errorText, invoke } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { getSetting, setSetting } from "../daten/db";

/** The keychain entry's name. */
export const SCHLUESSEL_NAME = "extern_key";

export interface SchluesselStand {
    wert: string;
    /** Why the key could not be read or moved; never contains the key. */
    fehler: string | null;
}

export async function externSchluesselLesen(): Promise<SchluesselStand> {
    let imSchluesselbund: string | null;
    try {
        imSchluesselbund = await invoke("geheimnis_lesen", { name: SCHLUESSEL_NAME });
    } catch (error) {
        return { wert: "", fehler: errorText(error) };
    }
    const alt = (await getSetting(EINSTELLUNG.externKey).catch(() => null)) ?? "";
    if (!alt) return { wert: imSchluesselbund ?? "", fehler: null };
    // NB: the row is blanked only once the keychain holds the key; rows are never deleted.
    const wert = imSchluesselbund || alt;
    try {
        if (!imSchluesselbund) await invoke("geheimnis_setzen", { name: SCHLUESSEL_NAME, wert: alt });
        await setSetting(EINSTELLUNG.externKey, "");
        return { wert, fehler: null };
    } catch (error) {
        return { wert, fehler: errorText(error) };
    }
}

/** Stores the key; a blank one removes the keychain entry. */
export async function externSchluesselSetzen(wert: string): Promise<void> {
    const k = wert.trim();
    await invoke("geheimnis_setzen", { name: SCHLUESSEL_NAME, wert: k || null });
}
