import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { vergissDb } from "../daten/db";
import { anfrageBeantworten, neueKopplung, startSync, syncEinrichten, syncZuruecksetzen, tokenLesen } from "./sync";

let hub: MockHub;
let settings: Map<string, string>;
let keychain: Map<string, string>;

beforeEach(() => {
    vergissDb();
    syncZuruecksetzen();
    settings = new Map();
    keychain = new Map();
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (x: { db: string }) => x.db);
    hub.handle("sql_select", (x: { query: string; values: string[] }) => {
        if (x.query.includes("app_settings")) {
            const v = settings.get(x.values[0]!);
            return v === undefined ? [] : [{ value: v }];
        }
        return [];
    });
    hub.handle("sql_execute", (x: { query: string; values: string[] }) => {
        if (x.query.includes("app_settings")) settings.set(x.values[0]!, x.values[1]!);
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    hub.handle("geheimnis_lesen", (x: { name: string }) => keychain.get(x.name) ?? null);
    hub.handle("geheimnis_setzen", (x: { name: string; wert: string | null }) => {
        if (x.wert === null) keychain.delete(x.name);
        else keychain.set(x.name, x.wert);
        return null;
    });
    hub.handle("sync_start", () => "192.168.1.5:47821");
    hub.handle("sync_antwort", () => null);
    hub.handle("profil_liste", () => ({ aktiv: "p1", liste: [{ id: "p1", name: "Haupt" }] }));
    installTransport(hub.connect("dancer"));
});

describe("pairing token", () => {
    it.each([
        { name: "the keychain's token is used as it stands", kette: "k".repeat(24), alt: "a".repeat(24), erwartet: "k".repeat(24), altDanach: "a".repeat(24) },
        { name: "an older settings row moves into the keychain and is blanked", kette: null, alt: "a".repeat(24), erwartet: "a".repeat(24), altDanach: "" },
    ])("$name", async ({ kette, alt, erwartet, altDanach }) => {
        if (kette) keychain.set("sync_token", kette);
        settings.set("sync_token", alt);
        expect(await tokenLesen()).toBe(erwartet);
        expect(keychain.get("sync_token")).toBe(erwartet);
        expect(settings.get("sync_token")).toBe(altDanach);
    });

    it("makes a new 24-character base-36 token when there is none, and a new pairing replaces it", async () => {
        const { code } = await startSync();
        const token = keychain.get("sync_token")!;
        expect(token).toMatch(/^[0-9a-z]{24}$/);
        expect(code).toBe(`192.168.1.5:47821:${token}`);
        expect(settings.get("sync_an")).toBe("1");
        const neu = await neueKopplung();
        expect(keychain.get("sync_token")).not.toBe(token);
        expect(neu.code.endsWith(keychain.get("sync_token")!)).toBe(true);
        expect(hub.callsOf("sync_start").map((c) => (c.args as { tokenNeu: string }).tokenNeu)).toEqual([token, keychain.get("sync_token")]);
        expect(settings.has("sync_token")).toBe(false);
    });
});

describe("requests", () => {
    it("answers an unparsable body with {\"fehler\":\"intern\"} and keeps the last sync", async () => {
        settings.set("sync_letzter", '{"zeit":5}');
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        await anfrageBeantworten(7, "{kaputt");
        expect(hub.callsOf("sync_antwort").map((c) => c.args)).toEqual([{ id: 7, body: '{"fehler":"intern"}' }]);
        expect(settings.get("sync_letzter")).toBe('{"zeit":5}');
        expect(fehler.mock.calls[0]![0]).toBe("Sync fehlgeschlagen:");
        fehler.mockRestore();
    });

    it("registers the handler once however often sync starts, and never logs the token", async () => {
        settings.set("sync_an", "1");
        const log = vi.spyOn(console, "error").mockImplementation(() => {});
        await syncEinrichten();
        await startSync();
        const token = keychain.get("sync_token")!;
        hub.emit("sync-anfrage", { id: 3, body: "{}" });
        await vi.waitFor(() => expect(hub.callsOf("sync_antwort")).toHaveLength(1));
        const antwort = JSON.parse((hub.callsOf("sync_antwort")[0]!.args as { body: string }).body) as { profil: string };
        expect(antwort.profil).toBe("Haupt");
        expect(JSON.stringify(log.mock.calls)).not.toContain(token);
        log.mockRestore();
    });
});
