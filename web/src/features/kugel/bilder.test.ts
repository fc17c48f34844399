import { describe, expect, it } from "vitest";
import { BildFolge, ChatLeser, PAUSE_S, ZEIGEN_S } from "./bilder";

describe("reading the chat", () => {
    it("an answer streamed in pieces names boat and sea and ends one sentence", () => {
        const leser = new ChatLeser([{ id: "alt", content: "Ein Boot im Hafen." }]);
        const frage = { id: "f", content: "Erzähl was" };
        const symbole: string[] = [];
        const saetze: string[] = [];
        const antwort = ["Ein Bo", "Ein Boot au", "Ein Boot auf dem Me", "Ein Boot auf dem Meer."];
        for (const [i, text] of antwort.entries()) {
            const r = leser.lesen([{ id: "alt", content: "Ein Boot im Hafen." }, frage, { id: "a", content: text }], i < antwort.length - 1);
            symbole.push(...r.symbole);
            if (r.satz) saetze.push(r.satz);
        }
        // "Erzähl" names the speech bubble; the old message was read before.
        expect(symbole).toEqual(["sprechblase", "boot", "welle"]);
        expect(saetze).toEqual(["Ein Boot auf dem Meer."]);
    });

    it("counts messages written before it started as read when a conversation load brings them", () => {
        const leser = new ChatLeser([], Date.parse("2026-12-16T10:00:00Z"));
        const geladen = [
            { id: "1", content: "Herz", createdAt: "2026-12-16T09:59:59Z" },
            { id: "2", content: "Mond", createdAt: "2026-12-16T10:00:01Z" },
        ];
        expect(leser.lesen(geladen, false).symbole).toEqual(["mond"]);
    });

    it("passes over more than two new messages at once", () => {
        const leser = new ChatLeser([]);
        const viele = ["Herz", "Mond", "Sonne"].map((content, i) => ({ id: String(i), content }));
        expect(leser.lesen(viele, false)).toEqual({ symbole: [], satz: null });
        expect(leser.lesen([...viele, { id: "3", content: "Ein Stern!" }], false)).toEqual({ symbole: ["stern"], satz: "Ein Stern!" });
    });
});

describe("the picture queue", () => {
    it("shows each symbol 3.4 s with a 0.7 s pause between", () => {
        const f = new BildFolge();
        f.einreihen(["boot", "welle"]);
        expect(f.takt(10)).toEqual({ art: "zeigen", id: "boot" });
        expect(f.takt(10 + ZEIGEN_S - 0.01)).toBeNull();
        expect(f.takt(10 + ZEIGEN_S)).toEqual({ art: "ende" });
        expect(f.takt(10 + ZEIGEN_S + PAUSE_S - 0.01)).toBeNull();
        expect(f.takt(10 + ZEIGEN_S + PAUSE_S)).toEqual({ art: "zeigen", id: "welle" });
        expect(f.takt(20)).toEqual({ art: "ende" });
        expect(f.takt(30)).toBeNull();
    });

    it("keeps the last three and does not queue the last symbol again", () => {
        const f = new BildFolge();
        f.einreihen(["herz", "herz", "mond", "sonne", "stern"]);
        expect(f.schlange).toEqual(["mond", "sonne", "stern"]);
        f.takt(0);
        f.einreihen(["stern"]);
        expect(f.schlange).toEqual(["sonne", "stern"]);
        const g = new BildFolge();
        g.einreihen(["mond"]);
        g.takt(0);
        g.einreihen(["mond", "herz"]);
        expect(g.schlange).toEqual(["herz"]);
    });
});
