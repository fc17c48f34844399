import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { erzeugeAppStore } from "../../store/appStore";
import type { AreaImage, ChatMessage, ImageSourceMode, OrbitNode, PoolImage } from "../../store/types";
import type { Anfrage } from "../studio/auftraege";
import { dioramenLauf } from "./dioramen";
import { filtern, mitWeltbild, weltEintrag, zusammenfuehren } from "./eintraege";
import { FEHLER_NACHLAUF_MS, Fortschritt, NACHLAUF_MS, type GenStand } from "./fortschritt";
import { raster } from "./platzieren";
import { DIORAMA_FEHLER, growAreaImage, MAL_FEHLER, pickOwnPhoto, setAreaBackground, type BildUmgebung } from "./wachsen";
import { videoQuelle } from "../daten/db";

const bereich = (f: Partial<OrbitNode> = {}): OrbitNode => ({ id: "n1", parentId: null, type: "branch", label: "Garten am See", conversationId: "c1", coverPath: null, ...f });
const foto = (id: string, caption: string): PoolImage => ({ id, path: `/pool/${id}.jpg`, caption, createdAt: "" });

interface Welt {
    u: BildUmgebung;
    anfragen: Anfrage[];
    eingetragen: unknown[][];
    cover: [string, string | null][];
    chronik: string[];
    gespeichert: ChatMessage[];
    stand: (GenStand | null)[];
    posen: { frei: number; belegt: number };
}

