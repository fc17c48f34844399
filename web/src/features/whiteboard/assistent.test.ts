import { describe, expect, it } from "vitest";
import { absichtLesen, anfrageText, antwortLesen, antwortTexte, anwenden, klingtNachBericht, nachFarbe, normalform, rasterZelle, type Antwort, type BoardNotiz } from "./assistent";

describe("what the request allows", () => {
    it.each([
        { bitte: "Sortiere nach Farbe", text: false, farbe: true, loeschen: false },
        { bitte: "Ordne die Notizen nach Themen", text: false, farbe: false, loeschen: false },
        { bitte: "sortier sie nach thema", text: false, farbe: true, loeschen: false },
        { bitte: "Schreib das um", text: true, farbe: true, loeschen: false },
        { bitte: "schreibe alles neu", text: true, farbe: true, loeschen: false },
        { bitte: "Schreib eine Notiz zum Umzug", text: false, farbe: false, loeschen: false },
        { bitte: "Formulier es neu", text: true, farbe: true, loeschen: false },
        { bitte: "Bitte kürzen", text: true, farbe: true, loeschen: false },
        { bitte: "please edit the second note", text: true, farbe: true, loeschen: false },
        { bitte: "credit the author", text: false, farbe: false, loeschen: false },
        { bitte: "make them blue", text: false, farbe: true, loeschen: false },
        { bitte: "group by topic", text: false, farbe: true, loeschen: false },
        { bitte: "Räum das weg", text: false, farbe: false, loeschen: true },
        { bitte: "Räum das Board auf", text: false, farbe: false, loeschen: false },
        { bitte: "wirf den Zettel weg", text: false, farbe: false, loeschen: true },
        { bitte: "Lösch die alten Ideen", text: false, farbe: false, loeschen: true },
        { bitte: "remove the duplicates", text: false, farbe: false, loeschen: true },
        { bitte: "removed items", text: false, farbe: false, loeschen: false },
    ])("$bitte", ({ bitte, text, farbe, loeschen }) => {
        expect(absichtLesen(bitte)).toEqual({ text, farbe, loeschen });
    });
});

describe("texts compared and refused", () => {
    it.each([
        { roh: "  Ich HABE   aufgeräumt! ", form: "ich habe aufgeräumt" },
        { roh: "Größe: 3×4 m²", form: "größe 34 m" },
        { roh: "✨🎉", form: "" },
    ])("normal form of $roh", ({ roh, form }) => expect(normalform(roh)).toBe(form));

    it.each([
        { text: "Ich habe aufgeräumt", bericht: true },
        { text: "Hab alles sortiert.", bericht: true },
        { text: "Quonda hat die Notizen zusammengefasst", bericht: true },
        { text: "Erledigt: drei Gruppen", bericht: true },
        { text: "Fertig!", bericht: true },
        { text: "Fertigteile bestellen", bericht: false },
        { text: "Habe Hunger", bericht: false },
        { text: "Wer hat den Plan erstellt", bericht: true },
        { text: "Die Katze hat alles sortiert", bericht: false },
    ])("report-like: $text", ({ text, bericht }) => expect(klingtNachBericht(text)).toBe(bericht));
});

describe("reading the answer", () => {
    it.each([
        { name: "plain", roh: '{"reply":"ok","actions":[{"op":"add_note","text":"A"}],"relayout":null}', reply: "ok", n: 1, relayout: null },
        { name: "fenced with prose", roh: 'Klar!\n```json\n{"reply":"","actions":[],"relayout":"by_color"}\n```\nViel Spaß', reply: "", n: 0, relayout: "by_color" },
        { name: "text around the object", roh: 'Hier: {"actions":[{"op":"delete_note","id":"x"}]} fertig', reply: "", n: 1, relayout: null },
        { name: "unknown relayout", roh: '{"actions":[{}],"relayout":"spiral"}', reply: "", n: 1, relayout: null },
    ])("$name", ({ roh, reply, n, relayout }) => {
        const a = antwortLesen(roh);
        expect(a && { reply: a.reply, n: a.actions.length, relayout: a.relayout }).toEqual({ reply, n, relayout });
    });

    it.each([
        { name: "no JSON", roh: "Ich würde die Notizen nach Farbe sortieren." },
        { name: "broken JSON", roh: '{"reply": "x", "actions": [' },
        { name: "nothing to do", roh: '{"reply":"Sieht gut aus","actions":[],"relayout":null}' },
        { name: "actions not a list", roh: '{"reply":"x","actions":{"op":"add_note"}}' },
        { name: "an array", roh: "[1, 2]" },
    ])("not understood: $name", ({ roh }) => expect(antwortLesen(roh)).toBeNull());
});

describe("the grid", () => {
    it.each([
        { breite: 1000, i: 0, x: 60, y: 96 },
        { breite: 1000, i: 3, x: 756, y: 96 },
        { breite: 1000, i: 4, x: 60, y: 288 },
        { breite: 600, i: 2, x: 60, y: 288 },
        { breite: 520, i: 1, x: 60, y: 288 },
        { breite: 100, i: 2, x: 60, y: 480 },
    ])("cell $i on $breite px", ({ breite, i, x, y }) => expect(rasterZelle(i, breite)).toEqual({ x, y }));

    it("sorts by colour in the fixed order, keeping the order within a colour", () => {
        const n = ["white", "yellow", "blue", "yellow", "pink", "green"].map((color, i) => ({ id: `n${i}`, color }));
        expect(nachFarbe(n).map((x) => x.id)).toEqual(["n1", "n3", "n4", "n2", "n5", "n0"]);
    });
});

