import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { EINSTELLUNG, LOKAL } from "../../shared/keys";
import { TestStorage } from "../../shared/testStorage";
import { vergissDb } from "../daten/db";
import {
    abbrechenAenderungen,
    appendWebLog,
    EINWILLIGUNG_STAND,
    grantWebConsent,
    hinweisAnbieter,
    loadWebLog,
    loadWebSettings,
    saveWebSettings,
    webDefaults,
    webEinstellungenZuruecksetzen,
    webRausZahl,
    webSearchOn,
    webSettings,
    webStatusText,
    webTargetHost,
    type WebEinstellungen,
} from "./einstellungen";
import { kinderSchritt } from "./kinderSchritt";
import { altPinHash, hashWebPin, pinPruefen } from "./pin";

let zeilen: Map<string, string>;
let schluesselbund: Map<string, string>;
let hub: MockHub;
let schreibFehler: boolean;

beforeEach(() => {
    vergissDb();
    webEinstellungenZuruecksetzen();
    vi.stubGlobal("localStorage", new TestStorage());
    zeilen = new Map();
    schluesselbund = new Map();
    schreibFehler = false;
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { values: string[] }) => (zeilen.has(a.values[0]!) ? [{ value: zeilen.get(a.values[0]!)! }] : []));
    hub.handle("sql_execute", (a: { values: string[] }) => {
        if (schreibFehler) throw "database is locked";
        zeilen.set(a.values[0]!, a.values[1]!);
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    hub.handle("geheimnis_lesen", (a: { name: string }) => schluesselbund.get(a.name) ?? null);
    hub.handle("geheimnis_setzen", (a: { name: string; wert: string | null }) => {
        if (a.wert === null) schluesselbund.delete(a.name);
        else schluesselbund.set(a.name, a.wert);
        return null;
    });
    hub.handle("protokoll_schreiben", () => null);
    installTransport(hub.connect("dancer"));
});

const gespeichert = () => JSON.parse(zeilen.get(EINSTELLUNG.webEinstellungen) ?? "null") as Record<string, unknown> | null;
const zustimmung = (anbieter: string, stand = EINWILLIGUNG_STAND) => ({ anbieter, stand, am: "2026-11-01T10:00:00.000Z" });
const satz = (r: Partial<WebEinstellungen>): WebEinstellungen => ({ ...webDefaults(), ...r });

describe("the web settings record", () => {
    it("gives a fresh profile the defaults: off, suggestions allowed, everything else off", async () => {
        const r = await loadWebSettings();
        expect(r).toEqual({ anbieter: "aus", instanz: "", schluessel: "", vorschlagen: true, ohneNachfrage: false, nurLokal: false, kinder: false, pinHash: "" });
        expect(webSearchOn(r)).toBe(false);
        expect(webStatusText(r)).toBe("Aus");
    });

    it.each([
        { what: "unparsable JSON", wert: "{kaputt" },
        { what: "an array", wert: "[1,2]" },
    ])("falls back to the defaults for $what", async ({ wert }) => {
        zeilen.set(EINSTELLUNG.webEinstellungen, wert);
        expect(await loadWebSettings()).toEqual(webDefaults());
    });

    it("keeps stored fields over the defaults, and unknown ones too", async () => {
        zeilen.set(EINSTELLUNG.webEinstellungen, JSON.stringify({ anbieter: "wikipedia", einwilligung: zustimmung("wikipedia"), neu: 7 }));
        const r = await loadWebSettings();
        expect(r.anbieter).toBe("wikipedia");
        expect(r.vorschlagen).toBe(true);
        expect(r.neu).toBe(7);
        expect(webSearchOn(r)).toBe(true);
    });

    it("counts a Brave record with a consent of another version as waiting, and shows the notice at once; Abbrechen turns it off", async () => {
        zeilen.set(EINSTELLUNG.webEinstellungen, JSON.stringify({ anbieter: "brave", einwilligung: zustimmung("brave", "2025-01-01") }));
        const r = await loadWebSettings();
        expect(webSearchOn(r)).toBe(false);
        expect(webStatusText(r)).toBe("Wartet auf Deine Einwilligung");
        expect(hinweisAnbieter(r, null)).toBe("brave");
        await saveWebSettings(abbrechenAenderungen(r)!);
        expect(gespeichert()!.anbieter).toBe("aus");
        expect(webSettings().anbieter).toBe("aus");
    });

    it("shows no notice while locked, and the awaiting provider's while one awaits", () => {
        const alt = satz({ anbieter: "brave", nurLokal: true });
        expect(hinweisAnbieter(alt, null)).toBeNull();
        expect(hinweisAnbieter(satz({ anbieter: "wikipedia", einwilligung: zustimmung("wikipedia") }), "searxng")).toBe("searxng");
        expect(abbrechenAenderungen(satz({ anbieter: "wikipedia", einwilligung: zustimmung("wikipedia") }))).toBeNull();
    });

    it("stores the provider and its consent together, and leaves a withdrawn consent out of the JSON", async () => {
        await loadWebSettings();
        await grantWebConsent("searxng", { instanz: "http://127.0.0.1:9" });
        expect(gespeichert()).toMatchObject({ anbieter: "searxng", instanz: "http://127.0.0.1:9", einwilligung: { anbieter: "searxng", stand: EINWILLIGUNG_STAND } });
        expect(webSearchOn()).toBe(true);
        await saveWebSettings({ anbieter: "aus", einwilligung: undefined });
        expect(gespeichert()).not.toHaveProperty("einwilligung");
    });

    it("forces Nur lokal while the child profile is on", async () => {
        await saveWebSettings({ kinder: true });
        await saveWebSettings({ nurLokal: false });
        expect(webSettings().nurLokal).toBe(true);
        expect(gespeichert()!.nurLokal).toBe(true);
    });

    it("keeps the change in memory when the write fails, and rejects", async () => {
        schreibFehler = true;
        await expect(saveWebSettings({ vorschlagen: false })).rejects.toBe("database is locked");
        expect(webSettings().vorschlagen).toBe(false);
    });
});

