// The navigation tree as data: the children of a node in drawing order, paths, descendants, the guards of a
// move, the position arrows, and the Markdown export of an area.
import type { OrbitNode } from "../../store/types";

export const KEIN_UNTERBEREICH = new Set(["n-kontext", "n-einstellungen", "n-ctx-screenshot", "n-ctx-pdf"]);

/** The tree's built-in nodes. The schema makes them and nothing recreates them, so they are never deleted nor
 * moved to another parent; colour and place among their siblings stay the user's. */
export const FESTE_KNOTEN: ReadonlySet<string> = new Set([
    "n-inseln",
    "n-kontext",
    "n-einstellungen",
    "n-add-root",
    "n-favoriten",
    "n-chronik",
    "n-spielwiese",
    "n-startinsel",
    "n-meine-themen",
    "n-add-insel",
    "n-ideenfeuer",
    "n-ideenpalast",
    "n-universum",
    "n-add-start",
    "n-ctx-screenshot",
    "n-ctx-pdf",
    "n-set-sprechen",
    "n-set-studio",
    "n-set-g3",
    "n-set-g4",
    "n-set-g5",
    "n-set-g6",
]);

export const istFest = (id: string): boolean => FESTE_KNOTEN.has(id);

export const FARBEN: Record<string, string> = {
    blue: "#4ea3ff",
    gold: "#ffcf5a",
    red: "#ff6a5a",
    gray: "#9aa6b8",
    white: "#e8eefc",
};
export const farbe = (c: unknown): string => (typeof c === "string" && FARBEN[c]) || FARBEN.blue!;

export const BEREICHSARTEN: readonly { id: string; label: string; icon: string }[] = [
    { id: "projekt", label: "Projekt", icon: "🚀" },
    { id: "ideen", label: "Ideensammlung", icon: "💡" },
    { id: "tagebuch", label: "Tagebuch", icon: "📓" },
    { id: "kalender", label: "Kalender", icon: "📅" },
    { id: "ordner", label: "Ordner", icon: "📁" },
    { id: "eigener", label: "Eigener Bereich", icon: "✨" },
];
export const ICONS = ["🏝️", "🏰", "🌌", "🚀", "🔥", "🛠️", "🎬", "💡", "📓", "📅", "📁", "🎨", "🎵", "📷", "🧠", "✨"];

const virtuell = (id: string, label: string, type: string, icon: string, parentId: string | null, position = -1, color = "blue"): OrbitNode => ({
    id,
    parentId,
    label,
    type,
    icon,
    color,
    position,
    world: null,
    conversationId: null,
    coverPath: null,
    favorite: false,
    tag: null,
});

export const startKnoten = (): OrbitNode => virtuell("n-start", "Start", "action-home", "🌍", null);

const VORNE = ["n-chronik", "n-einstellungen", "n-start", "n-spielwiese", "n-inseln"];
const HINTEN = ["n-add-root", "n-kontext", "n-favoriten"];
const pos = (n: OrbitNode) => (typeof n.position === "number" ? n.position : 0);

function wurzelSchluessel(n: OrbitNode): number {
    const v = VORNE.indexOf(n.id);
    if (v >= 0) return v;
    const h = HINTEN.indexOf(n.id);
    if (h >= 0) return 1000 + h;
    return 500 + pos(n);
}

/** The children of `parentId` in drawing order; `screenshotLabel` names the virtual screen-look node. */
export function ringChildren(
    nodes: OrbitNode[],
    parentId: string | null,
    rotation = 0,
    withAdd = true,
    screenshotLabel = "Bildschirmfoto",
): OrbitNode[] {
    let kinder: OrbitNode[];
    if (parentId === null) {
        const wurzel = [...nodes.filter((n) => n.parentId === null), startKnoten()];
        kinder = wurzel
            .map((n, i) => ({ n, i, k: wurzelSchluessel(n) }))
            .sort((a, b) => a.k - b.k || a.i - b.i)
            .map((x) => x.n);
    } else {
        const alle = nodes.filter((n) => n.parentId === parentId);
        const andere = alle.filter((n) => n.type !== "branch");
        let bereiche = alle.filter((n) => n.type === "branch").reverse();
        if (rotation > 0 && bereiche.length >= 2) {
            const r = rotation % bereiche.length;
            bereiche = [...bereiche.slice(r), ...bereiche.slice(0, r)];
        }
        if (parentId === "n-ctx-screenshot") andere.unshift(virtuell("do-screenshot", screenshotLabel, "action-screenshot", "📸", parentId));
        if (parentId === "n-ctx-pdf") andere.unshift(virtuell("do-pdf", "PDF öffnen", "action-pdf", "📄", parentId));
        kinder = [...andere, ...bereiche];
    }
    if (withAdd && !(parentId !== null && KEIN_UNTERBEREICH.has(parentId)) && !kinder.some((n) => n.type === "add")) {
        kinder.push(virtuell(`add-${parentId}`, "+ Bereich", "add", "＋", parentId, 99, "white"));
    }
    return kinder;
}

