import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { eintraege, protokollZuruecksetzen, setzeProtokoll } from "../../shared/protokoll/protokoll";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { vergissDb } from "../daten/db";
import { gedaechtnisSql, retrieveMemory, type GedaechtnisFunde } from "../daten/suche";
import { gedaechtnisAus, HINTERGRUND_KOPF, memoryContext } from "./gedaechtnis";

const knoten = (id: string, label: string, conversationId: string | null = null): OrbitNode => ({
    id,
    parentId: null,
    label,
    type: "branch",
    icon: "●",
    color: "blue",
    position: 0,
    world: null,
    conversationId,
    coverPath: null,
    favorite: false,
    tag: null,
});

const NODES = [knoten("kueche", "Küche", "c-kueche"), knoten("garten", "Garten"), knoten("reise", "Reise"), knoten("buch", "Bücher")];
const funde = (teil: Partial<GedaechtnisFunde>): GedaechtnisFunde => ({ areas: [], messages: [], notes: [], images: [], ...teil });
const GROSS = "llama3.1:8b";

describe("gedaechtnisAus", () => {
    const rezept = funde({
        notes: [{ id: "o1", nodeId: "kueche", text: "Rezept:  Rhabarber\nKompott mit Vanille" }],
        areas: [{ id: "garten", label: "Garten" }],
    });

    it.each([
        {
            name: "without asking back only the sources",
            text: "Was mache ich mit Rhabarber für ein Rezept?",
            modell: GROSS,
            kontext: "",
        },
        {
            name: "asking back with a large model adds the background",
            text: "Weißt du noch das Rezept mit Rhabarber?",
            modell: GROSS,
            kontext: `${HINTERGRUND_KOPF}\n- (Insel „Küche", Notiz) Rezept: Rhabarber Kompott mit Vanille`,
        },
        { name: "asking back with a small model: sources only", text: "Weißt du noch das Rezept mit Rhabarber?", modell: "gemma4:e2b-it-q4_K_M", kontext: "" },
        { name: "asking back in other words and any case", text: "LAUT MEINEN NOTIZEN: Rezept, Rhabarber", modell: GROSS, kontext: "x" },
    ])("$name", ({ text, modell, kontext }) => {
        const g = gedaechtnisAus(text, ["rezept", "rhabarber"], rezept, NODES, modell);
        expect(g.sources).toEqual([{ nodeId: "kueche", label: "Küche" }]);
        if (kontext === "x") expect(g.contextText.startsWith(HINTERGRUND_KOPF)).toBe(true);
        else expect(g.contextText).toBe(kontext);
    });

    it.each([
        { name: "two words: a score of one does not count", words: ["rezept", "garten"], f: funde({ notes: [{ id: "o", nodeId: "kueche", text: "Rezept" }] }), quellen: [] },
        { name: "two words: both in one snippet count", words: ["rezept", "garten"], f: funde({ notes: [{ id: "o", nodeId: "kueche", text: "Rezept aus dem Garten" }] }), quellen: ["kueche"] },
        {
            name: "one word: only areas count",
            words: ["garten"],
            f: funde({ areas: [{ id: "garten", label: "Garten" }], notes: [{ id: "o", nodeId: "kueche", text: "Garten" }], images: [{ id: "i", nodeId: "reise", prompt: "Garten" }] }),
            quellen: ["garten"],
        },
        {
            name: "a chat counts through the area owning its conversation; others have no node",
            words: ["mond", "sonne"],
            f: funde({ messages: [{ id: "m1", content: "Mond und Sonne", conversationId: "c-kueche" }, { id: "m2", content: "Mond und Sonne", conversationId: "c-weg" }] }),
            quellen: ["kueche"],
        },
        {
            name: "the higher score first, at most three distinct nodes",
            words: ["mond", "sonne", "sterne"],
            f: funde({
                notes: [
                    { id: "a", nodeId: "garten", text: "Mond Sonne" },
                    { id: "b", nodeId: "garten", text: "Mond Sonne" },
                    { id: "c", nodeId: "reise", text: "Mond Sonne Sterne" },
                    { id: "d", nodeId: "buch", text: "Sonne Sterne" },
                    { id: "e", nodeId: "kueche", text: "Sterne Mond" },
                    { id: "f", nodeId: "", text: "Mond Sonne Sterne" },
                ],
            }),
            quellen: ["reise", "garten", "buch"],
        },
    ])("$name", ({ words, f, quellen }) => {
        expect(gedaechtnisAus("ohne", words, f, NODES, GROSS).sources.map((q) => q.nodeId)).toEqual(quellen);
    });

    it("background: no chats, repeats by their first 60 characters skipped, at most three lines cut at 140", () => {
        const lang = `Mond Sonne ${"x".repeat(200)}`;
        const g = gedaechtnisAus(
            "Erinnerst du dich?",
            ["mond", "sonne"],
            funde({
                areas: [{ id: "garten", label: "Mond Sonne" }],
                messages: [{ id: "m", content: "Mond Sonne im Chat", conversationId: "c-kueche" }],
                notes: [
                    { id: "a", nodeId: "reise", text: lang },
                    { id: "b", nodeId: "buch", text: `${lang.slice(0, 60).toUpperCase()} anders` },
                    { id: "c", nodeId: "kueche", text: "Mond und Sonne" },
                ],
                images: [{ id: "i", nodeId: "kueche", prompt: "Sonne über dem Mond" }],
            }),
            NODES,
            GROSS,
        );
        expect(g.contextText.split("\n")).toEqual([
            HINTERGRUND_KOPF,
            `- (Insel „Garten", Bereich) Mond Sonne`,
            `- (Insel „Reise", Notiz) ${lang.slice(0, 140)}`,
            `- (Insel „Küche", Notiz) Mond und Sonne`,
        ]);
    });

    it("a source without a loaded node is labelled Bereich", () => {
        const g = gedaechtnisAus("x", ["atlas"], funde({ areas: [{ id: "neu", label: "Atlas" }] }), NODES, GROSS);
        expect(g.sources).toEqual([{ nodeId: "neu", label: "Bereich" }]);
    });
});

