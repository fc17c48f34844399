// The web search settings record with its store and listeners, the consent and the gate `webSearchOn`, where a
// search would go, and the record of every search that went out ("Was ging raus?").
import { errorText, invoke } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { protokoll } from "../../shared/protokoll/protokoll";
import { getSetting, setSetting } from "../daten/db";

export type Anbieter = "aus" | "wikipedia" | "searxng" | "brave";
export const ANBIETER: readonly Anbieter[] = ["aus", "wikipedia", "searxng", "brave"];

export interface Einwilligung {
    anbieter: string;
    stand: string;
    am: string;
}

export interface WebEinstellungen {
    anbieter: Anbieter;
    instanz: string;
    /** In memory only: the key lives in the keychain, never in the stored JSON. */
    schluessel: string;
    vorschlagen: boolean;
    ohneNachfrage: boolean;
    nurLokal: boolean;
    kinder: boolean;
    pinHash: string;
    einwilligung?: Einwilligung;
    [weiteres: string]: unknown;
}

/** The consent version in force; a consent of another version does not count. */
export const EINWILLIGUNG_STAND = "2026-10-26";

/** The keychain entry of the Brave Search key. */
export const BRAVE_SCHLUESSEL_NAME = "brave_key";

// The hosts that the native search reaches for the two fixed providers.
export const WIKIPEDIA_HOST = "de.wikipedia.org";
export const BRAVE_HOST = "api.search.brave.com";

export const webDefaults = (): WebEinstellungen => ({
    anbieter: "aus",
    instanz: "",
    schluessel: "",
    vorschlagen: true,
    ohneNachfrage: false,
    nurLokal: false,
    kinder: false,
    pinHash: "",
});

export const webProviderLabels: Record<Anbieter, string> = {
    aus: "aus",
    wikipedia: `Wikipedia (${WIKIPEDIA_HOST})`,
    searxng: "SearXNG-Instanz",
    brave: "Brave Search",
};

export const webEmpfaenger: Record<Exclude<Anbieter, "aus">, string> = {
    wikipedia: `die Wikimedia Foundation, Inc. in den USA (${WIKIPEDIA_HOST})`,
    brave: `Brave Software, Inc. in den USA (${BRAVE_HOST}). Den Vertrag mit Brave schließt Du mit Deinem eigenen Schlüssel selbst ab`,
    searxng:
        "den Betreiber der SearXNG-Instanz, deren Adresse Du einträgst. Wo sie steht und an welche Suchmaschinen sie weiterleitet, bestimmt ihr Betreiber; das kann außerhalb der EU sein, zum Beispiel in den USA",
};

export function providerLabel(anbieter: string): string {
    return webProviderLabels[anbieter as Anbieter] ?? anbieter;
}

let aktuell: WebEinstellungen = webDefaults();
const hoerer = new Set<() => void>();

function melden(): void {
    for (const h of [...hoerer]) h();
}

export function webSettings(): WebEinstellungen {
    return aktuell;
}

export function onWebSettingsChange(listener: () => void): () => void {
    hoerer.add(listener);
    return () => hoerer.delete(listener);
}

/** Back to the defaults with no listeners (tests only). */
export function webEinstellungenZuruecksetzen(): void {
    aktuell = webDefaults();
    hoerer.clear();
}

function gespeichert(r: WebEinstellungen): string {
    const { schluessel: _schluessel, ...rest } = r;
    return JSON.stringify(rest);
}

/** The Brave Search key from the keychain; a key that a stored record still holds is moved there once.
 *  `verschoben` says that the keychain now holds the old key, so the record may be written without it. */
async function schluesselLesen(alt: string): Promise<{ wert: string; verschoben: boolean }> {
    let drin = "";
    try {
        drin = (await invoke("geheimnis_lesen", { name: BRAVE_SCHLUESSEL_NAME })) ?? "";
        if (!alt) return { wert: drin, verschoben: false };
        if (!drin) await invoke("geheimnis_setzen", { name: BRAVE_SCHLUESSEL_NAME, wert: alt });
        return { wert: drin || alt, verschoben: true };
    } catch (error) {
        // NB: the error text names the step only; it never holds the key.
        console.error("Websuche: Schlüsselbund nicht erreichbar:", errorText(error));
        return { wert: drin || alt, verschoben: false };
    }
}

export async function loadWebSettings(): Promise<WebEinstellungen> {
    let r = webDefaults();
    let alt = "";
    try {
        const text = await getSetting(EINSTELLUNG.webEinstellungen);
        if (text !== null) {
            const v: unknown = JSON.parse(text);
            if (v && typeof v === "object" && !Array.isArray(v)) {
                const gelesen = v as Record<string, unknown>;
                if (typeof gelesen.schluessel === "string") alt = gelesen.schluessel;
                r = { ...r, ...gelesen, schluessel: "" } as WebEinstellungen;
            }
        }
    } catch {
        r = webDefaults();
    }
    const schluessel = await schluesselLesen(alt);
    r.schluessel = schluessel.wert;
    if (schluessel.verschoben) await setSetting(EINSTELLUNG.webEinstellungen, gespeichert(r)).catch(() => {});
    aktuell = r;
    melden();
    return r;
}

