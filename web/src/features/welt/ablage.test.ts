import { describe, expect, it } from "vitest";
import { ablagePunkt, bilderAblegen, istBildPfad, tafelBildLage, type AblageUmgebung } from "./ablage";

function umgebung(o: { tafelOffen: boolean; groessteZ?: number; scheitert?: string }) {
    const log: string[] = [];
    const board: { path: string; lage: ReturnType<typeof tafelBildLage> }[] = [];
    const meldungen: string[] = [];
    const u: AblageUmgebung = {
        importieren: async (nodeId, src) => {
            if (src === o.scheitert) throw new Error("No such file or directory (os error 2)");
            log.push(`import ${nodeId} ${src}`);
            return `/daten/images/${src.split("/").pop()}`;
        },
        eintragen: async (nodeId, path, name) => void log.push(`eintragen ${nodeId} ${path} ${name}`),
        tafelOffen: () => o.tafelOffen,
        groessteZ: () => o.groessteZ ?? 0,
        aufsBoard: (path, _nodeId, lage) => void board.push({ path, lage }),
        galerieNeuLaden: async (nodeId) => void log.push(`galerie ${nodeId}`),
        melden: async (conv, text) => void meldungen.push(`${conv}: ${text}`),
        text: (key) => ({ "msg.onBoard": "sie liegen jetzt auf dem Whiteboard.", "msg.gallery": "sie liegen jetzt in der Galerie dieses Bereichs." })[key] ?? key,
        jetzt: () => 1_700_000_012_345,
        fehler: (prefix, e) => void log.push(`${prefix} ${(e as Error).message}`),
    };
    return { u, log, board, meldungen };
}

const bereich = { id: "n-garten", conversationId: "c-garten" };

describe("dropping pictures on the world view", () => {
    it("lays three pictures 26 px apart on the open board, above everything, and says so with the plural", async () => {
        const { u, board, meldungen, log } = umgebung({ tafelOffen: true, groessteZ: 3 });
        const n = await bilderAblegen(["/tmp/a.png", "/tmp/b.JPG", "/tmp/notiz.txt", "/tmp/c.webp"], { x: 400, y: 300 }, bereich, u);
        expect(n).toBe(3);
        expect(board.map((b) => b.lage)).toEqual([
            { x: 270, y: 200, w: 260, h: 200, z: 12345 },
            { x: 296, y: 226, w: 260, h: 200, z: 12346 },
            { x: 322, y: 252, w: 260, h: 200, z: 12347 },
        ]);
        expect(log).toContain("eintragen n-garten /daten/images/b.JPG b.JPG");
        expect(log.at(-1)).toBe("galerie n-garten");
        expect(meldungen).toEqual(["c-garten: 📎 3 Bilder reingezogen — sie liegen jetzt auf dem Whiteboard."]);
    });

    it("says one picture without the plural, names the gallery with the board closed, and skips a failing file", async () => {
        const { u, board, meldungen, log } = umgebung({ tafelOffen: false, scheitert: "/tmp/weg.png" });
        expect(await bilderAblegen(["/tmp/weg.png", "/tmp/da.gif"], { x: 10, y: 10 }, bereich, u)).toBe(1);
        expect(board).toEqual([]);
        expect(log).toContain("Drop-Import: No such file or directory (os error 2)");
        expect(meldungen).toEqual(["c-garten: 📎 1 Bild reingezogen — sie liegen jetzt in der Galerie dieses Bereichs."]);
    });

    it("posts nothing when no picture arrived or the area has no conversation", async () => {
        const a = umgebung({ tafelOffen: true, scheitert: "/tmp/weg.png" });
        await bilderAblegen(["/tmp/weg.png"], { x: 0, y: 0 }, bereich, a.u);
        const b = umgebung({ tafelOffen: true });
        await bilderAblegen(["/tmp/da.png"], { x: 0, y: 0 }, { id: "n-x", conversationId: null }, b.u);
        expect([a.meldungen, b.meldungen, b.board.length]).toEqual([[], [], 1]);
    });

    it.each([
        { name: "near the corner stays on the board", drop: { x: 50, y: 40 }, i: 1, ms: 5, z: 0, erwartet: { x: 0, y: 0, w: 260, h: 200, z: 6 } },
        { name: "a wrapped clock stays above the board's top item", drop: { x: 500, y: 500 }, i: 0, ms: 100_000_017, z: 4000, erwartet: { x: 370, y: 400, w: 260, h: 200, z: 4001 } },
    ])("places: $name", ({ drop, i, ms, z, erwartet }) => {
        expect(tafelBildLage(drop, i, ms, z)).toEqual(erwartet);
    });

    it("turns the reported physical position into logical pixels, 200, 200 when none came", () => {
        expect([ablagePunkt({ x: 800, y: 600 }, 2), ablagePunkt(null, 2), ablagePunkt(undefined, 1)]).toEqual([
            { x: 400, y: 300 },
            { x: 100, y: 100 },
            { x: 200, y: 200 },
        ]);
    });

    it.each([
        { path: "/a/B.PNG", bild: true },
        { path: "/a/x.jpeg", bild: true },
        { path: "/a/x.bmp", bild: true },
        { path: "/a/.png", bild: false },
        { path: "/a.png/notiz", bild: false },
        { path: "/a/film.mp4", bild: false },
    ])("counts $path as a picture: $bild", ({ path, bild }) => {
        expect(istBildPfad(path)).toBe(bild);
    });
});
