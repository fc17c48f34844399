// The active profile's database: SQL text with "$n" parameters through the native SQL commands, opened once
// per page, the settings accessors and the frame's data functions. The content model (inhalte.ts) and the
// chronicle's reading (chronik.ts) live beside it.
import { invoke } from "../../bridge";
import type { Json, SqlErgebnis } from "../../bridge/commands";
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import type { AreaImage, BildQuelle, ChatMessage, OrbitNode, PoolImage } from "../../store/types";
import { istFest } from "../orbit/baum";

/** Marker in an error text: the vault's key is missing. */
export const TRESOR_SCHLUESSEL_FEHLT = "TRESOR_SCHLUESSEL_FEHLT";

export function schluesselFehlt(error: unknown): boolean {
    return String(error).includes(TRESOR_SCHLUESSEL_FEHLT);
}

/** A value as the native binding takes it: flags go as 1 and 0. */
export type SqlWert = null | number | string | boolean;

function alsJson(values: SqlWert[]): Json[] {
    return values.map((v) => (typeof v === "boolean" ? (v ? 1 : 0) : v));
}

export class Database {
    private constructor(readonly url: string) {}

    /** Opens the database (migrations run natively) and keeps the URL the native side answers with. */
    static async load(url: string): Promise<Database> {
        return new Database(await invoke("sql_laden", { db: url }));
    }

    execute(query: string, values: SqlWert[] = []): Promise<SqlErgebnis> {
        return invoke("sql_execute", { db: this.url, query, values: alsJson(values) });
    }

    select<T = Record<string, Json>>(query: string, values: SqlWert[] = []): Promise<T[]> {
        return invoke("sql_select", { db: this.url, query, values: alsJson(values) }) as Promise<T[]>;
    }
}

let offen: Database | null = null;
let laeuft: Promise<Database> | null = null;

/** The active profile's database; concurrent callers share one opening, a failed one is tried again later. */
export function getDb(): Promise<Database> {
    if (offen) return Promise.resolve(offen);
    if (!laeuft) {
        laeuft = (async () => {
            try {
                const url = await invoke("profil_db_url");
                offen = await Database.load(url);
                return offen;
            } finally {
                laeuft = null;
            }
        })();
    }
    return laeuft;
}

/** Forgets the opened database (tests only; a profile switch reloads the page). */
export function vergissDb(): void {
    offen = null;
    laeuft = null;
}

/** "$from", "$from+1", … for the elements of an IN list, numbered on after the other parameters. */
export function platzhalter(anzahl: number, from = 1): string {
    return Array.from({ length: anzahl }, (_, i) => `$${from + i}`).join(", ");
}

// Settings

export async function getSetting(key: string): Promise<string | null> {
    const db = await getDb();
    const rows = await db.select<{ value: string }>("SELECT value FROM app_settings WHERE key = $1", [key]);
    return rows[0]?.value ?? null;
}

export async function setSetting(key: string, value: string): Promise<void> {
    if (typeof value !== "string") throw `Einstellung ${key}: nur Text kann gespeichert werden`;
    const db = await getDb();
    await db.execute(
        "INSERT INTO app_settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2",
        [key, value],
    );
}

/** The onboarding flag: the database's value wins; only when it is missing does this machine's copy decide. */
export function onboardingErledigt(value: string | null): boolean {
    if (value === "1") return true;
    if (value !== null) return false;
    return lokalLesen(LOKAL.onboardingFertig) === "1";
}

export function onboardingMerken(done: boolean): void {
    lokalSchreiben(LOKAL.onboardingFertig, done ? "1" : "0");
}

// Data functions of the frame: the main conversation, its messages and the navigation tree

type Zeile = Record<string, Json>;
const text = (v: Json | undefined): string | null => (typeof v === "string" ? v : null);

function alsNachricht(z: Zeile): ChatMessage {
    const role = z.role === "user" || z.role === "system" ? z.role : "assistant";
    return {
        id: String(z.id),
        role,
        content: text(z.content) ?? "",
        createdAt: text(z.created_at) ?? "",
        speaker: text(z.speaker),
        audioPath: text(z.audio_path),
        audioTitle: text(z.audio_title),
        videoPath: text(z.video_path),
        videoTitle: text(z.video_title),
        imagePath: text(z.image_path),
    };
}

