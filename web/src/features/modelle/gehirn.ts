// The brain setup: makes sure Ollama runs, picks a chat model that suits this machine, downloads it and makes
// it the standard model, showing its progress in a small store of its own.
//
// One run at a time; a caller that comes while a run is under way gets that run's answer.
//   ruht --setUpBrain--> motor --Ollama ready--> (a usable model installed) fertig
//                          |                 \-> laedt --pull ends--> fertig
//                          \--not ready--> fehler     \--pull fails--> fehler (`gehirn_ziel` kept)
// `gehirn_ziel` holds the entry being downloaded until it is ready, so the next start resumes it.
import { create } from "zustand";
import { errorText, invoke, listen } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { protokoll } from "../../shared/protokoll/protokoll";
import { useAppStore } from "../../store/appStore";
import { getSetting, setSetting } from "../daten/db";
import type { OllamaProvider } from "../chat/ollama";
import { provider as seitenProvider } from "../chat/provider";
import { isTinyModel } from "./groesse";
import { brauchbar, chatModelCatalogue, recommendedBrainFor, type KatalogEintrag } from "./katalog";
import { ramGiB } from "./speicher";

export type GehirnPhase = "ruht" | "motor" | "laedt" | "fertig" | "fehler";

export interface BrainSetupState {
    phase: GehirnPhase;
    pct: number;
    modell: KatalogEintrag | null;
    text: string;
    setzen: (teil: Partial<Omit<BrainSetupState, "setzen">>) => void;
}

export const brainSetup = create<BrainSetupState>()((set) => ({
    phase: "ruht",
    pct: 0,
    modell: null,
    text: "",
    setzen: (teil) => set(teil),
}));

/** Where the setup works: the page's provider and store unless a test hands in its own. */
export interface GehirnUmgebung {
    provider: OllamaProvider;
    store: typeof useAppStore;
}

const seite = (): GehirnUmgebung => ({ provider: seitenProvider, store: useAppStore });

interface SetupEreignis {
    message?: string;
    stage?: string;
}

interface PullEreignis {
    pct?: number | null;
    status?: string;
}

async function statusSpeichern(u: GehirnUmgebung): Promise<void> {
    const status = await u.provider.status();
    u.store.getState().setProviderStatus(status, u.provider.model);
}

const speichern = (key: string, value: string) =>
    setSetting(key, value).catch((e: unknown) => console.error("Einstellung konnte nicht gespeichert werden:", e));

/** Adds the model to the enabled ones and makes it the standard model. */
export async function enableAndPrefer(name: string, u: GehirnUmgebung = seite()): Promise<void> {
    const bisher = u.provider.enabledModels ?? (await u.provider.listInstalled());
    const aktiviert = bisher.includes(name) ? [...bisher] : [...bisher, name];
    u.provider.enabledModels = aktiviert;
    u.provider.preferredModel = name;
    await speichern(EINSTELLUNG.enabledModels, JSON.stringify(aktiviert));
    await speichern(EINSTELLUNG.chatModel, name);
    await statusSpeichern(u);
}

/** Makes an installed model the standard model. */
export async function switchModel(name: string, u: GehirnUmgebung = seite()): Promise<void> {
    u.provider.preferredModel = name;
    await speichern(EINSTELLUNG.chatModel, name);
    if (u.provider.enabledModels && !u.provider.enabledModels.includes(name)) {
        u.provider.enabledModels = [...u.provider.enabledModels, name];
        await speichern(EINSTELLUNG.enabledModels, JSON.stringify(u.provider.enabledModels));
    }
    await statusSpeichern(u);
}

/** The better brain for a tiny current model; none while an outside server answers. */
export async function suggestBetterBrain(name: string | null | undefined, u: GehirnUmgebung = seite()): Promise<KatalogEintrag | null> {
    if (!name || !isTinyModel(name) || u.provider.extern) return null;
    const besser = recommendedBrainFor(await ramGiB());
    return isTinyModel(besser.id) ? null : besser;
}

/**
 * Makes sure Ollama runs: null when it does, else the message of the failing stage. A server that answers on
 * the provider's address is the engine, wherever it came from (a system service, a container): nothing is
 * installed then. Otherwise the native side finds, starts or installs it and reports on "ollama-setup".
 */
