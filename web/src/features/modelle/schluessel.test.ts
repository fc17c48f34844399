import { beforeEach, describe, expect, it } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { vergissDb } from "../daten/db";
import { externSchluesselLesen } from "./schluessel";

let settings: Map<string, string>;
let bund: Map<string, string>;
let verweigert: boolean;

beforeEach(() => {
    vergissDb();
    settings = new Map();
    bund = new Map();
    verweigert = false;
    const hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { values: string[] }) => {
        const v = settings.get(a.values[0]!);
        return v === undefined ? [] : [{ value: v }];
    });
    hub.handle("sql_execute", (a: { values: string[] }) => (settings.set(a.values[0]!, a.values[1]!), { rowsAffected: 1, lastInsertId: null }));
    hub.handle("geheimnis_lesen", (a: { name: string }) => bund.get(a.name) ?? null);
    hub.handle("geheimnis_setzen", (a: { name: string; wert: string }) => {
        if (verweigert) throw "Geheimnis konnte nicht gespeichert werden: Schlüsselbund gesperrt";
        bund.set(a.name, a.wert);
        return null;
    });
    installTransport(hub.connect("dancer"));
});

describe("the outside provider's key", () => {
    it("moves a key from the settings row into the keychain and blanks the row", async () => {
        settings.set("extern_key", "sk-alt");
        expect(await externSchluesselLesen()).toEqual({ wert: "sk-alt", fehler: null });
        expect([bund.get("extern_key"), settings.get("extern_key")]).toEqual(["sk-alt", ""]);
        expect(await externSchluesselLesen()).toEqual({ wert: "sk-alt", fehler: null });
    });

    it("keeps the row and reports why when the keychain refuses", async () => {
        settings.set("extern_key", "sk-alt");
        verweigert = true;
        const stand = await externSchluesselLesen();
        expect(stand).toEqual({ wert: "sk-alt", fehler: "Geheimnis konnte nicht gespeichert werden: Schlüsselbund gesperrt" });
        expect(settings.get("extern_key")).toBe("sk-alt");
    });
});