function alsKnoten(z: Zeile): OrbitNode {
    return {
        id: String(z.id),
        parentId: text(z.parent_id),
        label: text(z.label) ?? "",
        type: text(z.type) ?? "",
        icon: text(z.icon) ?? "●",
        color: text(z.color) ?? "blue",
        position: typeof z.position === "number" ? z.position : 0,
        world: text(z.world),
        conversationId: text(z.conversation_id),
        coverPath: text(z.cover_path),
        favorite: z.favorite === 1,
        tag: text(z.tag),
    };
}

/** The home conversation: the oldest one that no node of the tree owns (the schema seeds conversations for its
 * example areas, which are never home), made first when there is none. */
export async function ensureConversation(): Promise<string> {
    const db = await getDb();
    const rows = await db.select<{ id: string }>(
        "SELECT id FROM conversations WHERE id NOT IN (SELECT conversation_id FROM orbit_nodes WHERE conversation_id IS NOT NULL) ORDER BY created_at LIMIT 1",
    );
    if (rows[0]) return rows[0].id;
    const id = crypto.randomUUID();
    await db.execute("INSERT INTO conversations (id, title) VALUES ($1, $2)", [id, "Erstes Gespräch"]);
    return id;
}

/** The last `limit` messages of a conversation, oldest first. */
export async function loadMessages(conversationId: string, limit = 50): Promise<ChatMessage[]> {
    const db = await getDb();
    const rows = await db.select(
        "SELECT * FROM messages WHERE conversation_id = $1 ORDER BY created_at DESC LIMIT $2",
        [conversationId, limit],
    );
    return rows.map(alsNachricht).reverse();
}

export async function loadOrbitNodes(): Promise<OrbitNode[]> {
    const db = await getDb();
    const rows = await db.select("SELECT * FROM orbit_nodes ORDER BY position");
    return rows.map(alsKnoten);
}

/** Deletes the nodes and their island objects; an empty list asks nothing, a list with a built-in node is refused
 * as a whole. */
export async function deleteOrbitNodes(ids: string[]): Promise<void> {
    if (ids.length === 0) return;
    if (ids.some(istFest)) throw "Feste Punkte der Navigation lassen sich nicht löschen.";
    const db = await getDb();
    const liste = platzhalter(ids.length);
    await db.execute(`DELETE FROM orbit_nodes WHERE id IN (${liste})`, ids);
    await db.execute(`DELETE FROM island_objects WHERE node_id IN (${liste})`, ids);
}

// Conversations and messages of the chat

/** A new conversation titled `title`; answers its id. */
export async function createConversation(title: string): Promise<string> {
    const db = await getDb();
    const id = crypto.randomUUID();
    await db.execute("INSERT INTO conversations (id, title) VALUES ($1, $2)", [id, title]);
    return id;
}

/** Writes one complete message; absent fields go as NULL. Messages are written once and never changed. */
export async function saveMessage(conversationId: string, m: ChatMessage): Promise<void> {
    const db = await getDb();
    await db.execute(
        "INSERT INTO messages (id, conversation_id, role, content, created_at, speaker, audio_path, audio_title, video_path, video_title, image_path) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
        [
            m.id,
            conversationId,
            m.role,
            m.content,
            m.createdAt,
            m.speaker ?? null,
            m.audioPath ?? null,
            m.audioTitle ?? null,
            m.videoPath ?? null,
            m.videoTitle ?? null,
            m.imagePath ?? null,
        ],
    );
}

// The navigation tree's editing operations and the chronicle's events

export async function insertOrbitNode(n: OrbitNode): Promise<void> {
    const db = await getDb();
    const feld = (v: unknown) => (typeof v === "string" ? v : null);
    await db.execute(
        "INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position, world, conversation_id, tag) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
        [n.id, n.parentId, n.label, n.type, feld(n.icon) ?? "●", feld(n.color) ?? "blue", typeof n.position === "number" ? n.position : 0, feld(n.world), feld(n.conversationId), feld(n.tag)],
    );
}

export async function updateOrbitNode(id: string, f: { label: string; icon: string; color: string }): Promise<void> {
    await (await getDb()).execute("UPDATE orbit_nodes SET label = $1, icon = $2, color = $3 WHERE id = $4", [f.label, f.icon, f.color, id]);
}

