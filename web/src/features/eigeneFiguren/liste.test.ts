import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { useAppStore } from "../../store/appStore";
import { characters } from "../chat/persona";
import { vergissDb } from "../daten/db";
import { voiceOf } from "../stimme/stimmen";
import { deleteOwnFigure, loadOwnFigures, rememberOwnFigure } from "./liste";
import { auraRegeln, auraRgb, ownPoseForState, posePicture, registerOwnFigures } from "./register";
import type { OwnFigure } from "./typen";

function figur(id: string, mehr: Partial<OwnFigure> = {}): OwnFigure {
    return {
        id,
        name: "Luna",
        wesen: "neugierig",
        ton: "kreativ",
        stil: "comic",
        beschreibung: "",
        aura: { art: "aura", farbe: "#7fb7ff" },
        posen: ["steht"],
        ...mehr,
    };
}

let settings: Map<string, string>;
let hub: MockHub;
let ordnerFehler: Set<string>;

beforeEach(() => {
    vergissDb();
    vi.stubGlobal("localStorage", new TestStorage());
    settings = new Map();
    ordnerFehler = new Set();
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { values: string[] }) => {
        const v = settings.get(a.values[0]!);
        return v === undefined ? [] : [{ value: v }];
    });
    hub.handle("sql_execute", (a: { values: string[] }) => {
        settings.set(a.values[0]!, a.values[1]!);
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    hub.handle("figur_ordner", (a: { id: string }) => {
        if (ordnerFehler.has(a.id) || !/^eigen-\d+$/.test(a.id)) throw "Ungültige Figur-Kennung";
        return `/daten/figuren/${a.id}`;
    });
    installTransport(hub.connect("dancer"));
    registerOwnFigures([]);
});

const gespeichert = () => JSON.parse(settings.get("eigene_figuren")!) as Record<string, unknown>[];

describe("loading and saving the list", () => {
    it("starts empty without a stored list and publishes an empty list", async () => {
        const gesendet: unknown[] = [];
        hub.connect("mini").connect((m) => "event" in m && m.event === "mini-figuren" && gesendet.push(m.payload));
        expect(await loadOwnFigures()).toEqual([]);
        await vi.waitFor(() => expect(gesendet).toEqual([[]]));
    });

    it("leaves out a record whose folder cannot be resolved, and drops it from the setting at the next save", async () => {
        const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
        settings.set("eigene_figuren", JSON.stringify([figur("eigen-1"), figur("eigen-X2"), figur("eigen-3")]));
        ordnerFehler.add("eigen-3");
        const liste = await loadOwnFigures();
        expect(liste.map((f) => [f.id, f.ordner])).toEqual([["eigen-1", "/daten/figuren/eigen-1"]]);
        expect(warn.mock.calls.map((c) => [c[0], c[1]])).toEqual([
            ["Figur übersprungen:", "eigen-X2"],
            ["Figur übersprungen:", "eigen-3"],
        ]);
        expect(gespeichert()).toHaveLength(3);

        await rememberOwnFigure(figur("eigen-4", { ordner: "/daten/figuren/eigen-4" }));
        expect(gespeichert().map((f) => f.id)).toEqual(["eigen-1", "eigen-4"]);
        expect(gespeichert().every((f) => !("ordner" in f))).toBe(true);
        expect(useAppStore.getState().eigeneFiguren.map((f) => f.ordner)).toEqual(["/daten/figuren/eigen-1", "/daten/figuren/eigen-4"]);
    });

    it("reads an unreadable setting as an empty list", async () => {
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        settings.set("eigene_figuren", "{kaputt");
        expect(await loadOwnFigures()).toEqual([]);
        expect(fehler.mock.calls[0]?.[0]).toBe("Eigene Figuren nicht lesbar:");
    });

    it("moves a changed figure to the end and keeps the other members' order", async () => {
        await rememberOwnFigure(figur("eigen-1"));
        await rememberOwnFigure(figur("eigen-2"));
        await rememberOwnFigure(figur("eigen-1", { name: "Nova" }));
        expect(gespeichert().map((f) => [f.id, f.name])).toEqual([
            ["eigen-2", "Luna"],
            ["eigen-1", "Nova"],
        ]);
        expect(Object.keys(gespeichert()[0]!)).toEqual(["id", "name", "wesen", "ton", "stil", "beschreibung", "aura", "posen"]);
    });

    it("keeps the list when removing the folder fails", async () => {
        await rememberOwnFigure(figur("eigen-1"));
        hub.handle("figur_loeschen", () => {
            throw "Der Ordner ließ sich nicht löschen.";
        });
        await expect(deleteOwnFigure("eigen-1")).rejects.toBe("Der Ordner ließ sich nicht löschen.");
        expect(gespeichert().map((f) => f.id)).toEqual(["eigen-1"]);
        expect(characters["eigen-1"]?.name).toBe("Luna");

        hub.handle("figur_loeschen", () => null);
        await deleteOwnFigure("eigen-1");
        expect(gespeichert()).toEqual([]);
        expect(characters["eigen-1"]).toBeUndefined();
    });
});

