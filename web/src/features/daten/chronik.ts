// The chronicle's reading and clearing; events are recorded through `noteEvent` in the data module.
import type { Json } from "../../bridge/commands";
import { dbZeit } from "../../shared/zeit";
import { getDb } from "./db";

export interface ChronikEintrag {
    id: string;
    nodeId: string | null;
    areaLabel: string;
    kind: string;
    detail: string;
    createdAt: string;
}

/** What the island map needs of an event: where, what and when (ms since 1970). */
export interface KartenEreignis {
    nodeId: string | null;
    kind: string;
    zeit: number;
}

const str = (v: Json | undefined): string | null => (typeof v === "string" ? v : null);

/** The newest events first. */
export async function loadChronicle(limit = 200): Promise<ChronikEintrag[]> {
    const rows = await (await getDb()).select("SELECT id, node_id, area_label, kind, detail, created_at FROM chronicle ORDER BY created_at DESC LIMIT $1", [limit]);
    return rows.map((z) => ({
        id: String(z.id),
        nodeId: str(z.node_id),
        areaLabel: str(z.area_label) ?? "",
        kind: str(z.kind) ?? "",
        detail: str(z.detail) ?? "",
        createdAt: str(z.created_at) ?? "",
    }));
}

/** Deletes every event, or only those older than `days` days (compared by the database, in UTC). */
export async function clearChronicle(days?: number): Promise<void> {
    const db = await getDb();
    if (days === undefined) await db.execute("DELETE FROM chronicle");
    else await db.execute("DELETE FROM chronicle WHERE created_at < datetime('now', $1)", [`-${days} days`]);
}

/** The newest 30000 events for the island map; rows whose time does not parse are left out. */
export async function loadKartenEreignisse(): Promise<KartenEreignis[]> {
    const rows = await (await getDb()).select("SELECT node_id, kind, created_at FROM chronicle ORDER BY created_at DESC LIMIT 30000");
    const ereignisse: KartenEreignis[] = [];
    for (const z of rows) {
        const zeit = dbZeit(str(z.created_at) ?? "");
        if (Number.isFinite(zeit)) ereignisse.push({ nodeId: str(z.node_id), kind: str(z.kind) ?? "", zeit });
    }
    return ereignisse;
}
