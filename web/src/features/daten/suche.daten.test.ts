// The search over everything and the chat's memory of other areas against a real database with the
// application's schema (testDatenbank.ts), seeded with areas, messages, notes and pictures of its own. The
// schema's own example content stays, so the assertions look at the seeded rows only.
import { beforeAll, describe, expect, it } from "vitest";
import type { Json } from "../../bridge/commands";
import { retrieveMemory, searchEverything } from "./suche";
import { testDatenbank, type TestDatenbank } from "./testDatenbank";

describe("search data", () => {
    let t: TestDatenbank;
    const exec = (query: string, values: Json[] = []) => t.execute(query, values);
    const eigene = <T extends { id: string }>(rows: T[]) => rows.filter((r) => r.id.startsWith("e2e-su-"));

    beforeAll(async () => {
        t = await testDatenbank();
        for (const c of ["e2e-su-c1", "e2e-su-c2"]) await exec("INSERT INTO conversations (id, title) VALUES ($1, 'x')", [c]);
        await exec("INSERT INTO orbit_nodes (id, parent_id, label, type, conversation_id) VALUES ('e2e-su-a', NULL, 'Novaprojekt', 'branch', 'e2e-su-c1')");
        await exec("INSERT INTO orbit_nodes (id, parent_id, label, type) VALUES ('e2e-su-b', 'e2e-su-a', 'Skizzen', 'branch')");
        const msg = (id: string, conv: string, role: string, content: string, at: string, speaker: string | null) =>
            exec("INSERT INTO messages (id, conversation_id, role, content, created_at, speaker) VALUES ($1, $2, $3, $4, $5, $6)", [id, conv, role, content, at, speaker]);
        await msg("e2e-su-m1", "e2e-su-c1", "user", "Was macht die Nova-Mission?", "2026-01-01T10:00:00.000Z", null);
        await msg("e2e-su-m2", "e2e-su-c1", "assistant", "Alte Antwort", "2026-01-01T10:00:01.000Z", "nova");
        await msg("e2e-su-m3", "e2e-su-c1", "assistant", "Neueste Antwort", "2026-01-01T10:00:05.000Z", "nova");
        await msg("e2e-su-m4", "e2e-su-c1", "assistant", "Von Quonda", "2026-01-01T10:00:06.000Z", "quonda");
        await msg("e2e-su-m5", "e2e-su-c2", "assistant", "Vude im zweiten Gespräch", "2026-01-02T09:00:00.000Z", "nova");
        await msg("e2e-su-m6", "e2e-su-c2", "assistant", "Ohne Sprecher", "2026-01-02T09:00:01.000Z", null);
        // One note on two boards, one unplaced, one drawing with the word (not a note).
        await exec("INSERT INTO objects (id, kind, text) VALUES ('e2e-su-n1', 'note', 'Notiz zur Nova-Mission'), ('e2e-su-n2', 'note', 'nova lose'), ('e2e-su-z', 'drawing', 'nova')");
        await exec("INSERT INTO placements (id, object_id, view_kind, view_id) VALUES ('e2e-su-p1', 'e2e-su-n1', 'board', 'e2e-su-b'), ('e2e-su-p2', 'e2e-su-n1', 'board', 'e2e-su-a')");
        await exec(
            "INSERT INTO area_images (id, node_id, path, prompt, description, created_at) VALUES " +
                "('e2e-su-i1', 'e2e-su-a', '/x/1.png', 'Nova im Nebel', NULL, '2026-01-01 10:00:00'), " +
                "('e2e-su-i2', 'e2e-su-b', '/x/2.png', NULL, 'Skizze der nova', '2026-01-01 11:00:00'), " +
                "('e2e-su-i3', 'e2e-su-b', '/x/3.png', 'Sonne', 'ohne das Wort', '2026-01-01 12:00:00')",
        );
    });

    it("finds areas, messages, notes (once, smallest board), pictures and Vude's latest words per conversation", async () => {
        const e = await searchEverything(" nova ");
        expect(eigene(e.areas)).toStrictEqual([{ id: "e2e-su-a", label: "Novaprojekt" }]);
        expect(eigene(e.messages).map((m) => m.id)).toStrictEqual(["e2e-su-m1"]);
        expect(eigene(e.notes)).toStrictEqual([
            { id: "e2e-su-n1", nodeId: "e2e-su-a", text: "Notiz zur Nova-Mission" },
            { id: "e2e-su-n2", nodeId: "", text: "nova lose" },
        ]);
        expect(eigene(e.images).map((i) => [i.id, i.nodeId, i.prompt])).toStrictEqual([
            ["e2e-su-i2", "e2e-su-b", "Skizze der nova"],
            ["e2e-su-i1", "e2e-su-a", "Nova im Nebel"],
        ]);
        expect(eigene(e.figurChats).map((m) => [m.id, m.conversationId])).toStrictEqual([
            ["e2e-su-m5", "e2e-su-c2"],
            ["e2e-su-m3", "e2e-su-c1"],
        ]);
        expect(await searchEverything("n")).toStrictEqual({ areas: [], messages: [], notes: [], images: [], figurChats: [] });
    });

    it("for the persona a message without speaker counts as its own", async () => {
        const e = await searchEverything("Quonda");
        expect(eigene(e.figurChats).map((m) => m.id)).toStrictEqual(["e2e-su-m6", "e2e-su-m4"]);
    });

    it("the memory leaves out the current conversation", async () => {
        const aus1 = await retrieveMemory(["vude", "antwort"], "e2e-su-c1");
        expect(eigene(aus1.messages).map((m) => m.id)).toStrictEqual(["e2e-su-m5"]);
        const aus2 = await retrieveMemory(["vude", "antwort"], "e2e-su-c2");
        expect(eigene(aus2.messages).map((m) => m.id)).toStrictEqual(["e2e-su-m3", "e2e-su-m2"]);
        const bilder = await retrieveMemory(["nebel", "skizze"], "e2e-su-c1");
        // Pictures are looked up by their prompt only.
        expect(eigene(bilder.images).map((i) => i.id)).toStrictEqual(["e2e-su-i1"]);
        expect(eigene(bilder.areas)).toStrictEqual([{ id: "e2e-su-b", label: "Skizzen" }]);
    });
});
