import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { vergissDb } from "../daten/db";
import { OllamaProvider } from "../chat/ollama";
import { fakeOllama } from "../chat/fakeOllama";
import { createArea, deleteArea, greetNewArea, moveArea, navigateTo, selectNode, tidyNavigation } from "./navigation";

type Row = Record<string, string | number | null>;
let rows: Row[];
let hub: MockHub;
const initial = useAppStore.getState();

const row = (id: string, parent_id: string | null, position: number, conversation_id: string | null = null): Row => ({
    id, parent_id, label: id.toUpperCase(), type: "branch", icon: "●", color: "blue", position, world: null, conversation_id, cover_path: null, favorite: 0, tag: null,
});

beforeEach(() => {
    vergissDb();
    vi.stubGlobal("localStorage", new TestStorage());
    useAppStore.setState(initial, true);
    rows = [row("a", null, 8, "c-a"), row("a1", "a", 0, "c-a1"), row("a2", "a", 1), row("a3", "a", 3), row("b", null, 9, "c-b"), row("a1x", "a1", 0)];
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (x: { db: string }) => x.db);
    hub.handle("sql_select", (x: { query: string }) => (x.query.includes("FROM orbit_nodes") ? [...rows].sort((p, q) => (p.position as number) - (q.position as number)) : []));
    hub.handle("sql_execute", (x: { query: string; values: (string | number | null)[] }) => {
        const v = x.values;
        if (x.query.startsWith("INSERT INTO orbit_nodes")) rows.push({ ...row(v[0] as string, v[1] as string, v[6] as number, v[8] as string), label: v[2] as string, tag: v[9] as string });
        if (x.query.startsWith("DELETE FROM orbit_nodes")) rows = rows.filter((r) => !v.includes(r.id as string));
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    hub.handle("plugin:dialog|message", (x: { okLabel?: string }) => x.okLabel ?? "Ok");
    installTransport(hub.connect("dancer"));
});

async function geladen(): Promise<OrbitNode[]> {
    const { loadOrbitNodes } = await import("../daten/db");
    const nodes = await loadOrbitNodes();
    useAppStore.getState().setOrbitNodes(nodes);
    return nodes;
}

const executed = (start: string) => hub.callsOf("sql_execute").map((c) => c.args as { query: string; values: unknown[] }).filter((a) => a.query.startsWith(start));

describe("navigation operations", () => {
    it("a click on an area on the path closes its ring and still opens its chat", async () => {
        const nodes = await geladen();
        useAppStore.getState().setOrbitPath(["a", "a1"]);
        await selectNode(nodes.find((n) => n.id === "a1")!);
        expect(useAppStore.getState().orbitPath).toEqual(["a"]);
        expect(useAppStore.getState().activeConversation).toEqual({ id: "c-a1", label: "A1" });
        await selectNode(nodes.find((n) => n.id === "a1x")!);
        expect(useAppStore.getState().orbitPath).toEqual(["a", "a1", "a1x"]);
        expect(executed("INSERT INTO conversations")).toHaveLength(1);
        expect(executed("UPDATE orbit_nodes SET conversation_id")[0]!.values[1]).toBe("a1x");
    });

    it.each([
        { name: "the settings branch", pfad: ["n-einstellungen"] },
        { name: "the context-help branch", pfad: ["n-kontext"] },
        { name: "an action point", pfad: ["n-kontext", "n-ctx-pdf"] },
    ])("going to a path that ends at $name opens no area, as a click does", async ({ pfad }) => {
        rows.push(
            { ...row("n-einstellungen", null, 2), label: "Einstellungen" },
            { ...row("n-kontext", null, 1), label: "Kontext-Hilfe" },
            { ...row("n-ctx-pdf", "n-kontext", 1), label: "PDF-Hilfe", type: "action-pdf" },
        );
        const nodes = await geladen();
        useAppStore.getState().setActiveConversation({ id: "c-home", label: "Quonda" });
        await navigateTo(pfad);
        expect(useAppStore.getState().orbitPath).toEqual(pfad);
        expect(executed("INSERT INTO conversations")).toHaveLength(0);
        expect(useAppStore.getState().activeConversation).toEqual({ id: "c-home", label: "Quonda" });
        await selectNode(nodes.find((n) => n.id === pfad[pfad.length - 1])!);
        expect(executed("INSERT INTO conversations")).toHaveLength(0);
        await navigateTo(["a", "a2"]);
        expect(executed("INSERT INTO conversations")).toHaveLength(1);
    });

    it("creates an area at the count of its siblings with its kind, greets it and closes the panel", async () => {
        await geladen();
        useAppStore.getState().setPanel({ kind: "add", parentId: "a" });
        await createArea("a", "  Reise nach Rom  ", "tagebuch");
        const insert = executed("INSERT INTO orbit_nodes")[0]!.values;
        expect([insert[1], insert[2], insert[3], insert[4], insert[6], insert[9]]).toEqual(["a", "Reise nach Rom", "branch", "📓", 3, "Tagebuch"]);
        expect(useAppStore.getState().orbitNodes.some((n) => n.label === "Reise nach Rom")).toBe(true);
        const gruss = executed("INSERT INTO messages")[0]!.values;
        expect(gruss[3]).toBe("Willkommen in „Reise nach Rom\" — dein neuer Bereich (Tagebuch). Was soll als Erstes hier rein?");
        expect(useAppStore.getState().panel).toBeNull();
    });

    it("deletes an area with all descendants and their island objects, clearing them from the path", async () => {
        const nodes = await geladen();
        useAppStore.getState().setOrbitPath(["a", "a1", "a1x"]);
        await deleteArea(nodes.find((n) => n.id === "a1")!);
        expect(executed("DELETE FROM orbit_nodes")[0]!.values).toEqual(["a1", "a1x"]);
        expect(executed("DELETE FROM island_objects")[0]!.values).toEqual(["a1", "a1x"]);
        expect(useAppStore.getState().orbitPath).toEqual(["a"]);
        expect(executed("DELETE FROM conversations")).toHaveLength(0);
    });

    it("refuses a move into the own subtree without asking, and moves after the confirmation", async () => {
        const nodes = await geladen();
        await moveArea(nodes.find((n) => n.id === "a")!, "a1x");
        expect(hub.callsOf("plugin:dialog|message")).toHaveLength(0);
        await moveArea("a1", "b");
        expect(hub.callsOf("plugin:dialog|message")).toHaveLength(1);
        expect(executed("UPDATE orbit_nodes SET parent_id")[0]!.values).toEqual(["b", 0, "a1"]);
        expect(useAppStore.getState().orbitPath).toEqual(["b", "a1"]);
    });

    it.each([
        { what: "a built-in island", id: "n-inseln" },
        { what: "the start island with its tutorial areas", id: "n-startinsel" },
        { what: "the settings", id: "n-einstellungen" },
    ])("$what is neither deleted nor moved, and no SQL is sent", async ({ id }) => {
        rows.push(
            { ...row("n-inseln", null, 0), world: "universum" },
            row("n-startinsel", "n-inseln", 0, "c-tut-start"),
            row("n-ideenfeuer", "n-startinsel", 0, "c-tut-feuer"),
            row("n-einstellungen", null, 2),
        );
        const nodes = await geladen();
        const node = nodes.find((n) => n.id === id)!;
        const vorher = hub.callsOf("sql_execute").length;
        await deleteArea(node);
        await moveArea(node, "b");
        await moveArea(id, "a");
        expect(hub.callsOf("sql_execute").length).toBe(vorher);
        expect(hub.callsOf("plugin:dialog|message")).toHaveLength(0);
    });

    it("the data functions refuse built-in ids before any SQL", async () => {
        const { deleteOrbitNodes, updateNodeParent } = await import("../daten/db");
        await expect(deleteOrbitNodes(["a2", "n-meine-themen"])).rejects.toBe("Feste Punkte der Navigation lassen sich nicht löschen.");
        await expect(updateNodeParent("n-startinsel", "a", 0)).rejects.toBe("Feste Punkte der Navigation lassen sich nicht umziehen.");
        expect(hub.callsOf("sql_execute")).toHaveLength(0);
    });

    it.each([
        { what: "Ollama down: the demo does not answer", o: { models: ["gemma3:4b"], down: false }, nachStatus: { down: true } },
        { what: "the chat fails with HTTP 500", o: { models: ["gemma3:4b"], chatStatus: 500 }, nachStatus: {} },
        { what: "no model installed", o: { models: [] }, nachStatus: {} },
    ])("a new area's greeting is the fixed welcome text when $what", async ({ o, nachStatus }) => {
        const optionen: Record<string, unknown> = { ...o };
        const fake = fakeOllama(optionen);
        const modell = new OllamaProvider(fake.fetch, () => "");
        await modell.status();
        Object.assign(optionen, nachStatus);
        await greetNewArea({ ...rows[0]!, id: "x", label: "Garten", tag: null, conversationId: "c-x" } as unknown as OrbitNode, modell);
        expect(executed("INSERT INTO messages").map((m) => m.values.slice(1, 4))).toEqual([["c-x", "assistant", "Willkommen in „Garten\"! Was soll als Erstes hier rein?"]]);
    });

    it("a new area's greeting comes from the model when it answers", async () => {
        const fake = fakeOllama({ models: ["gemma3:4b"] });
        const modell = new OllamaProvider(fake.fetch, () => "");
        await modell.status();
        await greetNewArea({ id: "x", parentId: null, label: "Garten", type: "branch", conversationId: "c-x", tag: "Projekt" } as OrbitNode, modell);
        expect(executed("INSERT INTO messages")[0]!.values[3]).toBe("Hallo");
        expect((fake.anfragen.at(-1)!.body as { messages: { content: string }[] }).messages[1]!.content).toContain("„Garten\" vom Typ „Projekt\" angelegt.");
    });

    it("tidying posts its message unsaved and opens the chat", () => {
        tidyNavigation();
        const s = useAppStore.getState();
        expect([s.messages.at(-1)?.content, s.mode, s.orbitTidyTick]).toEqual(["🧭 Ich habe die Navigation aufgeräumt — alle Punkte sitzen wieder an ihrem Platz.", "open", 1]);
        expect(executed("INSERT INTO messages")).toHaveLength(0);
    });
});

describe("export", () => {
    it("writes the area's conversation as Markdown to the chosen file and notes it in the chat", async () => {
        hub.handle("sql_select", (x: { query: string }) => {
            if (x.query.includes("FROM orbit_nodes")) return [...rows];
            if (x.query.includes("FROM messages")) return [{ id: "m1", role: "user", content: "Hallo  du", created_at: "2026-01-01T00:00:00.000Z" }];
            return [];
        });
        hub.handle("plugin:dialog|save", (x: { options: { defaultPath: string } }) => `/tmp/${x.options.defaultPath}`);
        let geschrieben: { path: string; content: string } | null = null;
        hub.handle("write_text_file", (x: { path: string; content: string }) => {
            geschrieben = x;
            return null;
        });
        await geladen();
        await (await import("./navigation")).exportArea("a1");
        expect(geschrieben!.path).toBe("/tmp/A1.md");
        expect(geschrieben!.content).toMatch(/^# A1\n\n_Exportiert aus Quonda\.ai am .+_\n\n## Gespräch\n\n\*\*Du:\*\* Hallo du\n$/);
        expect(executed("INSERT INTO messages")[0]!.values.slice(1, 4)).toEqual(["c-a1", "assistant", "⬇ Diese Insel ist gesichert:\n/tmp/A1.md"]);
    });
});
