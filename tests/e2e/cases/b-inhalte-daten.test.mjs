// The content model's and the chronicle's data functions, as the page runs them, against the host's real
// database: where thoughts lie, what removing, putting back and sending do, and how events merge.
// Everything it creates lies on areas of its own and is removed at the end.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium } from "../browser.mjs";
import { seitenModule } from "../seitenCode.mjs";

const { dancer } = hostPages();
const A = "e2e-daten-a";
const B = "e2e-daten-b";
const WEG = "e2e-daten-weg";

describe("content model and chronicle data", () => {
    let browser;
    let page;
    let db;
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_select", { db, query, values });
    const exec = (query, values = []) => call("sql_execute", { db, query, values });
    /** Runs one of the page's data functions. */
    const d = (fn, ...args) => page.evaluate(([f, a]) => window.QuondaDaten[f](...a), [fn, args]);
    const dFehler = (fn, ...args) => page.evaluate(([f, a]) => window.QuondaDaten[f](...a).then(() => null, (e) => String(e)), [fn, args]);
    const lage = (id, node, extra = {}) => ({ id, placementId: `p-${id}-${node}`, nodeId: node, x: 10, y: 20, w: 210, h: 170, rotation: 0, z: 1, groupId: null, createdAt: "", ...extra });
    const note = (id, node, text = id) => ({ ...lage(id, node), color: "yellow", text });
    const unplatziert = async () => (await d("unplacedObjects")).map((e) => e.objectId);

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage();
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await page.addScriptTag({ content: await seitenModule("QuondaDaten", ["features/daten/inhalte.ts", "features/daten/chronik.ts", "features/daten/db.ts"]) });
        for (const [id, label] of [[A, "Werkbank"], [B, "Atelier"], [WEG, "Bald weg"]])
            await exec("INSERT INTO orbit_nodes (id, parent_id, label, type) VALUES ($1, 'n-inseln', $2, 'branch')", [id, label]);
    });

    after(async () => {
        if (db) {
            await exec("DELETE FROM placements WHERE object_id LIKE 'e2e-%'");
            await exec("DELETE FROM relations WHERE id LIKE 'e2e-%'");
            await exec("DELETE FROM objects WHERE id LIKE 'e2e-%'");
            await exec("DELETE FROM orbit_nodes WHERE id LIKE 'e2e-daten-%'");
            await exec("DELETE FROM chronicle WHERE kind LIKE 'e2e_%'");
        }
        await browser?.close();
    });

    it("reads back what each insert wrote, with the defaults for broken meta", async () => {
        await d("insertNote", note("e2e-n1", A, "Erste Notiz"));
        await d("insertBoardImage", { ...lage("e2e-i1", A), path: "/bilder/sonne.png" });
        await d("insertBoardMedia", { ...lage("e2e-m1", A), mediaType: "audio", path: "/ton/mein_lied.wav", title: "Lied", coverPath: null });
        await d("insertDrawing", { ...lage("e2e-d1", A), points: [[5, 5], [25, 15]], strokeWidth: 4, originX: 5, originY: 5, naturalW: 20, naturalH: 10, color: "#00ff00" });
        await exec("INSERT INTO objects (id, kind, path, meta) VALUES ('e2e-m2', 'video', '/v/der-flug_2.mp4', 'kaputt')");
        await exec("INSERT INTO placements (id, object_id, view_kind, view_id) VALUES ('p-e2e-m2', 'e2e-m2', 'board', $1)", [A]);

        const [n] = await d("loadNotes", A);
        assert.deepEqual({ ...n, createdAt: "" }, note("e2e-n1", A, "Erste Notiz"));
        assert.deepEqual((await d("loadBoardImages", A)).map((i) => [i.id, i.path, i.w, i.h]), [["e2e-i1", "/bilder/sonne.png", 210, 170]]);
        assert.deepEqual(
            (await d("loadBoardMedia", A)).map((m) => [m.id, m.mediaType, m.title, m.coverPath]),
            [["e2e-m2", "video", "der flug 2", null], ["e2e-m1", "audio", "Lied", null]],
        );
        const [z] = await d("loadDrawings", A);
        assert.deepEqual([z.points, z.strokeWidth, z.originX, z.naturalW, z.naturalH, z.color], [[[5, 5], [25, 15]], 4, 5, 20, 10, "#00ff00"]);
        assert.deepEqual(
            (await d("objectsInView", A)).map((e) => [e.objectId, e.titel]),
            [["e2e-n1", "Erste Notiz"], ["e2e-i1", "sonne.png"], ["e2e-m1", "mein_lied.wav"], ["e2e-d1", "Zeichnung"], ["e2e-m2", "der-flug_2.mp4"]],
        );
    });

    it("removing a note's only placement lists it unplaced; putting it back places it at 40, 40, 200 × 140", async () => {
        await d("removeFromView", `p-e2e-n1-${A}`);
        assert.ok((await unplatziert()).includes("e2e-n1"));
        assert.deepEqual(await d("loadNotes", A), []);
        const id = await d("placeInView", "e2e-n1", B);
        assert.match(id, /^pl-\d{13}-[0-9a-z]{6}$/);
        assert.deepEqual(await sql("SELECT view_id, x, y, w, h FROM placements WHERE id = $1", [id]), [{ view_id: B, x: 40, y: 40, w: 200, h: 140 }]);
        assert.ok(!(await unplatziert()).includes("e2e-n1"));
        assert.deepEqual(await d("placementsOf", "e2e-n1"), [{ placementId: id, viewKind: "board", viewId: B, viewLabel: "Atelier" }]);
    });

    it("sending a thought where it lies answers schon-da, and the database refuses a second placement", async () => {
        assert.equal(await d("gedankeSenden", "e2e-i1", B), "ok");
        assert.equal(await d("gedankeSenden", "e2e-i1", B), "schon-da");
        assert.match(await dFehler("placeInView", "e2e-i1", B), /UNIQUE/);
        const [{ n }] = await sql("SELECT COUNT(*) AS n FROM placements WHERE object_id = 'e2e-i1' AND view_id = $1", [B]);
        assert.equal(n, 1);
    });

    for (const loeschen of ["e2e-c1", "e2e-c2"]) {
        it(`a connection to a note on another board is drawn on neither; deleting ${loeschen} removes it`, async () => {
            await d("insertNote", note("e2e-c1", A));
            await d("insertNote", note("e2e-c2", B));
            await d("insertConnection", { id: "e2e-r1", fromId: "e2e-c1", toId: "e2e-c2", kind: "verbunden_mit", createdAt: "" });
            assert.deepEqual(await d("loadConnections", A), []);
            assert.deepEqual(await d("loadConnections", B), []);
            await d("placeInView", "e2e-c2", A);
            assert.deepEqual((await d("loadConnections", A)).map((c) => [c.id, c.fromId, c.toId, c.kind]), [["e2e-r1", "e2e-c1", "e2e-c2", "verbunden_mit"]]);
            await d("deleteObjectEverywhere", loeschen);
            assert.deepEqual(await sql("SELECT id FROM relations WHERE id = 'e2e-r1'"), []);
            assert.deepEqual(await sql("SELECT id FROM placements WHERE object_id = $1", [loeschen]), []);
            await d("deleteObjectsEverywhere", ["e2e-c1", "e2e-c2"]);
            assert.deepEqual(await sql("SELECT id FROM objects WHERE id IN ('e2e-c1', 'e2e-c2')"), []);
        });
    }

    it("clearDrawings takes only the drawings off the board and keeps them as unplaced objects", async () => {
        await d("clearDrawings", A);
        assert.deepEqual(await d("loadDrawings", A), []);
        assert.ok((await unplatziert()).includes("e2e-d1"));
        assert.equal((await d("objectContent", "e2e-d1")).drawing.strokeWidth, 4);
        assert.equal((await d("loadBoardImages", A)).length, 1);
    });

    it("updatePlacement: null clears group_id, false writes 0, an unknown field changes nothing", async () => {
        const p = `p-e2e-i1-${A}`;
        await exec("UPDATE placements SET group_id = 'g1' WHERE id = $1", [p]);
        const faelle = [
            { patch: { groupId: null }, spalte: "group_id", wert: null },
            { patch: { visible: false }, spalte: "visible", wert: 0 },
            { patch: { x: 77.5, rotation: 12 }, spalte: "x", wert: 77.5 },
        ];
        for (const f of faelle) {
            await d("updatePlacement", p, f.patch);
            const [row] = await sql(`SELECT ${f.spalte} AS v FROM placements WHERE id = $1`, [p]);
            assert.equal(row.v, f.wert, JSON.stringify(f.patch));
        }
        assert.match(await dFehler("updatePlacement", p, { x: 1, object_id: "e2e-n1" }), /unbekanntes Feld/);
        assert.deepEqual(await sql("SELECT object_id, x, visible FROM placements WHERE id = $1", [p]), [{ object_id: "e2e-i1", x: 77.5, visible: 0 }]);
        assert.deepEqual(await d("loadBoardImages", A), [], "a hidden placement is not loaded");
    });

    it("a note whose area was deleted is listed unplaced, and can be put back", async () => {
        await d("insertNote", note("e2e-w1", WEG));
        assert.ok(!(await unplatziert()).includes("e2e-w1"));
        await d("deleteOrbitNodes", [WEG]);
        assert.ok((await unplatziert()).includes("e2e-w1"));
        assert.deepEqual((await d("placementsOf", "e2e-w1")).map((o) => o.viewLabel), [WEG], "the label falls back to the view id");
        await d("placeInView", "e2e-w1", A);
        assert.ok(!(await unplatziert()).includes("e2e-w1"));
    });

    it("countNotes counts note objects, never the old note table", async () => {
        const [{ n }] = await sql("SELECT COUNT(*) AS n FROM objects WHERE kind = 'note'");
        assert.ok(n >= 2);
        await exec("INSERT INTO whiteboard_notes (id, node_id, text) VALUES ('e2e-alt', $1, 'alt')", [A]);
        assert.equal(await d("countNotes"), n);
        await exec("DELETE FROM whiteboard_notes WHERE id = 'e2e-alt'");
    });

    it("noteEvent merges within the hour, by kind and node, NULL matching NULL", async () => {
        const zeilen = (kind) => sql("SELECT node_id, area_label, detail FROM chronicle WHERE kind = $1 ORDER BY created_at", [kind]);
        const altern = (kind, minuten) => exec(`UPDATE chronicle SET created_at = datetime('now', '-${minuten} minutes') WHERE kind = $1`, [kind]);
        const faelle = [
            { kind: "e2e_30", node: A, minuten: 30, erwartet: [{ node_id: A, area_label: "Neu", detail: "zweites" }] },
            { kind: "e2e_90", node: A, minuten: 90, erwartet: [{ node_id: A, area_label: "Alt", detail: "erstes" }, { node_id: A, area_label: "Neu", detail: "zweites" }] },
            { kind: "e2e_null", node: null, minuten: 10, erwartet: [{ node_id: null, area_label: "Neu", detail: "zweites" }] },
        ];
        for (const f of faelle) {
            await d("noteEvent", f.kind, "Alt", f.node, "erstes");
            await altern(f.kind, f.minuten);
            await d("noteEvent", f.kind, "Neu", f.node, "zweites");
            assert.deepEqual(await zeilen(f.kind), f.erwartet, f.kind);
        }
        await d("noteEvent", "e2e_null", "Anderer", B, "mit Knoten");
        assert.equal((await zeilen("e2e_null")).length, 2, "a node does not match NULL");
    });

    it("clearing older than 30 days keeps the last 30 days; the map drops times that do not parse", async () => {
        for (const [id, alter] of [["e2e-t29", "-29 days"], ["e2e-t31", "-31 days"], ["e2e-t0", "-1 minutes"]])
            await exec("INSERT INTO chronicle (id, node_id, area_label, kind, created_at) VALUES ($1, $2, 'x', 'e2e_alter', datetime('now', $3))", [id, A, alter]);
        await exec("INSERT INTO chronicle (id, node_id, area_label, kind, created_at) VALUES ('e2e-kaputt', $1, 'x', 'e2e_alter', 'irgendwann')", [A]);
        const karte = (await d("loadKartenEreignisse")).filter((e) => e.kind === "e2e_alter");
        assert.equal(karte.length, 3);
        assert.ok(karte.every((e) => Number.isFinite(e.zeit) && e.nodeId === A));
        await exec("DELETE FROM chronicle WHERE id = 'e2e-kaputt'");
        await d("clearChronicle", 30);
        assert.deepEqual((await sql("SELECT id FROM chronicle WHERE kind = 'e2e_alter' ORDER BY id")).map((r) => r.id), ["e2e-t0", "e2e-t29"]);
        const liste = await d("loadChronicle", 500);
        assert.ok(liste.some((e) => e.id === "e2e-t29" && e.nodeId === A && e.areaLabel === "x"));
    });
});