const notiz = (id: string, text: string, color = "yellow", x = 500, y = 500): BoardNotiz => ({ id, text, color, x, y });
const antwort = (actions: unknown[], reply = "", relayout: Antwort["relayout"] = null): Antwort => ({ reply, actions, relayout });
const ids = () => {
    let n = 0;
    return () => `neu${++n}`;
};

describe("running the answer", () => {
    const board = [notiz("a", "Milch kaufen", "pink"), notiz("b", "Zahnarzt anrufen", "blue")];

    it("adds notes at the next free grid cells, with valid colours and cut texts", () => {
        const e = anwenden(
            antwort([
                { op: "add_note", text: "Brot", color: "green" },
                { op: "add_note", text: "x".repeat(400), color: "lila" },
            ]),
            "Was fehlt noch?",
            board,
            1000,
            ids(),
        );
        expect(e.neu).toEqual(["neu1", "neu2"]);
        expect(e.notizen.slice(2).map((n) => [n.x, n.y, n.color, n.text.length])).toEqual([
            [524, 96, "green", 4],
            [756, 96, "yellow", 300],
        ]);
        expect(e.abgelehnt).toBe(0);
    });

    it.each([
        { name: "report", text: "Ich habe aufgeräumt" },
        { name: "duplicate of an old note", text: "milch  KAUFEN!" },
        { name: "echo of the reply", text: "Alles sortiert nach Farbe" },
        { name: "part of the reply", text: "nach Farbe" },
        { name: "empty normal form", text: "🙂" },
    ])("refuses a new note: $name", ({ text }) => {
        const e = anwenden(antwort([{ op: "add_note", text }], "Alles sortiert nach Farbe."), "mach was", board, 1000, ids());
        expect([e.neu, e.abgelehnt]).toEqual([[], 1]);
    });

    it("refuses a note that this answer already added", () => {
        const e = anwenden(antwort([{ op: "add_note", text: "Brot" }, { op: "add_note", text: "brot" }]), "x", board, 1000, ids());
        expect([e.neu.length, e.abgelehnt]).toEqual([1, 1]);
    });

    it("keeps the texts when only sorting was asked, and says so", () => {
        const e = anwenden(
            antwort([{ op: "update_note", id: "a", text: "Hafermilch kaufen", color: "yellow" }], "Sortiert!", "by_color"),
            "Sortiere nach Farbe",
            board,
            1000,
            ids(),
        );
        expect(e.notizen.map((n) => [n.id, n.text, n.color, n.x, n.y])).toEqual([
            ["a", "Milch kaufen", "yellow", 60, 96],
            ["b", "Zahnarzt anrufen", "blue", 292, 96],
        ]);
        expect(e.abgelehnt).toBe(1);
        expect(antwortTexte("Sortiert!", e.abgelehnt)).toEqual({
            anzeige: "🪄 Sortiert! (Deine Zettel habe ich dabei nicht angefasst.)",
            chat: "🪄 (Whiteboard) Sortiert! (Deine Zettel habe ich dabei nicht angefasst.)",
        });
    });

    it("changes texts and deletes only when asked, and only notes on this board", () => {
        const a = [
            { op: "update_note", id: "a", text: "Hafermilch kaufen" },
            { op: "delete_note", id: "b" },
            { op: "delete_note", id: "fremd" },
            { op: "update_note", id: "fremd", text: "gekapert" },
            { op: "add_note" },
            "Unsinn",
            null,
        ];
        const darf = anwenden(antwort(a), "Ändere die Milch und lösche den Zahnarzt", board, 1000, ids());
        expect([darf.notizen.map((n) => [n.id, n.text]), darf.geloescht, darf.abgelehnt]).toEqual([[["a", "Hafermilch kaufen"]], ["b"], 2]);
        const nicht = anwenden(antwort(a), "Was fehlt noch?", board, 1000, ids());
        expect([nicht.notizen.map((n) => n.text), nicht.geloescht, nicht.abgelehnt]).toEqual([["Milch kaufen", "Zahnarzt anrufen"], [], 4]);
    });

    it("tidies every note onto the grid, new ones included, in board order", () => {
        const e = anwenden(antwort([{ op: "add_note", text: "Brot" }], "", "grid"), "räum auf", board, 600, ids());
        expect(e.notizen.map((n) => [n.id, n.x, n.y])).toEqual([
            ["a", 60, 96],
            ["b", 292, 96],
            ["neu1", 60, 288],
        ]);
    });

    it("an empty reply reads Erledigt", () => {
        expect(antwortTexte("", 0)).toEqual({ anzeige: "Erledigt ✓", chat: "🪄 (Whiteboard) Erledigt ✓" });
    });
});

describe("the request", () => {
    it("lists the notes as JSON, the picture count and the request between the fixed lines", () => {
        const zeilen = anfrageText([notiz("a", 'Sag "hallo"', "pink")], 2, "Ordne das").split("\n");
        expect(zeilen.slice(0, 9)).toEqual([
            "Du bist Quonda und arbeitest am digitalen Whiteboard deines Menschen.",
            "Setze die Bitte in konkrete Board-Aktionen um.",
            "Antworte AUSSCHLIESSLICH mit JSON — kein Markdown, keine Erklärung davor oder danach.",
            "",
            "Vorhandene Notizen (JSON):",
            '[{"id":"a","text":"Sag \\"hallo\\"","color":"pink"}]',
            "Bilder auf dem Board: 2",
            "",
            "Bitte des Menschen: Ordne das",
        ]);
        expect(zeilen).toContain("Halte Notiztexte kurz (max ~12 Wörter). Verwende nur vorhandene ids.");
    });
});
