// The phone sync's operations: the pairing token in the keychain, switching the server on and off, the cable
// mode, a new pairing, and the one handler that answers the server's requests with a merge.
import { errorText, invoke, listen } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";
import { getSetting, setSetting } from "../daten/db";
import { neuLaden } from "../orbit/navigation";
import { abgleichen, type LetzterAbgleich, type SyncDaten } from "./abgleich";
import { syncDaten } from "./syncDaten";

/** The keychain entry that holds the pairing token. */
export const TOKEN_NAME = "sync_token";
export const SYNC_FERTIG = "sync-fertig";

/** 24 characters: 18 random bytes, each in base 36 padded to two. */
export function neuesToken(): string {
    const bytes = crypto.getRandomValues(new Uint8Array(18));
    return Array.from(bytes, (b) => b.toString(36).padStart(2, "0"))
        .join("")
        .slice(0, 24);
}

/** The token from the keychain; an older one from the settings table is moved there and its row blanked;
 * with none at all a new one is made and kept. */
export async function tokenLesen(): Promise<string> {
    const imSchluesselbund = await invoke("geheimnis_lesen", { name: TOKEN_NAME });
    if (imSchluesselbund) return imSchluesselbund;
    const alt = (await getSetting(EINSTELLUNG.syncToken).catch(() => null)) ?? "";
    const token = alt || neuesToken();
    await invoke("geheimnis_setzen", { name: TOKEN_NAME, wert: token });
    // NB: blanked only once the keychain holds it; rows are never deleted.
    if (alt) await setSetting(EINSTELLUNG.syncToken, "");
    return token;
}

export interface SyncStand {
    an: boolean;
    code: string;
}

export async function startSync(): Promise<SyncStand> {
    anfragenAnnehmen();
    const token = await tokenLesen();
    const kabel = (await getSetting(EINSTELLUNG.syncKabel)) === "1";
    const adresse = await invoke("sync_start", { tokenNeu: token, nurKabel: kabel });
    await setSetting(EINSTELLUNG.syncAn, "1");
    return { an: true, code: `${adresse}:${token}` };
}

export async function stopSync(): Promise<void> {
    await invoke("sync_stop");
    await setSetting(EINSTELLUNG.syncAn, "0");
}

export async function kabelSetzen(an: boolean): Promise<SyncStand> {
    await setSetting(EINSTELLUNG.syncKabel, an ? "1" : "0");
    return startSync();
}

/** A new token in place of the old one; the old one stops working once the server restarts with it. */
export async function neueKopplung(): Promise<SyncStand> {
    await invoke("geheimnis_setzen", { name: TOKEN_NAME, wert: neuesToken() });
    return startSync();
}

/** The last sync's summary, or null when there is none or it cannot be read. */
export function letzterLesen(text: string | null): LetzterAbgleich | null {
    if (!text) return null;
    try {
        const l = JSON.parse(text) as Partial<LetzterAbgleich> | null;
        return l && typeof l.zeit === "number" ? (l as LetzterAbgleich) : null;
    } catch {
        return null;
    }
}

let warteschlange: Promise<unknown> = Promise.resolve();

/** Answers one request; merges run one after another, and every request gets its answer. */
export function anfrageBeantworten(id: number, body: unknown, daten: SyncDaten = syncDaten): Promise<void> {
    const arbeit = warteschlange.then(async () => {
        let antwort: string;
        try {
            const anfrage: unknown = JSON.parse(typeof body === "string" ? body : "");
            const { antwort: a } = await abgleichen(anfrage, daten);
            antwort = JSON.stringify(a);
            await neuLaden(useAppStore).catch((e: unknown) => console.error("Navigation neu laden:", e));
            if (typeof window !== "undefined") window.dispatchEvent(new Event(SYNC_FERTIG));
        } catch (error) {
            console.error("Sync fehlgeschlagen:", errorText(error));
            antwort = JSON.stringify({ fehler: "intern" });
        }
        await invoke("sync_antwort", { id, body: antwort }).catch((e: unknown) => console.error("Sync-Antwort:", errorText(e)));
    });
    warteschlange = arbeit.catch(() => {});
    return arbeit;
}

let angemeldet = false;

/** Registers the request handler once per page. */
export function anfragenAnnehmen(): void {
    if (angemeldet) return;
    angemeldet = true;
    void listen<{ id: number; body: unknown }>("sync-anfrage", (e) => {
        const p = e.payload;
        if (p && typeof p.id === "number") void anfrageBeantworten(p.id, p.body);
    });
}

/** At start of the main window, after the onboarding: answer requests, and start the server when it was on. */
export async function syncEinrichten(): Promise<void> {
    anfragenAnnehmen();
    // NB: an unreadable database is reported by the start-up itself.
    if ((await getSetting(EINSTELLUNG.syncAn).catch(() => null)) !== "1") return;
    try {
        await startSync();
    } catch (error) {
        console.error("Handy-Sync: Start fehlgeschlagen:", errorText(error));
    }
}

/** Page reload in tests. */
export function syncZuruecksetzen(): void {
    angemeldet = false;
    warteschlange = Promise.resolve();
}
