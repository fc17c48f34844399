// Opening a hit: the search closes and the navigation goes to the hit's area; a chat hit also opens the
// conversation's find bar with the query.
import { useAppStore } from "../../store/appStore";
import { pathTo } from "../orbit/baum";
import { navigateTo } from "../orbit/navigation";
import type { Hit } from "./treffer";

type Store = typeof useAppStore;

/** Wakes the figure (a sleeping one too, and an idle overlay opens) and goes to the node's area; unknown nodes
 * are ignored. */
export function zumBereich(nodeId: string, store: Store = useAppStore): Promise<void> {
    const s = store.getState();
    const node = s.orbitNodes.find((n) => n.id === nodeId);
    if (!node) return Promise.resolve();
    if (s.actionPose === "schlafen") s.setActionPose(null);
    if (s.mode === "idle") s.setMode("open");
    return navigateTo(pathTo(s.orbitNodes, node), store);
}

export function openHit(hit: Hit, store: Store = useAppStore): Promise<void> {
    const s = store.getState();
    s.setSearchOpen(false);
    s.setSearchHighlight([]);
    if (!hit.nodeId) return Promise.resolve();
    if (hit.kind === "chat") s.setChatFinder(true, hit.wort);
    return zumBereich(hit.nodeId, store);
}