describe("the Brave key", () => {
    it("is written to the keychain only, never into the stored record", async () => {
        await loadWebSettings();
        await saveWebSettings({ anbieter: "brave", schluessel: "BSA-geheim" });
        expect(schluesselbund.get("brave_key")).toBe("BSA-geheim");
        expect(zeilen.get(EINSTELLUNG.webEinstellungen)).not.toContain("BSA-geheim");
        expect(webSettings().schluessel).toBe("BSA-geheim");
        await saveWebSettings({ schluessel: "  " });
        expect(schluesselbund.has("brave_key")).toBe(false);
    });

    it("is moved out of a record an earlier version stored, which is rewritten without it", async () => {
        zeilen.set(EINSTELLUNG.webEinstellungen, JSON.stringify({ anbieter: "brave", schluessel: "BSA-alt" }));
        const r = await loadWebSettings();
        expect(r.schluessel).toBe("BSA-alt");
        expect(schluesselbund.get("brave_key")).toBe("BSA-alt");
        expect(zeilen.get(EINSTELLUNG.webEinstellungen)).not.toContain("BSA-alt");
    });

    it("stays in the record when the keychain cannot take it, and no error text names it", async () => {
        hub.handle("geheimnis_setzen", () => {
            throw "Schlüsselbund gesperrt";
        });
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        zeilen.set(EINSTELLUNG.webEinstellungen, JSON.stringify({ anbieter: "brave", schluessel: "BSA-alt" }));
        expect((await loadWebSettings()).schluessel).toBe("BSA-alt");
        expect(zeilen.get(EINSTELLUNG.webEinstellungen)).toContain("BSA-alt");
        expect(JSON.stringify(fehler.mock.calls)).not.toContain("BSA-alt");
        fehler.mockRestore();
    });
});

describe("status and target", () => {
    it.each([
        { what: "child profile first", r: { kinder: true, nurLokal: true, anbieter: "brave" as const }, text: "Kinderprofil: fest gesperrt" },
        { what: "then Nur lokal", r: { nurLokal: true, anbieter: "brave" as const }, text: "Nur lokal (gesperrt)" },
        { what: "asking each time", r: { anbieter: "wikipedia" as const, einwilligung: zustimmung("wikipedia") }, text: "An: wikipedia (je Suche mit Ja)" },
        { what: "without asking", r: { anbieter: "brave" as const, ohneNachfrage: true, einwilligung: zustimmung("brave") }, text: "An: brave (ohne Nachfrage)" },
        { what: "a consent for another provider", r: { anbieter: "brave" as const, einwilligung: zustimmung("wikipedia") }, text: "Wartet auf Deine Einwilligung" },
    ])("$what: $text", ({ r, text }) => {
        expect(webStatusText(satz(r))).toBe(text);
    });

    it.each([
        { what: "wikipedia", r: { anbieter: "wikipedia" as const }, host: "de.wikipedia.org" },
        { what: "brave", r: { anbieter: "brave" as const }, host: "api.search.brave.com" },
        { what: "an instance with a port", r: { anbieter: "searxng" as const, instanz: "https://sx.example.net:8443/pfad" }, host: "sx.example.net:8443" },
        { what: "an unparsable instance", r: { anbieter: "searxng" as const, instanz: "kein url" }, host: "kein url" },
        { what: "no instance", r: { anbieter: "searxng" as const }, host: "(keine Instanz gewählt)" },
    ])("targets $what", ({ r, host }) => {
        expect(webTargetHost(satz(r))).toBe(host);
    });
});