export async function updateNodeParent(id: string, parentId: string | null, position: number): Promise<void> {
    if (istFest(id)) throw "Feste Punkte der Navigation lassen sich nicht umziehen.";
    await (await getDb()).execute("UPDATE orbit_nodes SET parent_id = $1, position = $2 WHERE id = $3", [parentId, position, id]);
}

/** Positions 0, 1, 2 … in the order of `ids`, one statement after the other. */
export async function writeSiblingOrder(ids: string[]): Promise<void> {
    const db = await getDb();
    for (const [i, id] of ids.entries()) await db.execute("UPDATE orbit_nodes SET position = $1 WHERE id = $2", [i, id]);
}

export async function setNodeFavorite(id: string, on: boolean): Promise<void> {
    await (await getDb()).execute("UPDATE orbit_nodes SET favorite = $1 WHERE id = $2", [on ? 1 : 0, id]);
}

export async function setNodeTag(id: string, tag: string | null): Promise<void> {
    await (await getDb()).execute("UPDATE orbit_nodes SET tag = $1 WHERE id = $2", [tag, id]);
}

export async function linkNodeConversation(id: string, conversationId: string): Promise<void> {
    await (await getDb()).execute("UPDATE orbit_nodes SET conversation_id = $1 WHERE id = $2", [conversationId, id]);
}

export async function updateNodeCover(id: string, path: string | null): Promise<void> {
    await (await getDb()).execute("UPDATE orbit_nodes SET cover_path = $1 WHERE id = $2", [path, id]);
}

/** Records an event; the same kind for the same area within an hour refreshes the newest row instead. */
export async function noteEvent(kind: string, areaLabel: string, nodeId: string | null, detail = ""): Promise<void> {
    const db = await getDb();
    const rows = await db.select<{ id: string }>(
        "SELECT id FROM chronicle WHERE kind = $1 AND COALESCE(node_id,'') = COALESCE($2,'') AND created_at > datetime('now', '-1 hour') ORDER BY created_at DESC LIMIT 1",
        [kind, nodeId],
    );
    if (rows[0]) {
        await db.execute("UPDATE chronicle SET created_at = datetime('now'), detail = $1, area_label = $2 WHERE id = $3", [detail, areaLabel, rows[0].id]);
    } else {
        await db.execute("INSERT INTO chronicle (id, node_id, area_label, kind, detail) VALUES ($1, $2, $3, $4, $5)", [crypto.randomUUID(), nodeId, areaLabel, kind, detail]);
    }
}

// Pictures of an area

export async function addAreaImage(nodeId: string, path: string, prompt: string | null, source: BildQuelle = "generated", sourcePath: string | null = null): Promise<void> {
    await (await getDb()).execute("INSERT INTO area_images (id, node_id, path, prompt, source, source_path) VALUES ($1, $2, $3, $4, $5, $6)", [
        crypto.randomUUID(),
        nodeId,
        path,
        prompt,
        source,
        sourcePath,
    ]);
}

export async function setImageDescription(id: string, text: string): Promise<void> {
    await (await getDb()).execute("UPDATE area_images SET description = $1 WHERE id = $2", [text, id]);
}

export type { BildQuelle };

export async function deleteAreaImage(id: string): Promise<void> {
    await (await getDb()).execute("DELETE FROM area_images WHERE id = $1", [id]);
}

const BILD_SPALTEN = "id, node_id, path, prompt, source, source_path, created_at, description";

const quelleVon = (v: Json | undefined): BildQuelle => (v === "imported" || v === "screenshot" ? v : "generated");

function alsBild(z: Zeile): AreaImage {
    return {
        id: String(z.id),
        nodeId: text(z.node_id) ?? "",
        path: text(z.path) ?? "",
        prompt: text(z.prompt),
        source: quelleVon(z.source),
        sourcePath: text(z.source_path),
        createdAt: text(z.created_at) ?? "",
        description: text(z.description),
    };
}

export async function loadAreaImages(nodeId: string): Promise<AreaImage[]> {
    const rows = await (await getDb()).select(`SELECT ${BILD_SPALTEN} FROM area_images WHERE node_id = $1 ORDER BY created_at DESC`, [nodeId]);
    return rows.map(alsBild);
}

export async function loadAllAreaImages(): Promise<AreaImage[]> {
    const rows = await (await getDb()).select(`SELECT ${BILD_SPALTEN} FROM area_images ORDER BY created_at DESC`);
    return rows.map(alsBild);
}

