// Which navigation nodes are islands of the archipelago, the fixed ones among them, the virtual onboarding
// island, and the islands' weights from the chat volume of their areas.
import type { OrbitNode } from "../../store/types";

export const FESTE_INSELN: ReadonlySet<string> = new Set([
    "n-add-root",
    "n-kontext",
    "n-favoriten",
    "n-chronik",
    "n-einstellungen",
    "n-ctx-screenshot",
    "n-ctx-pdf",
    "n-onboarding",
]);

export const isFixedIsland = (node: Pick<OrbitNode, "id">): boolean => FESTE_INSELN.has(node.id);

/** Settings groups never; the fixed islands always; otherwise areas, except the context tools. */
export function isIsland(node: Pick<OrbitNode, "id" | "type">): boolean {
    if (node.id.startsWith("n-set")) return false;
    if (isFixedIsland(node)) return true;
    return node.type === "branch" && !node.id.startsWith("n-ctx");
}

/** The onboarding island: never stored, always laid out below the others. */
export const ONBOARDING_INSEL: OrbitNode = {
    id: "n-onboarding",
    parentId: null,
    label: "Onboarding",
    type: "action-onboarding",
    icon: "🧭",
    color: "blue",
    position: 0,
    world: null,
    conversationId: null,
    coverPath: null,
    favorite: false,
    tag: null,
};

export interface ChatUmfang {
    conversationId: string;
    messages: number;
    characters: number;
}

export const TIEFSTE_GEWICHTSEBENE = 4;
const MAX_SCHRITTE = 24;

/**
 * Weights by chat volume: each conversation adds its characters plus 120 per message to the island of the
 * area that owns it, or to that area's ancestor on level 4 when it lies deeper. A conversation below a node
 * that is no island adds nothing.
 */
export function chatGewichte(nodes: readonly OrbitNode[], umfang: readonly ChatUmfang[]): Map<string, number> {
    const nachId = new Map(nodes.map((n) => [n.id, n]));
    const besitzer = new Map<string, OrbitNode>();
    for (const n of nodes) if (typeof n.conversationId === "string" && n.conversationId) besitzer.set(n.conversationId, n);
    const gewichte = new Map<string, number>();
    for (const u of umfang) {
        const knoten = besitzer.get(u.conversationId);
        if (!knoten) continue;
        const kette: OrbitNode[] = [];
        let aktuell: OrbitNode | undefined = knoten;
        let schritte = 0;
        while (aktuell && schritte <= MAX_SCHRITTE) {
            kette.push(aktuell);
            if (aktuell.parentId === null) break;
            aktuell = nachId.get(aktuell.parentId);
            schritte++;
        }
        if (!aktuell || aktuell.parentId !== null || !kette.every(isIsland)) continue;
        const ebene = kette.length - 1;
        const ziel = ebene <= TIEFSTE_GEWICHTSEBENE ? knoten : kette[ebene - TIEFSTE_GEWICHTSEBENE]!;
        gewichte.set(ziel.id, (gewichte.get(ziel.id) ?? 0) + u.characters + 120 * u.messages);
    }
    return gewichte;
}
