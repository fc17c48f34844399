import { afterEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../shared/testStorage";
import { erzeugeAppStore } from "./appStore";
import type { Panel } from "./panel";

function storeMit(gespeichert: Record<string, string>, kaputt = false) {
    const storage = new TestStorage();
    for (const [k, v] of Object.entries(gespeichert)) storage.setItem(k, v);
    vi.stubGlobal("localStorage", kaputt ? new TestStorage(true) : storage);
    return { store: erzeugeAppStore(), storage };
}

afterEach(() => {
    vi.unstubAllGlobals();
});

const p = (n: number): Panel => ({ kind: "edit", nodeId: `n${n}` });

describe("panel history", () => {
    it.each([
        {
            what: "p1, p2, p3, then p2 again leaves [p1]",
            oeffnen: [p(1), p(2), p(3), p(2)],
            panel: p(2),
            verlauf: [p(1)],
        },
        {
            what: "the same panel again replaces it and keeps the history",
            oeffnen: [p(1), p(2), p(2)],
            panel: p(2),
            verlauf: [p(1)],
        },
        {
            what: "with eight in the history, another one drops the oldest",
            oeffnen: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10].map(p),
            panel: p(10),
            verlauf: [2, 3, 4, 5, 6, 7, 8, 9].map(p),
        },
        {
            what: "studio opens settings group 2",
            oeffnen: [{ kind: "legal" }, { kind: "studio" }] as Panel[],
            panel: { kind: "settings", gruppe: 2 },
            verlauf: [{ kind: "legal" }],
        },
        {
            what: "avatars differ by figure id, other kinds by kind only",
            oeffnen: [
                { kind: "avatar", figurId: "nova" },
                { kind: "avatar", figurId: "lui" },
                { kind: "info", text: "a" },
                { kind: "info", text: "b" },
            ] as Panel[],
            panel: { kind: "info", text: "b" },
            verlauf: [
                { kind: "avatar", figurId: "nova" },
                { kind: "avatar", figurId: "lui" },
            ],
        },
    ])("$what", ({ oeffnen, panel, verlauf }) => {
        const { store } = storeMit({});
        for (const x of oeffnen) store.getState().setPanel(x);
        expect(store.getState().panel).toEqual(panel);
        expect(store.getState().panelVerlauf).toEqual(verlauf);
    });

    it("goes back step by step, closes at the end, and null clears everything", () => {
        const { store } = storeMit({});
        const s = () => store.getState();
        s().setPanel(p(1));
        s().setPanel(p(2));
        s().panelZurueck();
        expect([s().panel, s().panelVerlauf]).toEqual([p(1), []]);
        s().panelZurueck();
        expect(s().panel).toBeNull();
        s().setPanel(p(1));
        s().setPanel(p(2));
        s().setPanel(null);
        expect([s().panel, s().panelVerlauf]).toEqual([null, []]);
    });
});