describe("the registry", () => {
    it("enters table and voice entries after the built-in ones and drops a deleted figure's entries", () => {
        registerOwnFigures([figur("eigen-1", { stimme: { modell: "de_DE-mls-medium", sprecher: "104" } }), figur("eigen-2", { name: "Bo", wesen: "", ton: "" })]);
        expect(Object.keys(characters).slice(-2)).toEqual(["eigen-1", "eigen-2"]);
        expect(characters["eigen-1"]).toEqual({ name: "Luna", identity: "Du bist Luna. neugierig", recommendedTone: "kreativ" });
        expect(characters["eigen-2"]).toEqual({ name: "Bo", identity: "Du bist Bo.", recommendedTone: "ausgewogen" });
        expect(voiceOf("eigen-1")).toEqual({ modell: "de_DE-mls-medium", sprecher: "104" });

        registerOwnFigures([figur("eigen-2")]);
        expect(characters["eigen-1"]).toBeUndefined();
        expect(voiceOf("eigen-1")).toEqual(voiceOf("quonda"));
        expect(useAppStore.getState().eigeneFiguren.map((f) => f.id)).toEqual(["eigen-2"]);
    });

    it("skips records from another window whose id breaks the rule", () => {
        const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
        registerOwnFigures([figur("eigen-1'] { color: red } [x='"), "kein Objekt", figur("eigen-7")]);
        expect(useAppStore.getState().eigeneFiguren.map((f) => f.id)).toEqual(["eigen-7"]);
        expect(warn).toHaveBeenCalledTimes(2);
        expect(warn.mock.calls[0]?.[0]).toBe("Figur übersprungen:");
    });

    it.each([
        ["lower case with #", "#7fb7ff", "127, 183, 255"],
        ["capitals without #", "7FB7FF", "127, 183, 255"],
        ["a colour name", "blau", "255, 255, 255"],
        ["style text", "#000000; } body { display: none", "255, 255, 255"],
    ])("parses an aura colour: %s", (_name, farbe, rgb) => {
        expect(auraRgb(farbe)).toBe(rgb);
    });

    it("writes one glow rule per figure with an aura and none for a shadow", () => {
        const regeln = auraRegeln([figur("eigen-1", { aura: { art: "aura", farbe: " 7FB7FF " } }), figur("eigen-2", { aura: { art: "schatten", farbe: "#ff0000" } })]);
        expect(regeln.split("\n")).toHaveLength(1);
        expect(regeln).toContain("[data-figur='eigen-1'] {");
        expect(regeln).toContain("--figur-schatten-gross: drop-shadow(0 0 8px rgba(127, 183, 255, 0.65)) drop-shadow(0 0 22px rgba(127, 183, 255, 0.35));");
        expect(regeln).toContain("--figur-schatten-mini: drop-shadow(0 0 2px rgba(127, 183, 255, 0.8)) drop-shadow(0 0 4px rgba(127, 183, 255, 0.4));");
    });

    it.each([
        ["flying with its own pose", ["steht", "fliegen"], "fliegt", "fliegen"],
        ["flying without it walks", ["steht"], "fliegt", "laeuft"],
        ["hanging with the wriggle pose", ["zappeln"], "haengt", "zappeln"],
        ["carried without it", ["steht"], "getragen", "vitruvian"],
        ["sleeping", ["steht"], "schlaeft", "schlafen"],
        ["walking", ["steht"], "geht", "laeuft"],
        ["a state not in the table", ["steht"], "jubelt", "steht"],
    ])("chooses the pose for a state: %s", (_name, posen, zustand, pose) => {
        registerOwnFigures([figur("eigen-5", { posen })]);
        expect(ownPoseForState("eigen-5", zustand)).toBe(pose);
    });

    it.each([
        ["a pose it has", "winkt", `asset://localhost/${encodeURIComponent("/f/eigen-5/winkt.png")}?v=42`],
        ["a pose it lacks shows it standing", "tanzt", `asset://localhost/${encodeURIComponent("/f/eigen-5/steht.png")}?v=42`],
    ])("answers the picture of an own figure: %s", (_name, pose, url) => {
        registerOwnFigures([figur("eigen-5", { posen: ["steht", "winkt"], stand: 42, ordner: "/f/eigen-5" })]);
        expect(posePicture("eigen-5", pose)).toBe(url);
    });

    it("answers the built-in pictures for every other id", () => {
        expect(posePicture("nova", "winkt")).toBe("/assets/poses/nova/winkt.png");
    });
});
