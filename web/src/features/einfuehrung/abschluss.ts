// Finishing the onboarding: the persona from the answers, the done flag, topic islands under "Meine Themen",
// the welcome message in the main conversation, and back to the desktop figure. A failure anywhere is
// reported and the window still returns to the figure.
import { EINSTELLUNG, LOKAL } from "../../shared/keys";
import { lokalEntfernen } from "../../shared/lokal";
import { translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage, OrbitNode } from "../../store/types";
import { applyPersona, charPropsLesen, displayName } from "../chat/persona";
import { createConversation, ensureConversation, insertOrbitNode, loadOrbitNodes, onboardingMerken, saveMessage, setSetting } from "../daten/db";
import { toDancerGeometry } from "../fenster/fenster";
import { taeglicherProst } from "../figur/prost";
import { goHome, neuLaden } from "../orbit/navigation";
import { BEREIT_NACH_MS } from "../rahmen/appStart";
import { inselIcon, themenLabels, type Antworten } from "./antworten";

export const MEINE_THEMEN = "n-meine-themen";

/** The navigation nodes for the new topic islands, each with its new conversation's id. */
export function themenKnoten(a: Antworten, knoten: readonly OrbitNode[], neueId: () => string, gespraeche: readonly string[]): OrbitNode[] {
    const kinder = knoten.filter((n) => n.parentId === MEINE_THEMEN);
    const labels = themenLabels(
        a,
        kinder.map((n) => n.label),
    );
    return labels.map((label, i) => ({
        id: neueId(),
        parentId: MEINE_THEMEN,
        label,
        type: "branch",
        icon: inselIcon(label),
        color: "blue",
        position: kinder.length + i,
        world: null,
        conversationId: gespraeche[i] ?? null,
        coverPath: null,
        favorite: false,
        tag: null,
    }));
}

export function willkommenText(name: string, inseln: readonly { icon: string; label: string }[], sprache: string, begleiter: string): string {
    const teile = [`Gut, ${name}. Deine Welt steht. 🌱`];
    if (inseln.length > 0) {
        teile.push("", "Unter 🎯 Meine Themen habe ich dir schon Bereiche angelegt:");
        for (const i of inseln) teile.push(`  • ${i.icon} ${i.label}`);
    }
    teile.push("", translate(sprache, "msg.startIsland"), translate(sprache, "msg.hoverMe", { name: begleiter }));
    return teile.join("\n");
}

/** What finishing touches outside the page's state; tests hand in their own. */
export interface AbschlussUmgebung {
    persona: (a: Antworten) => Promise<void>;
    setSetting: (key: string, value: string) => Promise<void>;
    knoten: () => Promise<OrbitNode[]>;
    gespraechNeu: (titel: string) => Promise<string>;
    knotenNeu: (n: OrbitNode) => Promise<void>;
    heimGespraech: () => Promise<string>;
    nachrichtSpeichern: (gespraech: string, m: ChatMessage) => Promise<void>;
    neueId: () => string;
    jetzt: () => string;
    /** The view and everything after the data: geometry, navigation reload, greeting. */
    zurueck: (inseln: OrbitNode[]) => Promise<void>;
}

async function personaAusAntworten(a: Antworten): Promise<void> {
    const map = await charPropsLesen();
    const alt = map[a.companion];
    await applyPersona(a.companion, {
        map,
        props: { ...(alt ?? {}), tone: a.tone, sliders: a.sliders, imageStyle: a.imageStyle },
        user: { name: a.name, age: a.age, situation: a.situation, interests: a.interests, support: a.support, workstyle: a.workstyle },
    });
}

/** Pictures for the new islands are painted by the gallery once it is there; until then none are made. */
export const inselBilderHaken: { malen: (inseln: OrbitNode[]) => Promise<void> } = { malen: async () => {} };

const seite = (store: typeof useAppStore): AbschlussUmgebung => ({
    persona: personaAusAntworten,
    setSetting,
    knoten: loadOrbitNodes,
    gespraechNeu: createConversation,
    knotenNeu: insertOrbitNode,
    heimGespraech: ensureConversation,
    nachrichtSpeichern: saveMessage,
    neueId: () => crypto.randomUUID(),
    jetzt: () => new Date().toISOString(),
    zurueck: async (inseln) => {
        await toDancerGeometry();
        const s = store.getState();
        s.setView("dancer");
        s.setMode("hover");
        s.setActivity("greeting");
        setTimeout(() => store.getState().setActivity("ready"), BEREIT_NACH_MS);
        await taeglicherProst(store).catch(() => false);
        void inselBilderHaken.malen(inseln).catch((e: unknown) => console.error("Inselbilder:", e));
    },
});

export async function onFinish(a: Antworten, store: typeof useAppStore = useAppStore, u: AbschlussUmgebung = seite(store)): Promise<void> {
    let inseln: OrbitNode[] = [];
    try {
        lokalEntfernen(LOKAL.orbitOffsets);
        lokalEntfernen(LOKAL.boardOffset);
        await u.persona(a);
        onboardingMerken(true);
        await u.setSetting(EINSTELLUNG.onboardingDone, "1");

        const vorhanden = await u.knoten();
        const labels = themenLabels(a, vorhanden.filter((n) => n.parentId === MEINE_THEMEN).map((n) => n.label));
        const gespraeche: string[] = [];
        for (const label of labels) gespraeche.push(await u.gespraechNeu(label));
        inseln = themenKnoten(a, vorhanden, u.neueId, gespraeche);
        for (const k of inseln) await u.knotenNeu(k);

        store.getState().setOrbitNodes(await u.knoten());
        const heim = await u.heimGespraech();
        const begleiter = displayName(a.companion);
        store.getState().setActiveConversation({ id: heim, label: begleiter });

        const text = willkommenText(a.name, inseln.map((k) => ({ icon: String(k.icon), label: k.label })), store.getState().language, begleiter);
        await u.nachrichtSpeichern(heim, { id: u.neueId(), role: "assistant", content: text, createdAt: u.jetzt(), speaker: a.companion });
    } catch (error) {
        console.error("Onboarding-Abschluss fehlgeschlagen:", error);
    }
    try {
        await u.zurueck(inseln);
    } catch (error) {
        console.error("Onboarding-Abschluss fehlgeschlagen:", error);
        store.getState().setView("dancer");
    }
}

/** The page's finishing: the home conversation is shown again with the new message. */
export async function abschliessen(a: Antworten, store: typeof useAppStore = useAppStore): Promise<void> {
    await onFinish(a, store);
    await neuLaden(store).catch(() => {});
    await goHome(store).catch((e: unknown) => console.error("Onboarding-Abschluss fehlgeschlagen:", e));
}
