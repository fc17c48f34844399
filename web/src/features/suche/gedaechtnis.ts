// The chat's memory of other areas: which areas hold something about the question's keywords (shown as
// sources under the answer), and, when the user asks back explicitly and the model is not a small one, a
// short background block for the request.
import { keywords } from "../../shared/stichworte";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage, OrbitNode } from "../../store/types";
import { retrieveMemory, type GedaechtnisFunde } from "../daten/suche";
import { isSmallModel } from "../modelle/groesse";
import { zusammenziehen } from "./treffer";

export type Quelle = NonNullable<ChatMessage["sources"]>[number];

export interface Gedaechtnis {
    contextText: string;
    sources: Quelle[];
}

type Art = "Bereich" | "Notiz" | "Chat" | "Bild";

export interface Kandidat {
    art: Art;
    nodeId: string | null;
    snippet: string;
    score: number;
}

export const ZURUECKFRAGEN = [
    "erinnerst",
    "weißt du noch",
    "weisst du noch",
    "wie besprochen",
    "wie erwähnt",
    "letztes mal",
    "hatten wir",
    "früher",
    "in meiner insel",
    "in meinen notizen",
    "laut meinen notizen",
];

export const HINTERGRUND_KOPF =
    "[Hintergrund aus anderen Inseln, weil der Mensch ausdrücklich zurückfragt — nutze es nur, wenn es zur Frage passt, nenne die Insel, erfinde nichts dazu:]";

const QUELLEN = 3;
const ZEILEN = 3;
const WIEDERHOLUNG = 60;
const ZEILE = 140;

export const fragtZurueck = (text: string): boolean => {
    const t = text.toLowerCase();
    return ZURUECKFRAGEN.some((p) => t.includes(p));
};

/** The found rows as scored candidates, best first (equal scores keep areas, notes, chats, pictures). */
export function kandidaten(words: string[], funde: GedaechtnisFunde, nodes: OrbitNode[]): Kandidat[] {
    const eigner = new Map<string, string>();
    for (const n of nodes) if (typeof n.conversationId === "string" && !eigner.has(n.conversationId)) eigner.set(n.conversationId, n.id);
    const roh: Omit<Kandidat, "score">[] = [
        ...funde.areas.map((a) => ({ art: "Bereich" as const, nodeId: a.id, snippet: a.label })),
        ...funde.notes.map((n) => ({ art: "Notiz" as const, nodeId: n.nodeId || null, snippet: n.text })),
        ...funde.messages.map((m) => ({ art: "Chat" as const, nodeId: eigner.get(m.conversationId) ?? null, snippet: m.content })),
        ...funde.images.map((i) => ({ art: "Bild" as const, nodeId: i.nodeId || null, snippet: i.prompt })),
    ];
    return roh
        .map((k) => {
            const snippet = zusammenziehen(k.snippet);
            const klein = snippet.toLowerCase();
            return { ...k, snippet, score: words.filter((w) => klein.includes(w)).length };
        })
        .filter((k) => k.nodeId && k.snippet && (words.length >= 2 ? k.score >= 2 : k.art === "Bereich" && k.score >= 1))
        .sort((a, b) => b.score - a.score);
}

/** Sources and, when asked back with a model that is not small, the background block of the counted candidates. */
export function gedaechtnisAus(text: string, words: string[], funde: GedaechtnisFunde, nodes: OrbitNode[], modell: string | null): Gedaechtnis {
    const gezaehlt = kandidaten(words, funde, nodes);
    const label = (id: string | null) => nodes.find((n) => n.id === id)?.label ?? "Bereich";
    const sources: Quelle[] = [];
    for (const k of gezaehlt) {
        if (sources.length === QUELLEN) break;
        if (k.nodeId && !sources.some((q) => q.nodeId === k.nodeId)) sources.push({ nodeId: k.nodeId, label: label(k.nodeId) });
    }
    if (sources.length === 0) return { contextText: "", sources: [] };
    if (!fragtZurueck(text) || isSmallModel(modell)) return { contextText: "", sources };

    const zeilen: string[] = [];
    const gesehen = new Set<string>();
    for (const k of gezaehlt) {
        if (zeilen.length === ZEILEN) break;
        if (k.art === "Chat") continue;
        const anfang = k.snippet.slice(0, WIEDERHOLUNG).toLowerCase();
        if (gesehen.has(anfang)) continue;
        gesehen.add(anfang);
        zeilen.push(`- (Insel „${label(k.nodeId)}", ${k.art}) ${k.snippet.slice(0, ZEILE)}`);
    }
    if (zeilen.length === 0) return { contextText: "", sources };
    return { contextText: [HINTERGRUND_KOPF, ...zeilen].join("\n"), sources };
}

export async function memoryContext(text: string, conversationId: string, store: typeof useAppStore = useAppStore): Promise<Gedaechtnis> {
    const words = keywords(text);
    if (words.length === 0) return { contextText: "", sources: [] };
    const funde = await retrieveMemory(words, conversationId);
    const s = store.getState();
    return gedaechtnisAus(text, words, funde, s.orbitNodes, s.modelName);
}

/** The chat's memory step: the active conversation's memory in the hook's shape. */
export async function gedaechtnisHaken(text: string): Promise<{ kontext: string; quellen: Quelle[] }> {
    const id = useAppStore.getState().activeConversation?.id;
    if (!id) return { kontext: "", quellen: [] };
    const g = await memoryContext(text, id);
    return { kontext: g.contextText, quellen: g.sources };
}
