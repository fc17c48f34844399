import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import {
    Database,
    deleteOrbitNodes,
    ensureConversation,
    getDb,
    getSetting,
    loadOrbitNodes,
    onboardingErledigt,
    setSetting,
    vergissDb,
} from "./db";

let hub: MockHub;

beforeEach(() => {
    vergissDb();
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:quonda.db");
    hub.handle("sql_laden", (args: { db: string }) => args.db);
    installTransport(hub.connect("dancer"));
});

afterEach(() => vi.unstubAllGlobals());

describe("getDb", () => {
    it("shares one opening between concurrent callers and keeps it", async () => {
        const [a, b] = await Promise.all([getDb(), getDb()]);
        expect(a).toBe(b);
        await getDb();
        expect(hub.callsOf("profil_db_url")).toHaveLength(1);
        expect(hub.callsOf("sql_laden")).toEqual([{ label: "dancer", cmd: "sql_laden", args: { db: "sqlite:quonda.db" } }]);
    });

    it("fails every waiting caller with the same error and tries again on the next call", async () => {
        let versuch = 0;
        hub.handle("sql_laden", (args: { db: string }) => {
            if (versuch++ === 0) throw "TRESOR_SCHLUESSEL_FEHLT: file is not a database";
            return args.db;
        });
        const fehler = await Promise.all([getDb(), getDb()].map((p) => p.catch((e: unknown) => e)));
        expect(fehler).toEqual([
            "TRESOR_SCHLUESSEL_FEHLT: file is not a database",
            "TRESOR_SCHLUESSEL_FEHLT: file is not a database",
        ]);
        expect((await getDb()).url).toBe("sqlite:quonda.db");
        expect(hub.callsOf("sql_laden")).toHaveLength(2);
    });

    it("passes the missing-key marker on to the data functions", async () => {
        hub.handle("sql_laden", () => {
            throw "TRESOR_SCHLUESSEL_FEHLT";
        });
        await expect(getSetting("language")).rejects.toContain("TRESOR_SCHLUESSEL_FEHLT");
        await expect(loadOrbitNodes()).rejects.toContain("TRESOR_SCHLUESSEL_FEHLT");
    });
});

describe("statements", () => {
    it("sends flags as 1 and 0 and parameters by position", async () => {
        hub.handle("sql_execute", () => ({ rowsAffected: 1, lastInsertId: 0 }));
        const db = await Database.load("sqlite:profile/p1/quonda.db");
        await db.execute("UPDATE orbit_nodes SET favorite = $1 WHERE id = $2", [true, "n-1"]);
        await db.execute("UPDATE orbit_nodes SET favorite = $1 WHERE id = $2", [false, "n-1"]);
        expect(hub.callsOf("sql_execute").map((c) => c.args)).toEqual([
            { db: "sqlite:profile/p1/quonda.db", query: "UPDATE orbit_nodes SET favorite = $1 WHERE id = $2", values: [1, "n-1"] },
            { db: "sqlite:profile/p1/quonda.db", query: "UPDATE orbit_nodes SET favorite = $1 WHERE id = $2", values: [0, "n-1"] },
        ]);
    });

    it("the home conversation is the oldest one no node owns; the seeded tutorial chats never are", async () => {
        // The seeded database: tutorial and Spielwiese chats, older than anything the user has, all owned by nodes.
        const conversations = [
            { id: "c-tut-start", created_at: "2026-01-01 10:00:00" },
            { id: "c-spielwiese", created_at: "2026-01-01 10:00:01" },
            { id: "c-home", created_at: "2026-01-03 09:00:00" },
            { id: "c-bereich", created_at: "2026-01-02 09:00:00" },
        ];
        const owned = ["c-tut-start", "c-spielwiese", "c-bereich"];
        hub.handle("sql_select", (a: { query: string }) => {
            const m = /^SELECT id FROM conversations WHERE id NOT IN \(SELECT conversation_id FROM orbit_nodes WHERE conversation_id IS NOT NULL\) ORDER BY created_at LIMIT 1$/.exec(a.query);
            if (!m) throw `unexpected query: ${a.query}`;
            return conversations.filter((c) => !owned.includes(c.id)).sort((x, y) => x.created_at.localeCompare(y.created_at)).slice(0, 1).map(({ id }) => ({ id }));
        });
        hub.handle("sql_execute", () => ({ rowsAffected: 1, lastInsertId: 0 }));
        expect(await ensureConversation()).toBe("c-home");
        expect(hub.callsOf("sql_execute")).toHaveLength(0);
        owned.push("c-home");
        const neu = await ensureConversation();
        expect(hub.callsOf("sql_execute").map((c) => (c.args as { query: string; values: string[] }).values)).toEqual([[neu, "Erstes Gespräch"]]);
    });

    it("deletes nodes with one parameter per id, and nothing for an empty list", async () => {
        hub.handle("sql_execute", () => ({ rowsAffected: 0, lastInsertId: 0 }));
        await deleteOrbitNodes([]);
        expect(hub.calls).toEqual([]);
        await deleteOrbitNodes(["a", "b", "c"]);
        expect(hub.callsOf("sql_execute").map((c) => c.args)).toEqual([
            { db: "sqlite:quonda.db", query: "DELETE FROM orbit_nodes WHERE id IN ($1, $2, $3)", values: ["a", "b", "c"] },
            { db: "sqlite:quonda.db", query: "DELETE FROM island_objects WHERE node_id IN ($1, $2, $3)", values: ["a", "b", "c"] },
        ]);
    });

    it("reads a setting as text or null and writes it with an upsert", async () => {
        const tabelle = new Map<string, string>();
        hub.handle("sql_select", (args: { values: string[] }) => {
            const v = tabelle.get(args.values[0]!);
            return v === undefined ? [] : [{ value: v }];
        });
        hub.handle("sql_execute", (args: { query: string; values: string[] }) => {
            expect(args.query).toBe(
                "INSERT INTO app_settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2",
            );
            tabelle.set(args.values[0]!, args.values[1]!);
            return { rowsAffected: 1, lastInsertId: 0 };
        });
        expect(await getSetting("language")).toBeNull();
        await setSetting("language", "en");
        expect(await getSetting("language")).toBe("en");
    });
});

describe("onboardingErledigt", () => {
    it.each([
        { what: "the database's 1 wins", wert: "1", lokal: "0", kaputt: false, erledigt: true },
        { what: "the database's 0 wins over the local 1", wert: "0", lokal: "1", kaputt: false, erledigt: false },
        { what: "missing in the database: the local 1 decides", wert: null, lokal: "1", kaputt: false, erledigt: true },
        { what: "missing everywhere", wert: null, lokal: null, kaputt: false, erledigt: false },
        { what: "another database value", wert: "ja", lokal: "1", kaputt: false, erledigt: false },
        { what: "unreadable local storage", wert: null, lokal: "1", kaputt: true, erledigt: false },
    ])("$what", ({ wert, lokal, kaputt, erledigt }) => {
        const storage = new TestStorage();
        if (lokal !== null) storage.setItem("quonda.onboardingFertig", lokal);
        vi.stubGlobal("localStorage", kaputt ? new TestStorage(true) : storage);
        expect(onboardingErledigt(wert)).toBe(erledigt);
    });
});