/** Ids from the root down to the node, through the loaded nodes. */
export function pathTo(nodes: OrbitNode[], node: OrbitNode): string[] {
    const pfad: string[] = [];
    const gesehen = new Set<string>();
    for (let n: OrbitNode | undefined = node; n && !gesehen.has(n.id); n = nodes.find((k) => k.id === n!.parentId)) {
        gesehen.add(n.id);
        pfad.unshift(n.id);
        if (n.parentId === null) break;
    }
    return pfad;
}

/** The node and every node below it. */
export function mitNachkommen(nodes: OrbitNode[], id: string): string[] {
    const gesammelt = new Set([id]);
    for (let neu = true; neu; ) {
        neu = false;
        for (const n of nodes) {
            if (n.parentId !== null && gesammelt.has(n.parentId) && !gesammelt.has(n.id)) {
                gesammelt.add(n.id);
                neu = true;
            }
        }
    }
    return [...gesammelt];
}

/** Whether an area may move under `zielId`: not a built-in one, not onto itself, its parent, the settings or its
 * own subtree. */
export function darfUmziehen(nodes: OrbitNode[], node: OrbitNode, zielId: string): boolean {
    if (node.type !== "branch" || istFest(node.id)) return false;
    if (zielId === node.id || zielId === node.parentId || zielId === "n-einstellungen") return false;
    const gesehen = new Set<string>();
    for (let n = nodes.find((k) => k.id === zielId); n && !gesehen.has(n.id); n = nodes.find((k) => k.id === n!.parentId)) {
        if (n.id === node.id) return false;
        gesehen.add(n.id);
    }
    return true;
}

/** The sibling ids after moving `id` one place forward (-1) or back (+1); null at either end. */
export function getauscht(nodes: OrbitNode[], id: string, richtung: -1 | 1): string[] | null {
    const node = nodes.find((n) => n.id === id);
    if (!node) return null;
    const geschwister = nodes.filter((n) => n.parentId === node.parentId).sort((a, b) => pos(a) - pos(b));
    const i = geschwister.findIndex((n) => n.id === id);
    const j = i + richtung;
    if (j < 0 || j >= geschwister.length) return null;
    const ids = geschwister.map((n) => n.id);
    [ids[i], ids[j]] = [ids[j]!, ids[i]!];
    return ids;
}

/** The position a new child of `parentId` gets: the number of nodes that already have that parent. */
export const neuePosition = (nodes: OrbitNode[], parentId: string | null): number => nodes.filter((n) => n.parentId === parentId).length;

/** The proposed file name of an export: only letters, digits, "-", blank and "_", at most 60 characters. */
export function exportDateiname(label: string): string {
    const name = label.replace(/[^\p{L}\p{N}\- _]/gu, "").trim().slice(0, 60);
    return `${name || "insel"}.md`;
}

export interface ExportInhalt {
    label: string;
    datum: string;
    nachrichten: { wer: string; text: string }[];
    notizen: string[];
    bilder: { prompt: string | null; path: string }[];
}

export function exportZeilen(e: ExportInhalt): string {
    const z: string[] = [`# ${e.label}`, "", `_Exportiert aus Quonda.ai am ${e.datum}_`, ""];
    if (e.nachrichten.length) {
        z.push("## Gespräch", "");
        for (const m of e.nachrichten) z.push(`**${m.wer}:** ${m.text.replace(/\s+/g, " ")}`, "");
    }
    if (e.notizen.length) {
        z.push("## Notizen", "");
        for (const n of e.notizen) z.push(`- ${n || "(leer)"}`, "");
    }
    if (e.bilder.length) {
        z.push("## Bilder", "");
        for (const b of e.bilder) z.push(`- ${b.prompt || "Bild"} — \`${b.path}\``, "");
    }
    return z.join("\n");
}
