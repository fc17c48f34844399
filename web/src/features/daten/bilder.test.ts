import { beforeEach, describe, expect, it } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { deleteAreaImage, loadAllVideos, loadAreaImages, vergissDb } from "./db";

let hub: MockHub;

beforeEach(() => {
    vergissDb();
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:quonda.db");
    hub.handle("sql_laden", (args: { db: string }) => args.db);
    hub.handle("sql_execute", () => ({ rowsAffected: 1, lastInsertId: 0 }));
    installTransport(hub.connect("dancer"));
});

describe("area picture records", () => {
    it("reads rows into records, an unknown source counting as generated", async () => {
        hub.handle("sql_select", () => [
            { id: "b1", node_id: "n1", path: "/c/a.png", prompt: null, source: "seltsam", source_path: "/pool/x.jpg", created_at: "2026-01-01 10:00:00", description: null },
        ]);
        expect(await loadAreaImages("n1")).toEqual([
            { id: "b1", nodeId: "n1", path: "/c/a.png", prompt: null, source: "generated", sourcePath: "/pool/x.jpg", createdAt: "2026-01-01 10:00:00", description: null },
        ]);
    });

    it("removing a picture deletes only its row", async () => {
        await deleteAreaImage("b1");
        expect(hub.callsOf("sql_execute").map((c) => (c.args as { query: string }).query)).toEqual(["DELETE FROM area_images WHERE id = $1"]);
    });
});

describe("loadAllVideos", () => {
    it("lists board videos first, each path once, and takes a failing chat query as no rows", async () => {
        let chatFehler = false;
        hub.handle("sql_select", (a: { query: string }) => {
            if (a.query.includes("FROM objects")) {
                return [
                    { id: "o1", path: "/m/video_1.mp4", meta: '{"title":"Wellen"}', created_at: "t1", view_id: "n1" },
                    { id: "o1", path: "/m/video_1.mp4", meta: '{"title":"Wellen"}', created_at: "t1", view_id: "n2" },
                    { id: "o2", path: "/m/urlaub.mp4", meta: "kaputt", created_at: "t2", view_id: null },
                ];
            }
            if (chatFehler) throw "no such column: video_path";
            return [
                { id: "m1", video_path: "/m/urlaub.mp4", video_title: "doppelt", created_at: "t3" },
                { id: "m2", video_path: "/m/quonda_video_5_.mp4", video_title: "Chat", created_at: "t4" },
            ];
        });
        const v = await loadAllVideos();
        expect(v.map((e) => [e.id, e.nodeId, e.prompt, e.source])).toEqual([
            ["o1", "n1", "Wellen", "generated"],
            ["o2", "", null, "imported"],
            ["m2", "", "Chat", "generated"],
        ]);
        expect(v.every((e) => e.video === true)).toBe(true);
        chatFehler = true;
        expect((await loadAllVideos()).map((e) => e.id)).toEqual(["o1", "o2"]);
    });
});
