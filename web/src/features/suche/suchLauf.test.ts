import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import { leeresErgebnis, searchEverything, SUCHE_SQL, type SuchErgebnis } from "../daten/suche";
import { vergissDb } from "../daten/db";
import { NACHLAUF_MS, SuchLauf } from "./suchLauf";
import type { Hit } from "./treffer";

let hub: MockHub;
let selects: { query: string; values: unknown[] }[];
let antworten: Record<string, unknown[]>;

beforeEach(() => {
    vergissDb();
    vi.stubGlobal("localStorage", new TestStorage());
    selects = [];
    antworten = {};
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { query: string; values: unknown[] }) => {
        selects.push(a);
        return antworten[a.query] ?? [];
    });
    installTransport(hub.connect("dancer"));
});

afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

describe("searchEverything", () => {
    it.each(["", "a", "  ä  "])("sends no SQL for %j and finds nothing", async (q) => {
        expect(await searchEverything(q)).toEqual(leeresErgebnis());
        expect(selects).toEqual([]);
    });

    it("runs four statements with the trimmed pattern, drops pictures without prompt", async () => {
        antworten[SUCHE_SQL.bilder] = [
            { id: "i1", node_id: "n1", prompt: "Mondlandschaft" },
            { id: "i2", node_id: "n1", prompt: null },
        ];
        antworten[SUCHE_SQL.notizen] = [{ id: "o1", node_id: "", text: "Mondkalender" }];
        const e = await searchEverything("  Mond ");
        expect(selects.map((s) => s.values)).toEqual([["%Mond%"], ["%Mond%"], ["%Mond%"], ["%Mond%"]]);
        expect(e.images).toEqual([{ id: "i1", nodeId: "n1", prompt: "Mondlandschaft" }]);
        expect(e.notes).toEqual([{ id: "o1", nodeId: "", text: "Mondkalender" }]);
    });

    it.each([
        { q: "Vude", figur: "nova" },
        { q: "QUONDA", figur: "quonda" },
        { q: "nova", figur: "nova" },
    ])("a query naming a figure ($q) also asks for its latest words by id", async ({ q, figur }) => {
        await searchEverything(q);
        expect(selects.filter((s) => s.query === SUCHE_SQL.figurChats).map((s) => s.values)).toEqual([[figur]]);
    });
});

describe("SuchLauf", () => {
    const store = erzeugeAppStore();
    const lauf = (suchen: (q: string) => Promise<SuchErgebnis>) => {
        const gezeigt: (Hit[] | null)[] = [];
        return { gezeigt, l: new SuchLauf((h) => gezeigt.push(h), () => ({ gespraech: "Gespräch" }), store, suchen) };
    };

    beforeEach(() => {
        vi.useFakeTimers();
        store.setState(store.getInitialState(), true);
    });

    it("a one-letter query searches nothing, shows the hint and clears the highlights", async () => {
        store.getState().setSearchHighlight(["alt"]);
        const suchen = vi.fn(() => Promise.resolve(leeresErgebnis()));
        const { gezeigt, l } = lauf(suchen);
        l.tippen("m");
        await vi.advanceTimersByTimeAsync(NACHLAUF_MS * 2);
        expect(suchen).not.toHaveBeenCalled();
        expect(gezeigt).toEqual([null]);
        expect(store.getState().searchHighlight).toEqual([]);
    });

    it("searches 170 ms after the last key and drops an answer that a newer key overtook", async () => {
        const offen: Record<string, (e: SuchErgebnis) => void> = {};
        const suchen = vi.fn((q: string) => new Promise<SuchErgebnis>((r) => (offen[q] = r)));
        const { gezeigt, l } = lauf(suchen);
        l.tippen("mo");
        await vi.advanceTimersByTimeAsync(NACHLAUF_MS - 1);
        l.tippen("mon");
        await vi.advanceTimersByTimeAsync(NACHLAUF_MS);
        expect(suchen.mock.calls.map((c) => c[0])).toEqual(["mon"]);
        l.tippen("mond");
        await vi.advanceTimersByTimeAsync(NACHLAUF_MS);
        offen.mond!({ ...leeresErgebnis(), areas: [{ id: "n1", label: "Mond" }], notes: [{ id: "o1", nodeId: "n1", text: "Mond" }] });
        offen.mon!({ ...leeresErgebnis(), areas: [{ id: "alt", label: "Monat" }] });
        await vi.advanceTimersByTimeAsync(0);
        expect(gezeigt.map((h) => h?.map((x) => x.key))).toEqual([["a-n1", "n-o1"]]);
        expect(store.getState().searchHighlight).toEqual(["n1"]);
    });

    it("stopping drops the running search; a failed one shows no hits", async () => {
        let fertig: (e: SuchErgebnis) => void = () => {};
        const { gezeigt, l } = lauf(() => new Promise((r) => (fertig = r)));
        l.tippen("mond");
        await vi.advanceTimersByTimeAsync(NACHLAUF_MS);
        l.stoppen();
        fertig({ ...leeresErgebnis(), areas: [{ id: "n1", label: "Mond" }] });
        await vi.advanceTimersByTimeAsync(0);
        expect(gezeigt).toEqual([]);

        vi.spyOn(console, "error").mockImplementation(() => {});
        const b = lauf(() => Promise.reject("database is locked"));
        b.l.tippen("mond");
        await vi.advanceTimersByTimeAsync(NACHLAUF_MS);
        expect(b.gezeigt).toEqual([[]]);
    });
});