const ERZEUGTES_VIDEO = /^(?:video_\d+|video_wiederhergestellt_\d+|quonda_video_\d+_?)\.[mM][pP]4$/;

/** Whether a video file was made here, by the names the generators give their files. */
export function videoQuelle(path: string): BildQuelle {
    const name = path.slice(path.lastIndexOf("/") + 1);
    return ERZEUGTES_VIDEO.test(name) ? "generated" : "imported";
}

function metaTitel(meta: Json | undefined): string | null {
    if (typeof meta !== "string") return null;
    try {
        const m = JSON.parse(meta) as unknown;
        const titel = m && typeof m === "object" ? (m as Record<string, unknown>).title : null;
        return typeof titel === "string" ? titel : null;
    } catch {
        return null;
    }
}

/** The videos of all whiteboards, then those of the chat, each path once. */
export async function loadAllVideos(): Promise<AreaImage[]> {
    const db = await getDb();
    const board = await db.select(
        "SELECT o.id, o.path, o.meta, o.created_at, p.view_id FROM objects o LEFT JOIN placements p ON p.object_id = o.id AND p.view_kind = 'board' WHERE o.kind = 'video' AND o.path IS NOT NULL",
    );
    const chat = await db.select("SELECT id, video_path, video_title, created_at FROM messages WHERE video_path IS NOT NULL").catch(() => [] as Zeile[]);
    const eintraege: AreaImage[] = [];
    const gesehen = new Set<string>();
    const dazu = (e: AreaImage) => {
        if (gesehen.has(e.path)) return;
        gesehen.add(e.path);
        eintraege.push(e);
    };
    for (const z of board) {
        const path = text(z.path) ?? "";
        dazu({ id: String(z.id), nodeId: text(z.view_id) ?? "", path, prompt: metaTitel(z.meta), source: videoQuelle(path), sourcePath: null, createdAt: text(z.created_at) ?? "", description: null, video: true });
    }
    for (const z of chat) {
        dazu({ id: String(z.id), nodeId: "", path: text(z.video_path) ?? "", prompt: text(z.video_title), source: "generated", sourcePath: null, createdAt: text(z.created_at) ?? "", description: null, video: true });
    }
    return eintraege;
}

// The pool of own photos

export async function addPoolImage(path: string, caption: string): Promise<void> {
    await (await getDb()).execute("INSERT INTO image_pool (id, path, caption) VALUES ($1, $2, $3)", [crypto.randomUUID(), path, caption]);
}

export async function loadPool(): Promise<PoolImage[]> {
    const rows = await (await getDb()).select("SELECT id, path, caption, created_at FROM image_pool ORDER BY created_at DESC");
    return rows.map((z) => ({ id: String(z.id), path: text(z.path) ?? "", caption: text(z.caption), createdAt: text(z.created_at) ?? "" }));
}

export async function deletePoolImage(id: string): Promise<void> {
    await (await getDb()).execute("DELETE FROM image_pool WHERE id = $1", [id]);
}

// The dashboard's reading

export interface DashboardBereich {
    n: number;
    zuletzt: number;
    auszug: string;
    bilderZahl: number;
    bilder: { path: string; text: string }[];
}

const zahl = (v: Json | undefined): number => (typeof v === "number" ? v : Number(v ?? 0) || 0);
const bildText = (z: Zeile): string => ((text(z.description)?.trim() || text(z.prompt)?.trim()) ?? "");

/** Per area: its messages, the newest one's time and text (white space collapsed), and its pictures, up to 4 of
 * them newest first. */