describe("retrieveMemory and memoryContext", () => {
    let selects: { query: string; values: unknown[] }[];

    beforeEach(() => {
        vergissDb();
        vi.stubGlobal("localStorage", new TestStorage());
        protokollZuruecksetzen();
        selects = [];
        const hub = new MockHub();
        hub.handle("profil_db_url", () => "sqlite:q.db");
        hub.handle("sql_laden", (a: { db: string }) => a.db);
        hub.handle("protokoll_schreiben", () => null);
        hub.handle("sql_select", (a: { query: string; values: unknown[] }) => {
            selects.push(a);
            return a.query.includes("FROM orbit_nodes") ? [{ id: "garten", label: "Gartenhaus" }] : [];
        });
        installTransport(hub.connect("dancer"));
    });

    afterEach(() => vi.unstubAllGlobals());

    it("binds one pattern per word of three or more characters (the first five) and the current conversation last", async () => {
        setzeProtokoll(true);
        const f = await retrieveMemory(["ab", "mond", "see", "rad", "haus", "baum", "zelt"], "c-jetzt");
        const sql = gedaechtnisSql(5);
        expect(sql.nachrichten).toContain("conversation_id != $6 AND (content LIKE $1 OR content LIKE $2 OR content LIKE $3 OR content LIKE $4 OR content LIKE $5)");
        const muster = ["%mond%", "%see%", "%rad%", "%haus%", "%baum%"];
        expect(selects.map((s) => [s.query, s.values])).toEqual([
            [sql.bereiche, muster],
            [sql.nachrichten, [...muster, "c-jetzt"]],
            [sql.notizen, muster],
            [sql.bilder, muster],
        ]);
        expect(f.areas).toEqual([{ id: "garten", label: "Gartenhaus" }]);
        expect(eintraege().map((e) => [e.ebene, e.text]).at(-1)).toEqual([
            "gedaechtnis",
            "Gedächtnis: 1 Bereiche, 0 Nachrichten, 0 Notizen, 0 Bilder für „mond“, „see“, „rad“, „haus“, „baum“",
        ]);
    });

    it("a text without keywords asks nothing", async () => {
        const store = erzeugeAppStore();
        expect(await memoryContext("Wie war das mit dir?", "c-1", store)).toEqual({ contextText: "", sources: [] });
        expect(await retrieveMemory(["ab", "c"], "c-1")).toEqual({ areas: [], messages: [], notes: [], images: [] });
        expect(selects).toEqual([]);
    });

    it("memoryContext uses the store's nodes for the labels", async () => {
        const store = erzeugeAppStore();
        store.getState().setOrbitNodes([knoten("garten", "Mein Garten")]);
        expect(await memoryContext("Gartenhaus", "c-1", store)).toEqual({ contextText: "", sources: [{ nodeId: "garten", label: "Mein Garten" }] });
    });
});