async function motorBereit(u: GehirnUmgebung): Promise<string | null> {
    if (await u.provider.antwortet()) {
        protokoll("system", `Gehirn einrichten: Ollama antwortet auf ${u.provider.basis}`);
        return null;
    }
    let fertig: (fehler: string | null) => void = () => {};
    const ende = new Promise<string | null>((r) => (fertig = r));
    const weg = await listen<SetupEreignis>("ollama-setup", (e) => {
        if (e.payload?.stage === "fertig") fertig(null);
        else if (e.payload?.stage === "fehler") fertig(e.payload.message ?? "");
    });
    try {
        await invoke("ollama_install").catch((error: unknown) => fertig(errorText(error)));
        return await ende;
    } finally {
        weg();
    }
}

async function laden(e: KatalogEintrag, ram: number, u: GehirnUmgebung): Promise<boolean> {
    const st = brainSetup.getState();
    st.setzen({ phase: "laedt", modell: e, pct: 0 });
    await speichern(EINSTELLUNG.gehirnZiel, e.id);
    protokoll("system", `Gehirn einrichten: lade ${e.id} (${e.gb} GB, ${ram} GB Arbeitsspeicher)`);
    try {
        const weg = await listen<PullEreignis>("ollama-pull", (ev) => {
            const pct = ev.payload?.pct;
            if (typeof pct !== "number" || !Number.isFinite(pct)) return;
            const jetzt = brainSetup.getState();
            // The bar never goes back: a later layer starts its own count at 0.
            if (jetzt.phase === "laedt") jetzt.setzen({ pct: Math.min(100, Math.max(jetzt.pct, Math.round(pct))) });
        });
        try {
            await invoke("ollama_pull", { model: e.id });
        } finally {
            weg();
        }
        await enableAndPrefer(e.id, u);
        await setSetting(EINSTELLUNG.gehirnZiel, "");
    } catch (error) {
        const text = errorText(error);
        st.setzen({ phase: "fehler", text });
        protokoll("fehler", `Gehirn einrichten: ${text}`);
        return false;
    }
    st.setzen({ phase: "fertig", pct: 100 });
    protokoll("system", `Gehirn bereit: ${e.id}`);
    return true;
}

async function einrichten(modell: KatalogEintrag | null, u: GehirnUmgebung): Promise<boolean> {
    const st = brainSetup.getState();
    st.setzen({ phase: "motor", pct: 0, text: "", modell });
    protokoll("system", "Gehirn einrichten: Sprachmotor");
    const fehler = await motorBereit(u);
    if (fehler !== null) {
        st.setzen({ phase: "fehler", text: fehler });
        protokoll("fehler", `Gehirn einrichten: Ollama nicht bereit (${fehler})`);
        return false;
    }
    const [installiert, ram] = await Promise.all([u.provider.listInstalled(), ramGiB()]);
    if (modell) return laden(modell, ram, u);
    const standard = await getSetting(EINSTELLUNG.chatModel).catch(() => null);
    if (standard && installiert.includes(standard)) {
        st.setzen({ phase: "fertig", pct: 100 });
        return true;
    }
    const kandidaten = chatModelCatalogue.filter((e) => installiert.includes(e.id) && brauchbar(e, ram));
    const bester = kandidaten.at(-1);
    if (bester) {
        await enableAndPrefer(bester.id, u);
        st.setzen({ phase: "fertig", pct: 100, modell: bester });
        return true;
    }
    return laden(recommendedBrainFor(ram), ram, u);
}

let laufend: Promise<boolean> | null = null;

/** Sets up a usable brain (the given entry, or the best choice); true when one is ready. */
export function setUpBrain(option?: { modell: KatalogEintrag }, u: GehirnUmgebung = seite()): Promise<boolean> {
    if (laufend) return laufend;
    const lauf = einrichten(option?.modell ?? null, u)
        .catch((error: unknown) => {
            const text = errorText(error);
            brainSetup.getState().setzen({ phase: "fehler", text });
            protokoll("fehler", `Gehirn einrichten: ${text}`);
            return false;
        })
        .finally(() => {
            laufend = null;
        });
    laufend = lauf;
    return lauf;
}

/** At start: resumes a download that did not finish, or sets up a brain when no model answers. */
export async function resumeBrainSetup(u: GehirnUmgebung = seite()): Promise<void> {
    if (u.provider.extern) return;
    const ziel = (await getSetting(EINSTELLUNG.gehirnZiel).catch(() => null))?.trim() ?? "";
    if (ziel) {
        const e = chatModelCatalogue.find((x) => x.id === ziel);
        await setUpBrain(e ? { modell: e } : undefined, u);
        return;
    }
    if ((await u.provider.listInstalled()).length === 0) await setUpBrain(undefined, u);
}

/** Whether a setup is under way (the screens hide their own load buttons' brain hints then). */
export const einrichtungLaeuft = (phase: GehirnPhase) => phase === "motor" || phase === "laedt";
