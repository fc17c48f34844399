// The search's result list: one hit per found row, in the order the list shows them, with where each one
// lives and the excerpt around the query.
import type { OrbitNode } from "../../store/types";
import type { SuchErgebnis } from "../daten/suche";

export type TrefferArt = "area" | "chat" | "note" | "image";

export interface Hit {
    /** Kind letter, a dash and the row's id. */
    key: string;
    kind: TrefferArt;
    nodeId: string | null;
    conversationId?: string;
    where: string;
    snippet: string;
    /** The query the hit was found for. */
    wort: string;
}

export const ARTEN: readonly { kind: TrefferArt; icon: string; farbe: string; titel: string }[] = [
    { kind: "area", icon: "📍", farbe: "#ffd36b", titel: "search.areas" },
    { kind: "chat", icon: "💬", farbe: "#7fb2ff", titel: "search.chats" },
    { kind: "note", icon: "📌", farbe: "#8affc1", titel: "search.notes" },
    { kind: "image", icon: "🖼️", farbe: "#ff9ad5", titel: "search.images" },
];

const PFAD_EBENEN = 8;
const TIEFE_HOECHSTENS = 12;
const VORHER = 30;
const NACHHER = 60;
const OHNE_TREFFER = 90;
const FIGUR_CHAT = 110;

/** Runs of white space become one blank; the ends are trimmed. */
export const zusammenziehen = (text: string): string => text.replace(/\s+/gu, " ").trim();

/** The text around the first occurrence of the query: 30 characters before and 60 after it, "…" where cut;
 * the first 90 characters when it does not occur. */
export function excerpt(text: string, query: string): string {
    const t = zusammenziehen(text);
    const q = query.trim().toLowerCase();
    const i = q ? t.toLowerCase().indexOf(q) : -1;
    if (i < 0) return t.slice(0, OHNE_TREFFER);
    const von = Math.max(0, i - VORHER);
    const bis = Math.min(t.length, i + q.length + NACHHER);
    return `${von > 0 ? "…" : ""}${t.slice(von, bis)}${bis < t.length ? "…" : ""}`;
}

/** The snippet cut at the first occurrence of the query (any case), for marking it; null when it is absent. */
export function markierung(snippet: string, query: string): [string, string, string] | null {
    const q = query.trim().toLowerCase();
    const i = q ? snippet.toLowerCase().indexOf(q) : -1;
    if (i < 0) return null;
    return [snippet.slice(0, i), snippet.slice(i, i + q.length), snippet.slice(i + q.length)];
}

/** The node and its ancestors, nearest first, at most `ebenen` of them. */
function vorfahren(nodes: Map<string, OrbitNode>, id: string | null, ebenen: number): OrbitNode[] {
    const kette: OrbitNode[] = [];
    for (let n = id === null ? undefined : nodes.get(id); n && kette.length < ebenen && !kette.includes(n); n = n.parentId === null ? undefined : nodes.get(n.parentId))
        kette.push(n);
    return kette;
}

/** Labels from the root down to the node joined by " › ", or the fallback when the node is unknown. */
export function wo(nodes: Map<string, OrbitNode>, id: string | null, sonst: string): string {
    const kette = vorfahren(nodes, id, PFAD_EBENEN);
    return kette.length ? kette.map((n) => n.label).reverse().join(" › ") : sonst;
}

const tiefe = (nodes: Map<string, OrbitNode>, id: string) => Math.max(0, vorfahren(nodes, id, TIEFE_HOECHSTENS + 1).length - 1);

function passung(label: string, q: string): number {
    const l = label.toLowerCase();
    return l === q ? 0 : l.startsWith(q) ? 1 : 2;
}

export interface Beschriftung {
    /** Where a chat lives when no area owns its conversation ("Gespräch"). */
    gespraech: string;
}

/** The hits of a search result: areas (best match, shallowest, by label), the figure's chats, messages, notes
 * and pictures. */
export function buildHits(query: string, nodes: OrbitNode[], source: SuchErgebnis, b: Beschriftung = { gespraech: "Gespräch" }): Hit[] {
    const wort = query.trim();
    const q = wort.toLowerCase();
    const karte = new Map(nodes.map((n) => [n.id, n]));
    const eigner = new Map<string, string>();
    for (const n of nodes) if (typeof n.conversationId === "string" && !eigner.has(n.conversationId)) eigner.set(n.conversationId, n.id);

    const bereiche = source.areas
        .map((a) => ({ a, m: passung(a.label, q), t: tiefe(karte, a.id) }))
        .sort((x, y) => x.m - y.m || x.t - y.t || x.a.label.localeCompare(y.a.label));
    const hits: Hit[] = bereiche.map(({ a }) => ({
        key: `a-${a.id}`,
        kind: "area",
        nodeId: a.id,
        where: wo(karte, a.id, "Bereich"),
        snippet: a.label,
        wort,
    }));

    const chat = (m: SuchErgebnis["messages"][number], snippet: string): Hit => {
        const nodeId = eigner.get(m.conversationId) ?? null;
        return { key: `m-${m.id}`, kind: "chat", nodeId, conversationId: m.conversationId, where: wo(karte, nodeId, b.gespraech), snippet, wort };
    };
    const gezeigt = new Set<string>();
    for (const m of source.figurChats) {
        gezeigt.add(m.id);
        hits.push(chat(m, zusammenziehen(m.content).slice(0, FIGUR_CHAT)));
    }
    for (const m of source.messages) if (!gezeigt.has(m.id)) hits.push(chat(m, excerpt(m.content, wort)));

    for (const n of source.notes) {
        const nodeId = n.nodeId || null;
        hits.push({ key: `n-${n.id}`, kind: "note", nodeId, where: wo(karte, nodeId, "Whiteboard"), snippet: excerpt(n.text, wort), wort });
    }
    for (const i of source.images) {
        const nodeId = i.nodeId || null;
        hits.push({ key: `i-${i.id}`, kind: "image", nodeId, where: wo(karte, nodeId, "Galerie"), snippet: excerpt(i.prompt, wort), wort });
    }
    return hits;
}

/** The hits by kind in the list's order, empty groups left out. */
export function gruppen(hits: Hit[]): { kind: TrefferArt; hits: Hit[] }[] {
    return ARTEN.map(({ kind }) => ({ kind, hits: hits.filter((h) => h.kind === kind) })).filter((g) => g.hits.length > 0);
}

/** The distinct nodes of the hits, for the navigation to light up. */
export const hervorheben = (hits: Hit[]): string[] => [...new Set(hits.flatMap((h) => (h.nodeId ? [h.nodeId] : [])))];
