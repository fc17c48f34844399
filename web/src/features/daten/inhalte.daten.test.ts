// The content model's and the chronicle's data functions against a real database with the application's schema
// (testDatenbank.ts): where thoughts lie, what removing, putting back and sending do, and how events merge. The
// tests of this file run in order on one database, each on what the ones before it left.
import { beforeAll, describe, expect, it } from "vitest";
import type { Json } from "../../bridge/commands";
import { clearChronicle, loadChronicle, loadKartenEreignisse } from "./chronik";
import { deleteOrbitNodes, noteEvent } from "./db";
import {
    clearDrawings,
    countNotes,
    deleteObjectEverywhere,
    deleteObjectsEverywhere,
    gedankeSenden,
    insertBoardImage,
    insertBoardMedia,
    insertConnection,
    insertDrawing,
    insertNote,
    loadBoardImages,
    loadBoardMedia,
    loadConnections,
    loadDrawings,
    loadNotes,
    objectContent,
    objectsInView,
    placeInView,
    placementsOf,
    removeFromView,
    unplacedObjects,
    updatePlacement,
    type Note,
    type PlacementPatch,
} from "./inhalte";
import { testDatenbank, type TestDatenbank } from "./testDatenbank";

const A = "e2e-daten-a";
const B = "e2e-daten-b";
const WEG = "e2e-daten-weg";

type Lage = Omit<Note, "color" | "text">;

