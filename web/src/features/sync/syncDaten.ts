// The merge's database steps on the active profile's database.
import { invoke } from "../../bridge";
import {
    createConversation,
    getDb,
    getSetting,
    insertOrbitNode,
    linkNodeConversation,
    loadOrbitNodes,
    setSetting,
    updateOrbitNode,
} from "../daten/db";
import type { SyncDaten } from "./abgleich";

export const syncDaten: SyncDaten = {
    knoten: loadOrbitNodes,
    inselAendern: updateOrbitNode,
    inselAnlegen: insertOrbitNode,
    gespraechAnlegen: createConversation,
    gespraechVerknuepfen: linkNodeConversation,
    async nachrichtDa(id, conversationId, role, createdAt, content) {
        const rows = await (await getDb()).select(
            "SELECT id FROM messages WHERE id = $1 OR (conversation_id = $2 AND role = $3 AND created_at = $4 AND content = $5) LIMIT 1",
            [id, conversationId, role, createdAt, content],
        );
        return rows.length > 0;
    },
    async nachrichtEinfuegen(m) {
        await (await getDb()).execute(
            "INSERT INTO messages (id, conversation_id, role, content, created_at, speaker) VALUES ($1, $2, $3, $4, $5, $6)",
            [m.id, m.conversationId, m.role, m.content, m.createdAt, m.speaker],
        );
    },
    async nachrichten(conversationId) {
        const rows = await (await getDb()).select<{ role: string; content: string | null; created_at: string | null; speaker: string | null }>(
            "SELECT role, content, created_at, speaker FROM messages WHERE conversation_id = $1 AND role IN ('user', 'assistant') ORDER BY created_at",
            [conversationId],
        );
        return rows.map((r) => ({ role: r.role, content: r.content ?? "", createdAt: r.created_at ?? "", speaker: r.speaker }));
    },
    einstellung: getSetting,
    einstellungSetzen: setSetting,
    async profilName() {
        const p = await invoke("profil_liste");
        return p.liste.find((x) => x.id === p.aktiv)?.name ?? "Profil";
    },
};