function welt(o: { modus?: ImageSourceMode; studio?: boolean; pool?: PoolImage[]; malen?: (a: Anfrage) => Promise<string>; staerke?: string | null; aktiv?: boolean } = {}): Welt {
    const store = erzeugeAppStore();
    store.getState().setImageSourceMode(o.modus ?? "model");
    store.getState().setOrbitNodes([bereich()]);
    if (o.aktiv ?? true) store.getState().setActiveConversation({ id: "c1", label: "Garten am See" });
    const w: Omit<Welt, "u"> = { anfragen: [], eingetragen: [], cover: [], chronik: [], gespeichert: [], stand: [], posen: { frei: 0, belegt: 0 } };
    const u: BildUmgebung = {
        store,
        studioLaeuft: async () => o.studio ?? true,
        malen: async (a) => {
            w.anfragen.push(a);
            return o.malen ? o.malen(a) : "/covers/n1-1.png";
        },
        einstellung: async () => o.staerke ?? null,
        pool: async () => o.pool ?? [],
        nachrichten: async () => [],
        promptAusGespraech: async () => null,
        bildEintragen: async (...args) => void w.eingetragen.push(args),
        coverSetzen: async (id, path) => void w.cover.push([id, path]),
        chronik: async (_k, _l, _n, detail) => void w.chronik.push(detail),
        nachrichtSpeichern: async (_c, m) => void w.gespeichert.push(m),
        baumNeuLaden: async () => {},
        bilderNeuLaden: async () => {},
        beschaeftigt: () => {
            w.posen.belegt++;
            return () => void w.posen.frei++;
        },
        dioramaPng: () => Promise.reject(new Error("kein Zeichner")),
        bytesImportieren: async () => "/covers/d.png",
        merken: () => {},
        zufall: () => 0.99,
        jetzt: () => 0,
        fortschritt: new Fortschritt((p) => w.stand.push(p)),
    };
    return { ...w, u };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("growAreaImage by image source", () => {
    it.each([
        { what: "both, Studio stopped, a pool photo: the own photo is taken", modus: "both" as const, studio: false, pool: [foto("a", "Hund")], antwort: null, quelle: "imported" },
        { what: "both, Studio stopped, empty pool", modus: "both" as const, studio: false, pool: [], antwort: "Es gibt noch keine eigenen Fotos.", quelle: null },
        { what: "model, Studio stopped", modus: "model" as const, studio: false, pool: [foto("a", "Hund")], antwort: "Malen geht gerade nicht — das Studio läuft nicht.", quelle: null },
        { what: "none makes nothing", modus: "none" as const, studio: true, pool: [foto("a", "Hund")], antwort: null, quelle: null },
        { what: "own takes a random photo", modus: "own" as const, studio: true, pool: [foto("a", "Hund")], antwort: null, quelle: "imported" },
        { what: "diorama without a renderer fails with its text", modus: "diorama" as const, studio: true, pool: [], antwort: DIORAMA_FEHLER, quelle: null },
        { what: "model paints", modus: "model" as const, studio: true, pool: [], antwort: null, quelle: "generated" },
    ])("$what", async ({ modus, studio, pool, antwort, quelle }) => {
        const w = welt({ modus, studio, pool });
        expect(await growAreaImage(bereich(), undefined, false, w.u)).toBe(antwort);
        expect(w.eingetragen.map((e) => e[3])).toEqual(quelle ? [quelle] : []);
        expect(w.posen.belegt).toBe(w.posen.frei);
    });

    it("answers busy while a picture is painted and paints again afterwards", async () => {
        let fertig: (p: string) => void = () => {};
        let mal = 0;
        const w = welt({ malen: () => (mal++ === 0 ? new Promise((r) => (fertig = r)) : Promise.resolve("/covers/n1-3.png")) });
        const erster = growAreaImage(bereich(), "ein Boot", false, w.u);
        for (let i = 0; i < 50 && w.anfragen.length === 0; i++) await Promise.resolve();
        expect(w.anfragen).toHaveLength(1);
        expect(await growAreaImage(bereich(), "ein Boot", false, w.u)).toBe("Ein Bild entsteht gerade schon — gleich nochmal.");
        fertig("/covers/n1-2.png");
        expect(await erster).toBeNull();
        expect(await growAreaImage(bereich(), "ein Boot", false, w.u)).toBeNull();
    });

    it("records the painted picture, the cover, the chronicle and the first-picture message", async () => {
        const w = welt();
        await growAreaImage(bereich(), "  Ein Boot  ", false, w.u);
        expect(w.anfragen[0]!.args).toMatchObject({ nodeId: "n1", sourcePath: null, staerke: null });
        expect((w.anfragen[0]!.args as { prompt: string }).prompt.startsWith("Ein Boot, ")).toBe(true);
        expect(w.eingetragen).toEqual([["n1", "/covers/n1-1.png", "Ein Boot", "generated", null]]);
        expect(w.cover).toEqual([["n1", "/covers/n1-1.png"]]);
        expect(w.chronik).toEqual(["Bild gemalt"]);
        expect(w.gespeichert.map((m) => [m.content, m.imagePath])).toEqual([["Das erste Bild ist fertig.", "/covers/n1-1.png"]]);
        expect(w.u.store.getState().messages.map((m) => m.imagePath)).toEqual(["/covers/n1-1.png"]);
    });

    it("keeps a prompt that names a style, and develops a matching pool photo with the chosen strength", async () => {
        const w = welt({ modus: "both", pool: [foto("x", "Segelboot, Hafen"), foto("y", "Katze")], staerke: "frei" });
        await growAreaImage(bereich({ coverPath: "/alt.png" }), "Aquarell: Segelboot im Hafen", false, w.u);
        expect(w.anfragen[0]!.args).toMatchObject({ prompt: "Aquarell: Segelboot im Hafen", sourcePath: "/pool/x.jpg", staerke: 0.8 });
        expect(w.chronik).toEqual(["Foto weiterentwickelt"]);
        expect(w.gespeichert[0]!.content).toBe("Ich habe die Beschreibung etwas ausgeschmückt.");
    });

    it("paints without the photo when asked to, and says a grown picture for an area with a cover", async () => {
        const w = welt({ modus: "both", pool: [foto("x", "Segelboot")] });
        await growAreaImage(bereich({ coverPath: "/alt.png" }), "Segelboot", true, w.u);
        expect(w.anfragen[0]!.args).toMatchObject({ sourcePath: null, staerke: null });
        expect(w.gespeichert[0]!.content).toBe("Ein neues Bild ist fertig.");
    });

    it("turns a failing Studio into the painting failure text and ends the progress with its cause", async () => {
        const w = welt({ malen: () => Promise.reject("Das Bildstudio meldet einen Fehler: x") });
        vi.spyOn(console, "error").mockImplementation(() => {});
        expect(await growAreaImage(bereich(), "Boot", false, w.u)).toBe(MAL_FEHLER);
        expect(w.stand.at(-1)?.stage).toMatch(/Das Bildstudio meldet einen Fehler: x$/);
        expect(w.posen).toEqual({ belegt: 1, frei: 1 });
    });

    it("stores the message of an area whose conversation is not shown without showing it", async () => {
        const w = welt({ aktiv: false });
        await growAreaImage(bereich(), "Boot", false, w.u);
        expect(w.gespeichert).toHaveLength(1);
        expect(w.u.store.getState().messages).toEqual([]);
    });
});

describe("pickOwnPhoto", () => {
    const pool = [foto("a", "Berge, Schnee"), foto("b", "Strand, Sonne")];
    it.each([
        { what: "a shared prompt keyword wins", prompt: "Sonne über dem Meer", zufall: 0, fallback: false, id: "b" },
        { what: "no shared keyword and no fallback gives none (mode both)", prompt: "Autobahn", zufall: 0, fallback: false, id: null },
        { what: "no shared keyword with fallback takes a random one (mode own)", prompt: "Autobahn", zufall: 0.99, fallback: true, id: "b" },
    ])("$what", async ({ prompt, zufall, fallback, id }) => {
        const w = welt({ pool });
        w.u.zufall = () => zufall;
        expect((await pickOwnPhoto(bereich({ label: "Ausflug", conversationId: null }), prompt, fallback, w.u))?.id ?? null).toBe(id);
    });

    it("scores prompt keywords above area keywords", async () => {
        const w = welt({ pool: [foto("a", "Garten"), foto("b", "Boote")] });
        expect((await pickOwnPhoto(bereich(), "Boote", false, w.u))?.id).toBe("b");
    });
});

describe("the picture's progress line says only what happened", () => {
    it.each([
        {
            what: "a painted picture: a working line without a percentage, unchanged while the backend works, then done",
            malen: () => Promise.resolve("/covers/n1-1.png"),
            ende: { pct: 100, stage: "Fertig ✨" },
            weg: NACHLAUF_MS,
        },
        {
            what: "a failed picture: the working line, then the failure with its cause",
            malen: () => Promise.reject("Das Bildstudio meldet einen Fehler: OOM"),
            ende: { pct: null, stage: "✕ Das Bild ließ sich nicht malen: Das Bildstudio meldet einen Fehler: OOM" },
            weg: FEHLER_NACHLAUF_MS,
        },
    ])("$what", async ({ malen, ende, weg }) => {
        let weiter: () => void = () => {};
        const gehalten = new Promise<void>((r) => (weiter = r));
        const w = welt({ malen: async () => (await gehalten, malen()) });
        w.u.store.getState().setLanguage("de");
        const lauf = growAreaImage(bereich(), "ein Boot", false, w.u);
        for (let i = 0; i < 50 && w.anfragen.length === 0; i++) await Promise.resolve();
        // However long the backend takes, the line neither counts up nor names a step it has not reached.
        vi.advanceTimersByTime(60_000);
        expect(w.stand).toEqual([{ pct: null, stage: "Ich male ein Bild für „Garten am See“ …" }]);
        weiter();
        expect(await lauf).toBe(ende.pct === 100 ? null : MAL_FEHLER);
        expect(w.stand.at(-1)).toEqual(ende);
        vi.advanceTimersByTime(weg - 1);
        expect(w.stand.at(-1)).toEqual(ende);
        vi.advanceTimersByTime(1);
        expect(w.stand.at(-1)).toBeNull();
    });

    it("shows no line when the Studio does not run, and leaves another job's line alone", async () => {
        const w = welt({ studio: false });
        await growAreaImage(bereich(), "ein Boot", false, w.u);
        expect(w.stand).toEqual([]);
    });
});

describe("videos", () => {
    it.each([
        { path: "/v/video_123.mp4", quelle: "generated" },
        { path: "/v/video_wiederhergestellt_9.MP4", quelle: "generated" },
        { path: "/v/quonda_video_17_.mp4", quelle: "generated" },
        { path: "/v/quonda_video_17.Mp4", quelle: "generated" },
        { path: "/v/video_.mp4", quelle: "imported" },
        { path: "/v/video_12.mov", quelle: "imported" },
        { path: "/v/mein_video_12.mp4", quelle: "imported" },
        { path: "/v/Video_12.mp4", quelle: "imported" },
    ])("$path is $quelle", ({ path, quelle }) => {
        expect(videoQuelle(path)).toBe(quelle);
    });
});

describe("placing on the whiteboard", () => {
    it("lays ten pictures on an empty board in four columns from (90, 90)", () => {
        const r = raster(10, []);
        expect(r.slice(0, 5)).toEqual([
            { x: 90, y: 90 },
            { x: 338, y: 90 },
            { x: 586, y: 90 },
            { x: 834, y: 90 },
            { x: 90, y: 283 },
        ]);
        expect(r[9]).toEqual({ x: 338, y: 476 });
    });

    it("starts right of the existing pictures at their top edge", () => {
        expect(raster(2, [{ x: 100, y: 300, w: 200, h: 100 }, { x: 50, y: 120, w: 400, h: 90 }])).toEqual([
            { x: 490, y: 120 },
            { x: 738, y: 120 },
        ]);
    });
});

describe("gallery entries", () => {
    const e = (id: string, f: Partial<AreaImage>): AreaImage => ({ id, nodeId: "n1", path: `/${id}.png`, prompt: null, source: "generated", sourcePath: null, createdAt: "2026-01-01 10:00:00", description: null, ...f });
    const alle = zusammenfuehren(
        [e("a", { prompt: "Roter Drache", createdAt: "2026-01-02 10:00:00" }), e("b", { source: "imported", description: "Ein Fahrplan am Bahnhof", nodeId: "n2" }), e("c", { source: "screenshot" })],
        [e("v", { video: true, createdAt: "2026-01-03 10:00:00", prompt: "Drache fliegt" })],
    );
    const label = (id: string) => (id === "n2" ? "Reisen" : "Garten");
    it.each([
        { what: "all, newest first", filter: "alle" as const, suche: "", ids: ["v", "a", "b", "c"] },
        { what: "this island", filter: "dieseInsel" as const, suche: "", ids: ["v", "a", "c"] },
        { what: "AI pictures", filter: "ki" as const, suche: "", ids: ["v", "a"] },
        { what: "imported", filter: "importiert" as const, suche: "", ids: ["b"] },
        { what: "looks", filter: "blick" as const, suche: "", ids: ["c"] },
        { what: "videos", filter: "videos" as const, suche: "", ids: ["v"] },
        { what: "every word must occur", filter: "alle" as const, suche: "drache ROT", ids: ["a"] },
        { what: "search in the description and the area name", filter: "alle" as const, suche: "fahrplan reisen", ids: ["b"] },
    ])("$what", ({ filter, suche, ids }) => {
        expect(filtern(alle, filter, suche, "n1", label).map((x) => x.id)).toEqual(ids);
    });

    it("adds the world picture as a pseudo entry only for an area with a world", () => {
        expect(mitWeltbild([], { id: "n1", world: null })).toEqual([]);
        expect(weltEintrag({ id: "n1", world: "wald" })).toMatchObject({ id: "welt:wald", path: "/assets/worlds/wald.png", source: "imported", createdAt: "1970-01-01T00:00:00.000Z" });
    });
});

describe("area background", () => {
    it("a world picture as background clears the cover", async () => {
        const w = welt();
        await setAreaBackground(null, w.u);
        expect(w.cover).toEqual([["n1", null]]);
    });
});

describe("dioramas on switching the source", () => {
    it("makes one per area without cover, 150 ms apart, stops when the source changes and never runs twice", async () => {
        let modus = "diorama";
        const gemacht: string[] = [];
        const warten: number[] = [];
        const nodes = ["a", "b", "c"].map((id) => bereich({ id }));
        nodes.push(bereich({ id: "d", coverPath: "/x.png" }));
        const lauf = dioramenLauf({
            modus: () => modus,
            bereiche: () => nodes,
            machen: async (n) => {
                gemacht.push(n.id);
                if (n.id === "b") modus = "model";
            },
            warten: async (ms) => void warten.push(ms),
        });
        expect(await dioramenLauf({ modus: () => "diorama", bereiche: () => nodes, machen: async () => {}, warten: async () => {} })).toBe(0);
        expect(await lauf).toBe(2);
        expect(gemacht).toEqual(["a", "b"]);
        expect(warten).toEqual([150]);
    });
});
