import { describe, expect, it } from "vitest";
import { inline, parse } from "./markdown";

describe("terms Markdown", () => {
    it("reads headings, paragraphs and skips blank lines and rules", () => {
        expect(parse("## 1. Start\n\nText **fett** hier.\n---\n")).toEqual([
            { art: "ueberschrift", stuecke: [{ art: "text", text: "1. Start" }] },
            {
                art: "absatz",
                stuecke: [
                    { art: "text", text: "Text " },
                    { art: "fett", text: "fett" },
                    { art: "text", text: " hier." },
                ],
            },
        ]);
    });

    it("reads a table: the first row is the header, separator rows are skipped, cells trimmed", () => {
        expect(parse("| A | B |\n|---|---|\n| 1 |  zwei |")).toEqual([
            { art: "tabelle", kopf: [[{ art: "text", text: "A" }], [{ art: "text", text: "B" }]], zeilen: [[[{ art: "text", text: "1" }], [{ art: "text", text: "zwei" }]]] },
        ]);
    });

    it("reads numbered and bulleted lines as one list with nested points", () => {
        const [liste] = parse("1. eins\n  - unter\n2. zwei\n- drei");
        expect(liste).toEqual({
            art: "liste",
            punkte: [
                { stuecke: [{ art: "text", text: "eins" }], unter: [{ stuecke: [{ art: "text", text: "unter" }], unter: [] }] },
                { stuecke: [{ art: "text", text: "zwei" }], unter: [] },
                { stuecke: [{ art: "text", text: "drei" }], unter: [] },
            ],
        });
    });

    it.each([
        { name: "https link", text: "[Seite](https://example.org/a)", aus: [{ art: "link", text: "Seite", href: "https://example.org/a" }] },
        { name: "http link", text: "[S](http://example.org)", aus: [{ art: "link", text: "S", href: "http://example.org" }] },
        { name: "javascript stays text", text: "vor [klick](javascript:alert(1)) nach", aus: [{ art: "text", text: "vor klick) nach" }] },
        { name: "a data address stays text", text: "[x](data:text/html,hi)", aus: [{ art: "text", text: "x" }] },
        { name: "markup is text, not HTML", text: "<b>nein</b>", aus: [{ art: "text", text: "<b>nein</b>" }] },
    ])("inline: $name", ({ text, aus }) => {
        expect(inline(text)).toEqual(aus);
    });
});