export async function saveWebSettings(changes: Partial<WebEinstellungen>): Promise<void> {
    const neu: WebEinstellungen = { ...aktuell, ...changes };
    for (const [k, v] of Object.entries(changes)) if (v === undefined) delete neu[k];
    if (neu.kinder) neu.nurLokal = true;
    const schluesselNeu = "schluessel" in changes && changes.schluessel !== aktuell.schluessel;
    aktuell = neu;
    melden();
    if (schluesselNeu) {
        const k = (neu.schluessel ?? "").trim();
        try {
            await invoke("geheimnis_setzen", { name: BRAVE_SCHLUESSEL_NAME, wert: k || null });
        } catch (error) {
            throw `Brave-Schlüssel konnte nicht gespeichert werden: ${errorText(error)}`;
        }
    }
    await setSetting(EINSTELLUNG.webEinstellungen, gespeichert(neu));
}

export function hasWebConsent(r: WebEinstellungen = aktuell, anbieter: string = r.anbieter): boolean {
    if (anbieter === "aus") return true;
    return r.einwilligung?.anbieter === anbieter && r.einwilligung.stand === EINWILLIGUNG_STAND;
}

export function grantWebConsent(anbieter: Anbieter, weitere: Partial<WebEinstellungen> = {}): Promise<void> {
    return saveWebSettings({
        ...weitere,
        anbieter,
        einwilligung: { anbieter, stand: EINWILLIGUNG_STAND, am: new Date().toISOString() },
    });
}

export function webSearchOn(r: WebEinstellungen = aktuell): boolean {
    return r.anbieter !== "aus" && hasWebConsent(r, r.anbieter) && !r.nurLokal && !r.kinder;
}

/** The provider whose consent notice the settings block shows: the one awaiting consent, or the record's own
 *  while it lacks a valid consent and the block is not locked (so a new consent version is asked for again). */
export function hinweisAnbieter(r: WebEinstellungen, wartet: Anbieter | null): Exclude<Anbieter, "aus"> | null {
    if (wartet && wartet !== "aus") return wartet;
    if (r.anbieter === "aus" || hasWebConsent(r) || r.nurLokal || r.kinder) return null;
    return r.anbieter;
}

/** What "Abbrechen" under the notice saves: the provider off when the record's own has no valid consent. */
export function abbrechenAenderungen(r: WebEinstellungen): Partial<WebEinstellungen> | null {
    return hasWebConsent(r) ? null : { anbieter: "aus", ohneNachfrage: false };
}

export function webTargetHost(r: WebEinstellungen = aktuell): string {
    if (r.anbieter === "wikipedia") return WIKIPEDIA_HOST;
    if (r.anbieter === "brave") return BRAVE_HOST;
    try {
        return new URL(r.instanz).host || r.instanz;
    } catch {
        return r.instanz || "(keine Instanz gewählt)";
    }
}

export function webStatusText(r: WebEinstellungen = aktuell): string {
    if (r.kinder) return "Kinderprofil: fest gesperrt";
    if (r.nurLokal) return "Nur lokal (gesperrt)";
    if (r.anbieter === "aus") return "Aus";
    if (hasWebConsent(r)) return `An: ${r.anbieter}${r.ohneNachfrage ? " (ohne Nachfrage)" : " (je Suche mit Ja)"}`;
    return "Wartet auf Deine Einwilligung";
}

// The record of searches that went out

export interface WebLogEintrag {
    zeit: number;
    anbieter: string;
    begriff: string;
    treffer: number;
    fehler?: string;
}

export const WEB_LOG_GROESSE = 200;

export async function loadWebLog(): Promise<WebLogEintrag[]> {
    try {
        const v: unknown = JSON.parse((await getSetting(EINSTELLUNG.webProtokoll)) ?? "[]");
        return Array.isArray(v) ? (v as WebLogEintrag[]) : [];
    } catch {
        return [];
    }
}

export async function appendWebLog(eintrag: WebLogEintrag): Promise<void> {
    const liste = (await loadWebLog()).slice(-(WEB_LOG_GROESSE - 1));
    liste.push(eintrag);
    await setSetting(EINSTELLUNG.webProtokoll, JSON.stringify(liste)).catch(() => {});
    protokoll("web", `Websuche (${eintrag.anbieter}): „${eintrag.begriff}“ → ${eintrag.fehler !== undefined ? "Fehler" : `${eintrag.treffer} Treffer`}`);
}

export function clearWebLog(): Promise<void> {
    return setSetting(EINSTELLUNG.webProtokoll, "[]");
}

/** The number of searches of the last 30 days, for the overview's privacy card. */
export function webRausZahl(liste: readonly WebLogEintrag[], jetzt: number = Date.now()): number {
    const grenze = jetzt - 30 * 24 * 60 * 60 * 1000;
    return liste.filter((e) => typeof e.zeit === "number" && e.zeit > grenze).length;
}

/** The help's view of the settings in memory. */
export function webStand(r: WebEinstellungen = aktuell): { kinder: boolean; nurLokal: boolean; provider: string; zugestimmt: boolean } {
    return { kinder: r.kinder, nurLokal: r.nurLokal, provider: r.anbieter, zugestimmt: hasWebConsent(r) };
}