describe("stored view switches", () => {
    it.each([
        { what: "sidebar width 600 is ignored", key: "quonda.sidebarBreite", wert: "600", feld: "sidebarBreite", erwartet: 244 },
        { what: "sidebar width 320 is used", key: "quonda.sidebarBreite", wert: "320", feld: "sidebarBreite", erwartet: 320 },
        { what: "zoom 2 is ignored", key: "quonda.zoom", wert: "2", feld: "zoom", erwartet: 1 },
        { what: "zoom 0.7 is used", key: "quonda.zoom", wert: "0.7", feld: "zoom", erwartet: 0.7 },
        { what: "an effect is off only for 0", key: "quonda.plasma", wert: "0", feld: "plasmaAn", erwartet: false },
        { what: "the gallery stays open for other values", key: "quonda.galerieOffen", wert: "x", feld: "galerieOffen", erwartet: true },
        { what: "star dust makes the background kind", key: "quonda.sternenstaub", wert: "1", feld: "hintergrundArt", erwartet: "sternenstaub" },
        { what: "a bad board offset falls back", key: "quonda.boardOffset", wert: "{x:", feld: "boardOffset", erwartet: { x: 0, y: 0 } },
    ] as const)("$what", ({ key, wert, feld, erwartet }) => {
        const { store } = storeMit({ [key]: wert });
        expect(store.getState()[feld]).toEqual(erwartet);
    });

    it("unreadable storage gives every default", () => {
        const { store } = storeMit({}, true);
        const s = store.getState();
        expect([s.zoom, s.sidebarBreite, s.sidebarOpen, s.galerieOffen, s.partikelAn]).toEqual([1, 244, false, true, true]);
        s.setZoom(1.2);
        expect(store.getState().zoom).toBe(1.2);
    });

    it.each([
        { what: "setZoom rounds to two decimals", wert: 1.234, erwartet: 1.23 },
        { what: "setZoom clamps above", wert: 3, erwartet: 1.6 },
        { what: "setZoom clamps below", wert: 0.2, erwartet: 0.7 },
    ])("$what", ({ wert, erwartet }) => {
        const { store, storage } = storeMit({});
        store.getState().setZoom(wert);
        expect(store.getState().zoom).toBe(erwartet);
        expect(storage.getItem("quonda.zoom")).toBe(String(erwartet));
    });

    it("setSidebarBreite rounds, clamps and stores only when asked", () => {
        const { store, storage } = storeMit({});
        store.getState().setSidebarBreite(1000);
        expect([store.getState().sidebarBreite, storage.getItem("quonda.sidebarBreite")]).toEqual([560, "560"]);
        store.getState().setSidebarBreite(150.4, false);
        expect([store.getState().sidebarBreite, storage.getItem("quonda.sidebarBreite")]).toEqual([200, "560"]);
        store.getState().setSidebarBreite(300.6);
        expect(store.getState().sidebarBreite).toBe(301);
    });

    it("full-size chat opens the side bar and restores it afterwards", () => {
        const { store, storage } = storeMit({});
        store.getState().toggleChatFull();
        expect([store.getState().chatFull, store.getState().sidebarOpen]).toEqual([true, true]);
        store.getState().toggleChatFull();
        expect([store.getState().chatFull, store.getState().sidebarOpen]).toEqual([false, false]);
        expect(storage.getItem("quonda.chatFull")).toBe("0");
    });

    it("toggles store 1 or 0", () => {
        const { store, storage } = storeMit({});
        store.getState().toggleWellen();
        expect([store.getState().wellenAn, storage.getItem("quonda.wellen")]).toEqual([false, "0"]);
        store.getState().toggleSternenstaub();
        expect([store.getState().hintergrundArt, storage.getItem("quonda.sternenstaub")]).toEqual(["sternenstaub", "1"]);
    });
});

describe("list fields", () => {
    it("drafts, picture viewer, find bar and connections", () => {
        const { store } = storeMit({});
        const s = () => store.getState();
        s().setEntwurf("c1", { text: "hallo", bild: null });
        s().setEntwurf("c1", { text: "", bild: null });
        expect(s().entwuerfe).toEqual({});
        s().blaettereBild(1);
        expect(s().bildAnsicht).toBeNull();
        s().oeffneBild(["a", "b", "c"].map((id) => ({ id, nodeId: "n", path: `/${id}.png`, prompt: null, source: "generated" as const, sourcePath: null, createdAt: "", description: null })), 0);
        s().blaettereBild(-1);
        expect(s().bildAnsicht?.index).toBe(2);
        s().setChatFinder(true, "wort");
        s().setChatFinder(false);
        s().setChatFinder(true);
        expect([s().chatFinderOffen, s().chatFinderWort]).toEqual([true, "wort"]);
        s().setConnections([
            { id: "v1", von: "a", zu: "b" },
            { id: "v2", von: "b", zu: "c" },
            { id: "v3", von: "c", zu: "d" },
        ]);
        s().removeConnectionsForItem("b");
        expect(s().connections.map((c) => c.id)).toEqual(["v3"]);
        s().addMessage({ id: "m1", role: "assistant", content: "Hal", createdAt: "" });
        s().appendToMessage("m1", "lo");
        expect(s().messages[0]?.content).toBe("Hallo");
    });
});