describe("content model and chronicle data", () => {
    let t: TestDatenbank;
    const sql = (query: string, values: Json[] = []) => t.select(query, values);
    const exec = (query: string, values: Json[] = []) => t.execute(query, values);
    const fehler = (p: Promise<unknown>) => p.then(() => null, (e: unknown) => String(e));
    const lage = (id: string, node: string, extra: Partial<Lage> = {}): Lage => ({
        id,
        placementId: `p-${id}-${node}`,
        nodeId: node,
        x: 10,
        y: 20,
        w: 210,
        h: 170,
        rotation: 0,
        z: 1,
        groupId: null,
        createdAt: "",
        ...extra,
    });
    const note = (id: string, node: string, text = id): Note => ({ ...lage(id, node), color: "yellow", text });
    const unplatziert = async () => (await unplacedObjects()).map((e) => e.objectId);

    beforeAll(async () => {
        t = await testDatenbank();
        for (const [id, label] of [[A, "Werkbank"], [B, "Atelier"], [WEG, "Bald weg"]])
            await exec("INSERT INTO orbit_nodes (id, parent_id, label, type) VALUES ($1, 'n-inseln', $2, 'branch')", [id!, label!]);
    });

    it("reads back what each insert wrote, with the defaults for broken meta", async () => {
        await insertNote(note("e2e-n1", A, "Erste Notiz"));
        await insertBoardImage({ ...lage("e2e-i1", A), path: "/bilder/sonne.png" });
        await insertBoardMedia({ ...lage("e2e-m1", A), mediaType: "audio", path: "/ton/mein_lied.wav", title: "Lied", coverPath: null });
        await insertDrawing({ ...lage("e2e-d1", A), points: [[5, 5], [25, 15]], strokeWidth: 4, originX: 5, originY: 5, naturalW: 20, naturalH: 10, color: "#00ff00" });
        await exec("INSERT INTO objects (id, kind, path, meta) VALUES ('e2e-m2', 'video', '/v/der-flug_2.mp4', 'kaputt')");
        await exec("INSERT INTO placements (id, object_id, view_kind, view_id) VALUES ('p-e2e-m2', 'e2e-m2', 'board', $1)", [A]);

        const [n] = await loadNotes(A);
        expect({ ...n, createdAt: "" }).toStrictEqual(note("e2e-n1", A, "Erste Notiz"));
        expect((await loadBoardImages(A)).map((i) => [i.id, i.path, i.w, i.h])).toStrictEqual([["e2e-i1", "/bilder/sonne.png", 210, 170]]);
        expect((await loadBoardMedia(A)).map((m) => [m.id, m.mediaType, m.title, m.coverPath])).toStrictEqual([
            ["e2e-m2", "video", "der flug 2", null],
            ["e2e-m1", "audio", "Lied", null],
        ]);
        const [z] = await loadDrawings(A);
        expect([z?.points, z?.strokeWidth, z?.originX, z?.naturalW, z?.naturalH, z?.color]).toStrictEqual([[[5, 5], [25, 15]], 4, 5, 20, 10, "#00ff00"]);
        expect((await objectsInView(A)).map((e) => [e.objectId, e.titel])).toStrictEqual([
            ["e2e-n1", "Erste Notiz"],
            ["e2e-i1", "sonne.png"],
            ["e2e-m1", "mein_lied.wav"],
            ["e2e-d1", "Zeichnung"],
            ["e2e-m2", "der-flug_2.mp4"],
        ]);
    });

    it("removing a note's only placement lists it unplaced; putting it back places it at 40, 40, 200 × 140", async () => {
        await removeFromView(`p-e2e-n1-${A}`);
        expect(await unplatziert()).toContain("e2e-n1");
        expect(await loadNotes(A)).toStrictEqual([]);
        const id = await placeInView("e2e-n1", B);
        expect(id).toMatch(/^pl-\d{13}-[0-9a-z]{6}$/);
        expect(await sql("SELECT view_id, x, y, w, h FROM placements WHERE id = $1", [id])).toStrictEqual([{ view_id: B, x: 40, y: 40, w: 200, h: 140 }]);
        expect(await unplatziert()).not.toContain("e2e-n1");
        expect(await placementsOf("e2e-n1")).toStrictEqual([{ placementId: id, viewKind: "board", viewId: B, viewLabel: "Atelier" }]);
    });

    it("sending a thought where it lies answers schon-da, and the database refuses a second placement", async () => {
        expect(await gedankeSenden("e2e-i1", B)).toBe("ok");
        expect(await gedankeSenden("e2e-i1", B)).toBe("schon-da");
        expect(await fehler(placeInView("e2e-i1", B))).toMatch(/UNIQUE/);
        const [zeile] = await sql("SELECT COUNT(*) AS n FROM placements WHERE object_id = 'e2e-i1' AND view_id = $1", [B]);
        expect(zeile?.n).toBe(1);
    });

    for (const loeschen of ["e2e-c1", "e2e-c2"]) {
        it(`a connection to a note on another board is drawn on neither; deleting ${loeschen} removes it`, async () => {
            await insertNote(note("e2e-c1", A));
            await insertNote(note("e2e-c2", B));
            await insertConnection({ id: "e2e-r1", fromId: "e2e-c1", toId: "e2e-c2", kind: "verbunden_mit", createdAt: "" });
            expect(await loadConnections(A)).toStrictEqual([]);
            expect(await loadConnections(B)).toStrictEqual([]);
            await placeInView("e2e-c2", A);
            expect((await loadConnections(A)).map((c) => [c.id, c.fromId, c.toId, c.kind])).toStrictEqual([["e2e-r1", "e2e-c1", "e2e-c2", "verbunden_mit"]]);
            await deleteObjectEverywhere(loeschen);
            expect(await sql("SELECT id FROM relations WHERE id = 'e2e-r1'")).toStrictEqual([]);
            expect(await sql("SELECT id FROM placements WHERE object_id = $1", [loeschen])).toStrictEqual([]);
            await deleteObjectsEverywhere(["e2e-c1", "e2e-c2"]);
            expect(await sql("SELECT id FROM objects WHERE id IN ('e2e-c1', 'e2e-c2')")).toStrictEqual([]);
        });
    }

    it("clearDrawings takes only the drawings off the board and keeps them as unplaced objects", async () => {
        await clearDrawings(A);
        expect(await loadDrawings(A)).toStrictEqual([]);
        expect(await unplatziert()).toContain("e2e-d1");
        expect((await objectContent("e2e-d1"))?.drawing?.strokeWidth).toBe(4);
        expect(await loadBoardImages(A)).toHaveLength(1);
    });

    it("updatePlacement: null clears group_id, false writes 0, an unknown field changes nothing", async () => {
        const p = `p-e2e-i1-${A}`;
        await exec("UPDATE placements SET group_id = 'g1' WHERE id = $1", [p]);
        const faelle: { patch: PlacementPatch; spalte: string; wert: Json }[] = [
            { patch: { groupId: null }, spalte: "group_id", wert: null },
            { patch: { visible: false }, spalte: "visible", wert: 0 },
            { patch: { x: 77.5, rotation: 12 }, spalte: "x", wert: 77.5 },
        ];
        for (const f of faelle) {
            await updatePlacement(p, f.patch);
            const [row] = await sql(`SELECT ${f.spalte} AS v FROM placements WHERE id = $1`, [p]);
            expect(row?.v, JSON.stringify(f.patch)).toBe(f.wert);
        }
        expect(await fehler(updatePlacement(p, { x: 1, object_id: "e2e-n1" } as PlacementPatch))).toMatch(/unbekanntes Feld/);
        expect(await sql("SELECT object_id, x, visible FROM placements WHERE id = $1", [p])).toStrictEqual([{ object_id: "e2e-i1", x: 77.5, visible: 0 }]);
        expect(await loadBoardImages(A), "a hidden placement is not loaded").toStrictEqual([]);
    });

    it("a note whose area was deleted is listed unplaced, and can be put back", async () => {
        await insertNote(note("e2e-w1", WEG));
        expect(await unplatziert()).not.toContain("e2e-w1");
        await deleteOrbitNodes([WEG]);
        expect(await unplatziert()).toContain("e2e-w1");
        expect((await placementsOf("e2e-w1")).map((o) => o.viewLabel), "the label falls back to the view id").toStrictEqual([WEG]);
        await placeInView("e2e-w1", A);
        expect(await unplatziert()).not.toContain("e2e-w1");
    });

    it("countNotes counts note objects, never the old note table", async () => {
        const [zeile] = await sql("SELECT COUNT(*) AS n FROM objects WHERE kind = 'note'");
        const n = zeile?.n;
        expect(n).toBeGreaterThanOrEqual(2);
        await exec("INSERT INTO whiteboard_notes (id, node_id, text) VALUES ('e2e-alt', $1, 'alt')", [A]);
        expect(await countNotes()).toBe(n);
        await exec("DELETE FROM whiteboard_notes WHERE id = 'e2e-alt'");
    });

    it("noteEvent merges within the hour, by kind and node, NULL matching NULL", async () => {
        const zeilen = (kind: string) => sql("SELECT node_id, area_label, detail FROM chronicle WHERE kind = $1 ORDER BY created_at", [kind]);
        const altern = (kind: string, minuten: number) => exec(`UPDATE chronicle SET created_at = datetime('now', '-${minuten} minutes') WHERE kind = $1`, [kind]);
        const faelle = [
            { kind: "e2e_30", node: A, minuten: 30, erwartet: [{ node_id: A, area_label: "Neu", detail: "zweites" }] },
            {
                kind: "e2e_90",
                node: A,
                minuten: 90,
                erwartet: [
                    { node_id: A, area_label: "Alt", detail: "erstes" },
                    { node_id: A, area_label: "Neu", detail: "zweites" },
                ],
            },
            { kind: "e2e_null", node: null, minuten: 10, erwartet: [{ node_id: null, area_label: "Neu", detail: "zweites" }] },
        ];
        for (const f of faelle) {
            await noteEvent(f.kind, "Alt", f.node, "erstes");
            await altern(f.kind, f.minuten);
            await noteEvent(f.kind, "Neu", f.node, "zweites");
            expect(await zeilen(f.kind), f.kind).toStrictEqual(f.erwartet);
        }
        await noteEvent("e2e_null", "Anderer", B, "mit Knoten");
        expect(await zeilen("e2e_null"), "a node does not match NULL").toHaveLength(2);
    });

    it("clearing older than 30 days keeps the last 30 days; the map drops times that do not parse", async () => {
        for (const [id, alter] of [["e2e-t29", "-29 days"], ["e2e-t31", "-31 days"], ["e2e-t0", "-1 minutes"]])
            await exec("INSERT INTO chronicle (id, node_id, area_label, kind, created_at) VALUES ($1, $2, 'x', 'e2e_alter', datetime('now', $3))", [id!, A, alter!]);
        await exec("INSERT INTO chronicle (id, node_id, area_label, kind, created_at) VALUES ('e2e-kaputt', $1, 'x', 'e2e_alter', 'irgendwann')", [A]);
        const karte = (await loadKartenEreignisse()).filter((e) => e.kind === "e2e_alter");
        expect(karte).toHaveLength(3);
        expect(karte.every((e) => Number.isFinite(e.zeit) && e.nodeId === A)).toBe(true);
        await exec("DELETE FROM chronicle WHERE id = 'e2e-kaputt'");
        await clearChronicle(30);
        expect((await sql("SELECT id FROM chronicle WHERE kind = 'e2e_alter' ORDER BY id")).map((r) => r.id)).toStrictEqual(["e2e-t0", "e2e-t29"]);
        const liste = await loadChronicle(500);
        expect(liste.some((e) => e.id === "e2e-t29" && e.nodeId === A && e.areaLabel === "x")).toBe(true);
    });
});
