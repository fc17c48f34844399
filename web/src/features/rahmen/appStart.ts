// Start-up of the main page: the main conversation, the navigation, the stored settings, and the timers.
import {
    ensureConversation,
    getSetting,
    loadMessages,
    loadOrbitNodes,
    onboardingErledigt,
    setSetting,
} from "../daten/db";
import { chatStart } from "../chat/chatStart";
import { taeglicherProst } from "../figur/prost";
import { herkunftLesen, herkunftSetzen } from "../chat/herkunft";
import { centerWindow, toOnboardingGeometry } from "../fenster/fenster";
import { starteStatusTakt } from "../chat/providerStart";
import { navigateTo } from "../orbit/navigation";
import { syncEinrichten } from "../sync/sync";
import { loadOwnFigures, miniBereitBeantworten } from "../eigeneFiguren/liste";
import { invoke } from "../../bridge";
import { miniBeimStart } from "./miniEinstellungen";
import { EINSTELLUNG } from "../../shared/keys";
import { browserSprache } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import type { HintergrundArt, ImageSourceMode } from "../../store/types";

type Store = typeof useAppStore;

const BILDQUELLEN: readonly ImageSourceMode[] = ["own", "both", "model", "none", "diorama"];
const HINTERGRUENDE: readonly HintergrundArt[] = ["auto", "sternenstaub", "einfarbig", "bilder", "welt3d"];

/** The stored navigation path, when it is a non-empty list of known node ids. */
export function gespeicherterPfad(text: string | null, bekannt: Set<string>): string[] | null {
    if (!text) return null;
    try {
        const pfad: unknown = JSON.parse(text);
        if (!Array.isArray(pfad) || pfad.length === 0) return null;
        return pfad.every((id) => typeof id === "string" && bekannt.has(id)) ? (pfad as string[]) : null;
    } catch {
        return null;
    }
}

async function inhalteLaden(store: Store): Promise<void> {
    try {
        const id = await ensureConversation();
        store.getState().setActiveConversation({ id, label: "Quonda" });
        store.getState().setMessages(await loadMessages(id, 50));
        const knoten = await loadOrbitNodes();
        store.getState().setOrbitNodes(knoten);
        const pfad = gespeicherterPfad(
            await getSetting(EINSTELLUNG.letzterPfad),
            new Set(knoten.map((k) => k.id)),
        );
        if (pfad) await navigateTo(pfad, store);
    } catch (error) {
        console.error("Datenbank nicht verfügbar:", error);
    }
    store.subscribe((s, vorher) => {
        if (s.orbitPath !== vorher.orbitPath) {
            setSetting(EINSTELLUNG.letzterPfad, JSON.stringify(s.orbitPath)).catch((e: unknown) =>
                console.error("Pfad speichern:", e),
            );
        }
    });
}

async function einstellungenLesen(store: Store, browser: string): Promise<void> {
    const [, companion, onboarding] = await Promise.all([
        getSetting(EINSTELLUNG.personaPrompt),
        getSetting(EINSTELLUNG.companion),
        getSetting(EINSTELLUNG.onboardingDone),
    ]);
    const s = store.getState();
    if (companion) s.setCompanion(companion);
    const stil = await getSetting(EINSTELLUNG.imageStyle);
    if (stil) s.setImageStyle(stil);
    // The window starts on top; only a stored "0" takes it down, once.
    if ((await getSetting(EINSTELLUNG.immerVorne)) === "0") {
        await invoke("vordergrund_setzen", { an: false }).catch((e: unknown) => console.error("Vordergrund fehlgeschlagen:", e));
    }
    const quelle = await getSetting(EINSTELLUNG.imageSource);
    if (quelle && (BILDQUELLEN as readonly string[]).includes(quelle)) s.setImageSourceMode(quelle as ImageSourceMode);
    const hintergrund = await getSetting(EINSTELLUNG.background);
    if (hintergrund && (HINTERGRUENDE as readonly string[]).includes(hintergrund)) {
        s.setHintergrundArt(hintergrund as HintergrundArt);
    }
    const farbe = await getSetting(EINSTELLUNG.backgroundColor);
    if (farbe && /^#[0-9a-fA-F]{6}$/.test(farbe)) s.setHintergrundFarbe(farbe);
    const sprache = await getSetting(EINSTELLUNG.language);
    if (sprache) s.setLanguage(sprache);
    else {
        s.setLanguage(browser);
        await setSetting(EINSTELLUNG.language, browser);
    }
    herkunftSetzen(await herkunftLesen(getSetting));
    if (!onboardingErledigt(onboarding)) {
        await toOnboardingGeometry();
        s.setView("onboarding");
    }
}

let gestartet = false;

/** Runs once per page load. */
export async function appStart(store: Store = useAppStore, browser: string = browserSprache()): Promise<void> {
    if (gestartet) return;
    gestartet = true;
    await centerWindow();
    await inhalteLaden(store);
    // Own figures join the cast before the stored companion comes back.
    await loadOwnFigures().catch((error: unknown) => console.error("Eigene Figuren:", error));
    void miniBereitBeantworten().catch((error: unknown) => console.error("Eigene Figuren:", error));
    try {
        await einstellungenLesen(store, browser);
    } catch (error) {
        console.error("Einstellungen konnten nicht geladen werden:", error);
        // NB: without readable settings (a locked vault above all) the stored language is unknown; the page
        // then speaks the system's language, so the vault guard reads in it.
        store.getState().setLanguage(browser);
    }
    // The phone sync answers only once the first start is complete.
    if (store.getState().view !== "onboarding") await syncEinrichten();
    if (store.getState().view === "dancer") {
        // Without readable settings there is no toast; the failure is already reported above.
        const prost = await taeglicherProst(store).catch(() => false);
        void miniBeimStart(prost, store);
    }
    await chatStart(store).catch((error: unknown) => console.error("Sprachmodell: Start fehlgeschlagen:", error));
}

/** Start-up guard back to a fresh page (tests). */
export function appStartZuruecksetzen(): void {
    gestartet = false;
}

export const BEREIT_NACH_MS = 2600;
export const UPDATE_PRUEFUNG_NACH_MS = 8000;

/** Timers from the first mount; returns a function that stops them. */
export function starteTimer(store: Store = useAppStore, updatePruefung?: () => void): () => void {
    const bereit = setTimeout(() => store.getState().setActivity("ready"), BEREIT_NACH_MS);
    const status = starteStatusTakt(store);
    const update = setTimeout(() => {
        if (!updatePruefung) return;
        getSetting(EINSTELLUNG.updatesAutomatisch)
            .then((v) => {
                if (v !== "0") updatePruefung();
            })
            .catch(() => {});
    }, UPDATE_PRUEFUNG_NACH_MS);
    return () => {
        clearTimeout(bereit);
        clearTimeout(update);
        status();
    };
}
