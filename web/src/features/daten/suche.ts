// Searching the user's data: the search over everything (areas, chat messages, notes, pictures and a figure's
// latest words) and the narrower look-up by keywords that gives the chat its memory of other areas.
// NB: the words reach SQL only as bound LIKE patterns; a "%" or "_" the user types acts as a wildcard.
import type { Json } from "../../bridge/commands";
import { protokoll } from "../../shared/protokoll/protokoll";
import { displayName, FIGUR_IDS } from "../chat/persona";
import { getDb } from "./db";

export interface SuchBereich {
    id: string;
    label: string;
}

export interface SuchNachricht {
    id: string;
    content: string;
    conversationId: string;
    createdAt: string;
}

export interface SuchNotiz {
    id: string;
    nodeId: string;
    text: string;
}

export interface SuchBild {
    id: string;
    nodeId: string;
    prompt: string;
}

export interface SuchErgebnis {
    areas: SuchBereich[];
    messages: SuchNachricht[];
    notes: SuchNotiz[];
    images: SuchBild[];
    figurChats: SuchNachricht[];
}

export const leeresErgebnis = (): SuchErgebnis => ({ areas: [], messages: [], notes: [], images: [], figurChats: [] });

type Zeile = Record<string, Json>;
const text = (v: Json | undefined): string => (typeof v === "string" ? v : v === null || v === undefined ? "" : String(v));

const alsBereich = (z: Zeile): SuchBereich => ({ id: text(z.id), label: text(z.label) });
const alsNachricht = (z: Zeile): SuchNachricht => ({
    id: text(z.id),
    content: text(z.content),
    conversationId: text(z.conversation_id),
    createdAt: text(z.created_at),
});
const alsNotiz = (z: Zeile): SuchNotiz => ({ id: text(z.id), nodeId: text(z.node_id), text: text(z.text) });
const alsBild = (z: Zeile): SuchBild => ({ id: text(z.id), nodeId: text(z.node_id), prompt: text(z.prompt) });

/** Notes with the smallest board they lie on ("" when unplaced); a note on several boards comes once. */
const notizenSql = (bedingung: string, limit: number) =>
    "SELECT o.id, COALESCE(MIN(p.view_id), '') AS node_id, o.text FROM objects o " +
    "LEFT JOIN placements p ON p.object_id = o.id AND p.view_kind = 'board' " +
    `WHERE o.kind = 'note' AND (${bedingung}) GROUP BY o.id LIMIT ${limit}`;

export const SUCHE_SQL = {
    bereiche: "SELECT id, label FROM orbit_nodes WHERE type = 'branch' AND label LIKE $1 ORDER BY label LIMIT 20",
    nachrichten: "SELECT id, content, conversation_id, created_at FROM messages WHERE content LIKE $1 ORDER BY created_at DESC LIMIT 25",
    notizen: notizenSql("o.text LIKE $1", 25),
    bilder:
        "SELECT id, node_id, COALESCE(prompt, description) AS prompt FROM area_images WHERE prompt LIKE $1 OR description LIKE $1 ORDER BY created_at DESC LIMIT 20",
    // The newest message of the figure in each conversation; messages without speaker are the persona's.
    figurChats:
        "SELECT m.id, m.content, m.conversation_id, m.created_at FROM messages m " +
        "JOIN (SELECT conversation_id, MAX(created_at) AS t FROM messages WHERE role = 'assistant' " +
        "AND (speaker = $1 OR ($1 = 'quonda' AND speaker IS NULL)) GROUP BY conversation_id) x " +
        "ON x.conversation_id = m.conversation_id AND x.t = m.created_at " +
        "WHERE m.role = 'assistant' AND (m.speaker = $1 OR ($1 = 'quonda' AND m.speaker IS NULL)) " +
        "GROUP BY m.conversation_id ORDER BY m.created_at DESC LIMIT 40",
};

/** The character the query names by its id or its display name (any case), or null. */
export function figurFuerSuche(query: string): string | null {
    const q = query.trim().toLowerCase();
    if (!q) return null;
    return FIGUR_IDS.find((id) => id === q || displayName(id).toLowerCase() === q) ?? null;
}

export async function searchEverything(query: string): Promise<SuchErgebnis> {
    const q = query.trim();
    if ([...q].length < 2) return leeresErgebnis();
    const db = await getDb();
    const muster = [`%${q}%`];
    const figur = figurFuerSuche(q);
    const [areas, messages, notes, images, figurChats] = await Promise.all([
        db.select(SUCHE_SQL.bereiche, muster),
        db.select(SUCHE_SQL.nachrichten, muster),
        db.select(SUCHE_SQL.notizen, muster),
        db.select(SUCHE_SQL.bilder, muster),
        figur ? db.select(SUCHE_SQL.figurChats, [figur]) : Promise.resolve([]),
    ]);
    return {
        areas: areas.map(alsBereich),
        messages: messages.map(alsNachricht),
        notes: notes.map(alsNotiz),
        images: images.map(alsBild).filter((b) => b.prompt !== ""),
        figurChats: figurChats.map(alsNachricht),
    };
}

export interface GedaechtnisFunde {
    areas: SuchBereich[];
    messages: Omit<SuchNachricht, "createdAt">[];
    notes: SuchNotiz[];
    images: SuchBild[];
}

/** "col LIKE $1 OR col LIKE $2 …" for n patterns. */
const oder = (spalte: string, n: number) => Array.from({ length: n }, (_, i) => `${spalte} LIKE $${i + 1}`).join(" OR ");

export function gedaechtnisSql(n: number): { bereiche: string; nachrichten: string; notizen: string; bilder: string } {
    return {
        bereiche: `SELECT id, label FROM orbit_nodes WHERE type = 'branch' AND (${oder("label", n)}) LIMIT 6`,
        nachrichten: `SELECT id, content, conversation_id FROM messages WHERE conversation_id != $${n + 1} AND (${oder("content", n)}) ORDER BY created_at DESC LIMIT 12`,
        notizen: notizenSql(oder("o.text", n), 10),
        bilder: `SELECT id, node_id, prompt FROM area_images WHERE prompt IS NOT NULL AND (${oder("prompt", n)}) ORDER BY created_at DESC LIMIT 6`,
    };
}

/** What other areas hold about the words (the first five of at least three characters), leaving out the current
 * conversation's messages. */
export async function retrieveMemory(words: string[], currentConversationId: string): Promise<GedaechtnisFunde> {
    const woerter = words.filter((w) => [...w].length >= 3).slice(0, 5);
    if (woerter.length === 0) return { areas: [], messages: [], notes: [], images: [] };
    const db = await getDb();
    const muster = woerter.map((w) => `%${w}%`);
    const sql = gedaechtnisSql(woerter.length);
    const [areas, messages, notes, images] = await Promise.all([
        db.select(sql.bereiche, muster),
        db.select(sql.nachrichten, [...muster, currentConversationId]),
        db.select(sql.notizen, muster),
        db.select(sql.bilder, muster),
    ]);
    const funde: GedaechtnisFunde = {
        areas: areas.map(alsBereich),
        messages: messages.map((z) => {
            const { createdAt: _, ...rest } = alsNachricht(z);
            return rest;
        }),
        notes: notes.map(alsNotiz),
        images: images.map(alsBild),
    };
    protokoll(
        "gedaechtnis",
        `Gedächtnis: ${funde.areas.length} Bereiche, ${funde.messages.length} Nachrichten, ${funde.notes.length} Notizen, ${funde.images.length} Bilder für ${woerter.map((w) => `„${w}“`).join(", ")}`,
    );
    return funde;
}