export async function loadDashboardBereiche(): Promise<Map<string, DashboardBereich>> {
    const db = await getDb();
    const rows = await db.select(
        "SELECT o.id AS id, COUNT(m.id) AS n, MAX(m.created_at) AS zuletzt, " +
            "(SELECT m2.content FROM messages m2 WHERE m2.conversation_id = o.conversation_id AND m2.role IN ('user','assistant') AND m2.content <> '' ORDER BY m2.created_at DESC LIMIT 1) AS auszug " +
            "FROM orbit_nodes o LEFT JOIN messages m ON m.conversation_id = o.conversation_id GROUP BY o.id",
    );
    const aus = new Map<string, DashboardBereich>();
    for (const z of rows) {
        const zuletzt = text(z.zuletzt);
        // Rows written with the database's own datetime('now') carry UTC without a zone.
        const ms = zuletzt ? Date.parse(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/.test(zuletzt) ? `${zuletzt.replace(" ", "T")}Z` : zuletzt) : 0;
        aus.set(String(z.id), {
            n: zahl(z.n),
            zuletzt: Number.isNaN(ms) ? 0 : ms,
            auszug: (text(z.auszug) ?? "").replace(/\s+/g, " ").trim(),
            bilderZahl: 0,
            bilder: [],
        });
    }
    const bilder = await db.select("SELECT node_id, path, description, prompt FROM area_images ORDER BY created_at DESC");
    for (const z of bilder) {
        const e = aus.get(text(z.node_id) ?? "");
        if (!e) continue;
        e.bilderZahl++;
        if (e.bilder.length < 4) e.bilder.push({ path: text(z.path) ?? "", text: bildText(z) });
    }
    return aus;
}

export interface DashboardUeberblick {
    nachrichten: number;
    aktiveTage: number;
    ersterTag: string | null;
    bilder: number;
    proTag: Map<string, number>;
    sprecher: { id: string; n: number }[];
    neuesteBilder: { nodeId: string; path: string; text: string }[];
    diese: number;
    vorher: number;
    /** User messages per local hour. */
    stunden: number[];
    externAn: boolean;
    syncAn: boolean;
}

/** The overview's figures, one statement after the other. The notes are counted by the content model. */
export async function loadDashboardUeberblick(): Promise<DashboardUeberblick> {
    const db = await getDb();
    const [gesamt] = await db.select(
        "SELECT COUNT(*) AS n, COUNT(DISTINCT substr(created_at,1,10)) AS tage, MIN(substr(created_at,1,10)) AS erster FROM messages WHERE role IN ('user','assistant')",
    );
    const [bilder] = await db.select("SELECT COUNT(*) AS n FROM area_images");
    const tage = await db.select(
        "SELECT substr(created_at,1,10) AS tag, COUNT(*) AS n FROM messages WHERE role IN ('user','assistant') AND created_at >= date('now','-29 day') GROUP BY tag",
    );
    const sprecher = await db.select(
        // NB: grouped by the expression, not by the alias "id", which names the messages' own column first.
        "SELECT COALESCE(NULLIF(speaker,''),'quonda') AS id, COUNT(*) AS n FROM messages WHERE role = 'assistant' GROUP BY COALESCE(NULLIF(speaker,''),'quonda') ORDER BY n DESC",
    );
    const neueste = await db.select("SELECT node_id, path, description, prompt FROM area_images ORDER BY created_at DESC LIMIT 12");
    const [woche] = await db.select(
        "SELECT SUM(CASE WHEN created_at >= date('now','-6 day') THEN 1 ELSE 0 END) AS diese, " +
            "SUM(CASE WHEN created_at < date('now','-6 day') AND created_at >= date('now','-13 day') THEN 1 ELSE 0 END) AS vorher " +
            "FROM messages WHERE role IN ('user','assistant')",
    );
    const stundenZeilen = await db.select("SELECT strftime('%H', created_at, 'localtime') AS h, COUNT(*) AS n FROM messages WHERE role = 'user' GROUP BY h");
    const stunden = new Array<number>(24).fill(0);
    for (const z of stundenZeilen) {
        const h = Number(z.h);
        if (Number.isInteger(h) && h >= 0 && h < 24) stunden[h] = zahl(z.n);
    }
    const [externAn, syncAn] = await Promise.all([getSetting("extern_an"), getSetting("sync_an")]);
    return {
        nachrichten: zahl(gesamt?.n),
        aktiveTage: zahl(gesamt?.tage),
        ersterTag: text(gesamt?.erster),
        bilder: zahl(bilder?.n),
        proTag: new Map(tage.map((z) => [text(z.tag) ?? "", zahl(z.n)])),
        sprecher: sprecher.map((z) => ({ id: text(z.id) ?? "quonda", n: zahl(z.n) })),
        neuesteBilder: neueste.map((z) => ({ nodeId: text(z.node_id) ?? "", path: text(z.path) ?? "", text: bildText(z) })),
        diese: zahl(woche?.diese),
        vorher: zahl(woche?.vorher),
        stunden,
        externAn: externAn === "1",
        syncAn: syncAn === "1",
    };
}
