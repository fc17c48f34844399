// What the island map reads and writes: the island objects, the chat volume per conversation and the chat's
// videos.
import type { Json } from "../../bridge/commands";
import type { ChatUmfang } from "../archipel/inseln";
import { getDb } from "./db";

/** One object placed on an island's lawn, in island units around the island's centre. */
export interface InselObjekt {
    id: string;
    nodeId: string;
    art: string;
    x: number;
    z: number;
    rot: number;
    scale: number;
    farbe: string | null;
    text: string | null;
}

export interface NachrichtenVideo {
    conversationId: string;
    videoPath: string;
    createdAt: string;
}

const str = (v: Json | undefined): string | null => (typeof v === "string" ? v : null);
const zahl = (v: Json | undefined, sonst = 0): number => (typeof v === "number" && Number.isFinite(v) ? v : sonst);

export async function loadAllInselObjekte(): Promise<InselObjekt[]> {
    const rows = await (await getDb()).select("SELECT id, node_id, art, x, z, rot, scale, farbe, text FROM island_objects ORDER BY created_at");
    return rows.map((z) => ({
        id: String(z.id),
        nodeId: str(z.node_id) ?? "",
        art: str(z.art) ?? "",
        x: zahl(z.x),
        z: zahl(z.z),
        rot: zahl(z.rot),
        scale: zahl(z.scale, 1),
        farbe: str(z.farbe),
        text: str(z.text),
    }));
}

/** One upsert: an object never changes its island. */
export async function saveInselObjekt(o: InselObjekt): Promise<void> {
    await (await getDb()).execute(
        "INSERT INTO island_objects (id, node_id, art, x, z, rot, scale, farbe, text) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT(id) DO UPDATE SET x = excluded.x, z = excluded.z, rot = excluded.rot, scale = excluded.scale, farbe = excluded.farbe, text = excluded.text",
        [o.id, o.nodeId, o.art, o.x, o.z, o.rot, o.scale, o.farbe, o.text],
    );
}

export async function deleteInselObjekt(id: string): Promise<void> {
    await (await getDb()).execute("DELETE FROM island_objects WHERE id = $1", [id]);
}

export async function loadChatUmfang(): Promise<ChatUmfang[]> {
    const rows = await (await getDb()).select(
        "SELECT conversation_id, COUNT(*) AS n, COALESCE(SUM(LENGTH(content)), 0) AS z FROM messages GROUP BY conversation_id",
    );
    return rows.flatMap((z) => {
        const id = str(z.conversation_id);
        return id === null ? [] : [{ conversationId: id, messages: zahl(z.n), characters: zahl(z.z) }];
    });
}

export async function loadAllNachrichtenVideos(): Promise<NachrichtenVideo[]> {
    const rows = await (await getDb()).select(
        "SELECT conversation_id, video_path, created_at FROM messages WHERE video_path IS NOT NULL ORDER BY created_at DESC LIMIT 500",
    );
    return rows.flatMap((z) => {
        const c = str(z.conversation_id);
        const p = str(z.video_path);
        return c === null || p === null ? [] : [{ conversationId: c, videoPath: p, createdAt: str(z.created_at) ?? "" }];
    });
}
