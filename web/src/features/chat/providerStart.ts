// Start-up of the provider from the settings, its first status check and the status timer.
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";
import { getSetting } from "../daten/db";
import { externSchluesselLesen, type SchluesselStand } from "../modelle/schluessel";
import { STATUS_TAKT_MS, type OllamaProvider } from "./ollama";
import { provider as seitenProvider } from "./provider";

type Store = typeof useAppStore;

function modellListe(text: string | null): string[] | null {
    if (text === null) return null;
    try {
        const v: unknown = JSON.parse(text);
        return Array.isArray(v) ? v.filter((x): x is string => typeof x === "string") : null;
    } catch {
        return null;
    }
}

let schluesselStand: SchluesselStand = { wert: "", fehler: null };

/** How reading the outside provider's key went at start (the settings panel shows a failure). */
export const schluesselBeimStart = (): SchluesselStand => schluesselStand;

/** Fills the provider from the settings, then checks the status once and stores it. */
export async function providerStart(
    store: Store = useAppStore,
    provider: OllamaProvider = seitenProvider,
    schluessel: () => Promise<SchluesselStand> = externSchluesselLesen,
): Promise<void> {
    const [prompt, modell, gedaechtnis, externAn, externUrl, externModell, aktiviert, basis, altSchluessel] = await Promise.all(
        [
            EINSTELLUNG.personaPrompt,
            EINSTELLUNG.chatModel,
            EINSTELLUNG.externGedaechtnis,
            EINSTELLUNG.externAn,
            EINSTELLUNG.externUrl,
            EINSTELLUNG.externModel,
            EINSTELLUNG.enabledModels,
            EINSTELLUNG.ollamaUrl,
            EINSTELLUNG.externKey,
        ].map((k) => getSetting(k).catch(() => null)),
    );
    if (prompt) provider.systemPrompt = prompt;
    provider.preferredModel = modell || null;
    provider.externMitGedaechtnis = gedaechtnis === "1";
    const url = externUrl?.trim() ?? "";
    const name = externModell?.trim() ?? "";
    const an = externAn === "1" && url && name;
    // The keychain is asked only when the key is needed or an old settings row still holds one to move.
    if (an || altSchluessel) schluesselStand = await schluessel();
    if (an) {
        provider.extern = { url, modell: name, schluessel: schluesselStand.wert };
    } else {
        provider.extern = null;
    }
    provider.enabledModels = modellListe(aktiviert ?? null);
    if (basis?.trim()) provider.basis = basis.trim();
    provider.eingerichtet = true;
    const status = await provider.status();
    store.getState().setProviderStatus(status, provider.model);
}

/**
 * Every 15 s: the status, written to the store only when it or the model changed. Until the start-up has told
 * the provider its server and choices, a tick asks nothing: it would ask the default address and could call a
 * server that answers elsewhere missing.
 */
export function starteStatusTakt(store: Store = useAppStore, provider: OllamaProvider = seitenProvider): () => void {
    const id = setInterval(() => {
        if (!provider.eingerichtet) return;
        provider
            .status()
            .then((status) => {
                const s = store.getState();
                if (s.providerStatus !== status || s.modelName !== provider.model) s.setProviderStatus(status, provider.model);
            })
            .catch(() => {});
    }, STATUS_TAKT_MS);
    return () => clearInterval(id);
}
