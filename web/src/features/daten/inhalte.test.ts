import { beforeEach, describe, expect, it } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { vergissDb } from "./db";
import { countNotes, drawingBounds, drawingMeta, mediaMeta, objectTitle, updatePlacement, zuruecklegenId } from "./inhalte";

describe("objectTitle", () => {
    it.each([
        { name: "text on one line", kind: "note", text: "  Einkauf\n\tMilch  Brot ", path: null, titel: "Einkauf Milch Brot" },
        { name: "non-ASCII blanks count as white space", kind: "note", text: "a\u00a0\u2003b\u3000", path: null, titel: "a b" },
        { name: "cut to 60 characters plus an ellipsis", kind: "note", text: "x".repeat(61), path: null, titel: `${"x".repeat(60)}…` },
        { name: "60 characters stay whole", kind: "note", text: "y".repeat(60), path: null, titel: "y".repeat(60) },
        { name: "cut by characters, not code units", kind: "note", text: "😀".repeat(61), path: null, titel: `${"😀".repeat(60)}…` },
        { name: "empty note", kind: "note", text: "  ", path: null, titel: "Notiz ohne Text" },
        { name: "unknown kind", kind: "weird", text: "", path: null, titel: "Notiz ohne Text" },
        { name: "image by its file name", kind: "image", text: "", path: "/home/u/bilder/Sonne.png", titel: "Sonne.png" },
        { name: "image without a path", kind: "image", text: "", path: null, titel: "Bild" },
        { name: "video", kind: "video", text: "", path: "", titel: "Video" },
        { name: "sound by its file name", kind: "audio", text: "", path: "/a/lied.wav", titel: "lied.wav" },
        { name: "sound without a path", kind: "audio", text: "", path: null, titel: "Ton" },
        { name: "drawing", kind: "drawing", text: "", path: null, titel: "Zeichnung" },
    ])("$name", ({ kind, text, path, titel }) => {
        expect(objectTitle(kind, text, path)).toBe(titel);
    });
});

describe("meta defaults", () => {
    it.each([
        { name: "missing", meta: null },
        { name: "not JSON", meta: "{points: [" },
        { name: "an array", meta: "[[1,2]]" },
        { name: "wrong types", meta: JSON.stringify({ points: "x", strokeWidth: "3", originX: null, naturalW: 0, naturalH: -5 }) },
    ])("a drawing with $name meta has no points, width 3, origin 0, size 1 × 1", ({ meta }) => {
        expect(drawingMeta(meta)).toEqual({ points: [], strokeWidth: 3, originX: 0, originY: 0, naturalW: 1, naturalH: 1 });
    });

    it("a drawing keeps its stored values and drops broken points", () => {
        const meta = JSON.stringify({ points: [[1, 2], [3], "x", [5, 6]], strokeWidth: 5, originX: 1, originY: 2, naturalW: 4, naturalH: 4 });
        expect(drawingMeta(meta)).toEqual({ points: [[1, 2], [5, 6]], strokeWidth: 5, originX: 1, originY: 2, naturalW: 4, naturalH: 4 });
    });

    it.each([
        { name: "stored title", meta: '{"title":"Mein Lied","coverPath":"/c.png"}', path: "/a/x.wav", title: "Mein Lied", cover: "/c.png" },
        { name: "title from the file name", meta: "{}", path: "/a/mein__lied-2_final.mp3", title: "mein lied 2 final", cover: null },
        { name: "broken meta", meta: "{", path: "/a/--clip--.mp4", title: "clip", cover: null },
        { name: "empty title", meta: '{"title":"  "}', path: "/a/b.c.mp4", title: "b.c", cover: null },
        { name: "nothing left but blanks", meta: "{}", path: "/a/__.mp4", title: "__.mp4", cover: null },
        { name: "no extension", meta: "{}", path: "/a/.hidden", title: ".hidden", cover: null },
    ])("media: $name", ({ meta, path, title, cover }) => {
        expect(mediaMeta(meta, path)).toEqual({ title, coverPath: cover });
    });
});

describe("drawingBounds", () => {
    it.each([
        { name: "box of the points", points: [[10, 20], [30, 5], [15, 40]] as [number, number][], box: { originX: 10, originY: 5, naturalW: 20, naturalH: 35 } },
        { name: "a single point is 1 × 1", points: [[7, 8]] as [number, number][], box: { originX: 7, originY: 8, naturalW: 1, naturalH: 1 } },
        { name: "a flat line is at least 1 high", points: [[0, 3], [50, 3.5]] as [number, number][], box: { originX: 0, originY: 3, naturalW: 50, naturalH: 1 } },
        { name: "no points", points: [] as [number, number][], box: { originX: 0, originY: 0, naturalW: 1, naturalH: 1 } },
    ])("$name", ({ points, box }) => {
        expect(drawingBounds(points)).toEqual(box);
    });
});

it("a put-back id is pl-{ms}-{six base-36 characters}", () => {
    expect(zuruecklegenId(1_700_000_000_123, () => 0.999)).toBe("pl-1700000000123-zzzzzz");
    expect(zuruecklegenId()).toMatch(/^pl-\d{13}-[0-9a-z]{6}$/);
});

describe("statements", () => {
    let hub: MockHub;
    beforeEach(() => {
        vergissDb();
        hub = new MockHub();
        hub.handle("profil_db_url", () => "sqlite:quonda.db");
        hub.handle("sql_laden", (args: { db: string }) => args.db);
        hub.handle("sql_execute", () => ({ rowsAffected: 1, lastInsertId: 0 }));
        installTransport(hub.connect("dancer"));
    });

    it("updatePlacement sets the patch's columns in order, groupId as group_id, flags as 1/0", async () => {
        await updatePlacement("pl-1", { x: 5, groupId: null, visible: false, color: "blue" });
        expect(hub.callsOf("sql_execute").map((c) => c.args)).toEqual([
            { db: "sqlite:quonda.db", query: "UPDATE placements SET x = $1, group_id = $2, visible = $3, color = $4 WHERE id = $5", values: [5, null, 0, "blue", "pl-1"] },
        ]);
    });

    it.each<{ name: string; patch: Record<string, unknown> }>([
        { name: "an unknown field", patch: { x: 1, text: "a" } },
        { name: "a column name smuggled in as a key", patch: { "x = 0, object_id": "b" } },
        { name: "an inherited name", patch: { constructor: 1 } },
    ])("updatePlacement refuses $name without running SQL", async ({ patch }) => {
        await expect(updatePlacement("pl-1", patch as never)).rejects.toMatch(/^Platzierung ändern: unbekanntes Feld/);
        expect(hub.callsOf("sql_execute")).toEqual([]);
    });

    it("updatePlacement with an empty patch writes nothing", async () => {
        await updatePlacement("pl-1", {});
        expect(hub.callsOf("sql_execute")).toEqual([]);
    });

    it("countNotes answers 0 when the database fails", async () => {
        hub.handle("sql_select", () => {
            throw "no such table: objects";
        });
        expect(await countNotes()).toBe(0);
    });
});
