// The chat's part of the main page's start-up: the persona and the provider from the settings, the first
// status check, and the home conversation's label following the character's display name.
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";
import { ensureConversation, getSetting } from "../daten/db";
import { resumeBrainSetup } from "../modelle/gehirn";
import { apertusNameSetzen } from "../modelle/katalog";
import { displayName, personaStart } from "./persona";
import { providerStart } from "./providerStart";

type Store = typeof useAppStore;

let heimGespraech: string | null = null;
let abo: (() => void) | null = null;

/** The oldest conversation, the one shown at home. */
export function heimGespraechId(): string | null {
    return heimGespraech;
}

let gestartet!: () => void;
/** Settles once the start-up is through: the provider knows its server, its model and the persona. */
export const chatGestartet: Promise<void> = new Promise((r) => (gestartet = r));

export async function chatStart(store: Store = useAppStore): Promise<void> {
    try {
        await starten(store);
    } finally {
        gestartet();
    }
}

async function starten(store: Store): Promise<void> {
    heimGespraech = await ensureConversation().catch(() => null);
    // NB: the start read once whether the first start is done and shows the onboarding by it. Reading the flag
    // again could find it done while the onboarding is shown (written by another window) and set up a brain
    // here beside the one the onboarding starts once the terms are agreed to.
    const erledigt = store.getState().view !== "onboarding";
    try {
        await personaStart(erledigt);
    } catch (error) {
        console.error("Persona konnte nicht geladen werden:", error);
    }
    const companion = await getSetting(EINSTELLUNG.companion).catch(() => null);
    const label = () => {
        const s = store.getState();
        if (s.activeConversation && s.activeConversation.id === heimGespraech) {
            const name = displayName(s.companion);
            if (s.activeConversation.label !== name) s.setActiveConversation({ id: heimGespraech, label: name });
        }
    };
    if (companion) label();
    abo?.();
    abo = store.subscribe((s, vorher) => {
        if (s.companion !== vorher.companion) label();
    });
    await providerStart(store);
    apertusNameSetzen(await getSetting(EINSTELLUNG.apertusModell).catch(() => null));
    // The brain may take long to download: the start does not wait for it.
    if (erledigt) void resumeBrainSetup().catch((error: unknown) => console.error("Gehirn einrichten:", error));
}