describe("the child profile", () => {
    it("takes a four-digit PIN, locks, refuses a wrong PIN, and lifting keeps Nur lokal", async () => {
        await grantWebConsent("wikipedia");
        expect(await kinderSchritt(webSettings(), "1234")).toBe("Kinderprofil: Die Websuche ist gesperrt.");
        const r = webSettings();
        expect([r.kinder, r.nurLokal, webSearchOn()]).toEqual([true, true, false]);
        expect(r.pinHash).toMatch(/^pbkdf2\$600000\$[0-9a-f]{32}\$[0-9a-f]{64}$/);
        expect(gespeichert()!.pinHash).toBe(r.pinHash);
        expect(JSON.stringify(gespeichert())).not.toContain("1234");

        expect(await kinderSchritt(webSettings(), "4321")).toBe("Falsche PIN.");
        expect(await kinderSchritt(webSettings(), "")).toBe("Falsche PIN.");
        expect(webSettings().kinder).toBe(true);

        expect(await kinderSchritt(webSettings(), "1234")).toBe("Sperre aufgehoben.");
        expect(gespeichert()).toMatchObject({ kinder: false, pinHash: "", nurLokal: true, anbieter: "wikipedia" });
    }, 30_000);

    it.each(["123", "123456789", "12a4", "12 4", "١٢٣٤", ""])("refuses the PIN %j", async (pin) => {
        expect(await kinderSchritt(webSettings(), pin)).toBe("Die PIN braucht 4 bis 8 Ziffern.");
        expect(webSettings().kinder).toBe(false);
        expect(zeilen.has(EINSTELLUNG.webEinstellungen)).toBe(false);
    });

    it("salts: two hashes of one PIN differ and both verify; the older unsalted form still verifies", async () => {
        const [a, b] = await Promise.all([hashWebPin("87654321"), hashWebPin("87654321")]);
        expect(a).not.toBe(b);
        expect(await pinPruefen("87654321", a)).toBe(true);
        expect(await pinPruefen("87654320", b)).toBe(false);
        const alt = await altPinHash("2468");
        expect(alt).toMatch(/^[0-9a-f]{64}$/);
        expect(await pinPruefen("2468", alt)).toBe(true);
        expect(await pinPruefen("2469", alt)).toBe(false);
        expect(await pinPruefen("2468", "pbkdf2$x$zz$00")).toBe(false);
    }, 30_000);
});

describe("the record of searches", () => {
    it("keeps the newest 200: the 201st search drops the oldest", async () => {
        zeilen.set(EINSTELLUNG.webProtokoll, JSON.stringify(Array.from({ length: 200 }, (_, i) => ({ zeit: i, anbieter: "wikipedia", begriff: `b${i}`, treffer: 1 }))));
        await appendWebLog({ zeit: 200, anbieter: "wikipedia", begriff: "b200", treffer: 0, fehler: "Zeitüberschreitung" });
        const liste = await loadWebLog();
        expect(liste).toHaveLength(200);
        expect(liste[0]!.begriff).toBe("b1");
        expect(liste.at(-1)).toEqual({ zeit: 200, anbieter: "wikipedia", begriff: "b200", treffer: 0, fehler: "Zeitüberschreitung" });
    });

    it("writes a web log line, and loses an entry silently when the write fails", async () => {
        localStorage.setItem(LOKAL.protokoll, "1");
        await appendWebLog({ zeit: 1, anbieter: "searxng", begriff: "Pizza", treffer: 3 });
        await appendWebLog({ zeit: 2, anbieter: "searxng", begriff: "Pasta", treffer: 0, fehler: "kaputt" });
        const zeilenText = hub.callsOf("protokoll_schreiben").map((c) => (c.args as { zeile: string }).zeile);
        expect(zeilenText[0]).toContain("[web] Websuche (searxng): „Pizza“ → 3 Treffer");
        expect(zeilenText[1]).toContain("[web] Websuche (searxng): „Pasta“ → Fehler");
        schreibFehler = true;
        await expect(appendWebLog({ zeit: 3, anbieter: "searxng", begriff: "x", treffer: 1 })).resolves.toBeUndefined();
    });

    it("counts the searches of the last 30 days", () => {
        const jetzt = Date.UTC(2026, 11, 17);
        const tag = 86_400_000;
        expect(webRausZahl([{ zeit: jetzt - 31 * tag }, { zeit: jetzt - 2 * tag }, { zeit: jetzt }].map((e) => ({ ...e, anbieter: "x", begriff: "y", treffer: 0 })), jetzt)).toBe(2);
        expect(webRausZahl([], jetzt)).toBe(0);
    });
});
