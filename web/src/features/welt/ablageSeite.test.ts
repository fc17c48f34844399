import { beforeEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { AblageUmgebung } from "./ablage";
import { ablageBereich, ablageEreignis } from "./ablageSeite";

beforeEach(() => vi.stubGlobal("localStorage", new TestStorage()));

const knoten = [
    { id: "n-inseln", parentId: null, type: "branch", label: "Inseln", conversationId: "c-inseln" },
    { id: "n-garten", parentId: "n-inseln", type: "branch", label: "Garten", conversationId: "c-garten" },
    { id: "n-teich", parentId: "n-garten", type: "branch", label: "Teich", conversationId: null },
];

function mitStore(o: { konv?: string; pfad?: string[] }) {
    const store = erzeugeAppStore();
    store.getState().setOrbitNodes(knoten);
    if (o.konv) store.getState().setActiveConversation({ id: o.konv, label: "" });
    store.getState().setOrbitPath(o.pfad ?? []);
    return store;
}

describe("where a drop goes", () => {
    it.each([
        { name: "the area of the active conversation", konv: "c-garten", pfad: ["n-inseln", "n-teich"], erwartet: { id: "n-garten", conversationId: "c-garten" } },
        { name: "else the deepest node of the path that exists", pfad: ["n-inseln", "n-teich", "n-weg"], erwartet: { id: "n-teich", conversationId: null } },
        { name: "nothing without either", pfad: ["n-weg"], erwartet: null },
    ])("$name", ({ konv, pfad, erwartet }) => {
        expect(ablageBereich(mitStore({ konv, pfad }))).toEqual(erwartet);
    });

    it("highlights only picture files while a conversation is active, and drops them into the area", async () => {
        const store = mitStore({ konv: "c-garten" });
        const importieren = vi.fn(async (_n: string, src: string) => `/bilder/${src}`);
        const u = { importieren, eintragen: vi.fn(async () => {}), tafelOffen: () => false, groessteZ: () => 0, aufsBoard: vi.fn(), galerieNeuLaden: vi.fn(async () => {}), melden: vi.fn(async () => {}), text: (k: string) => k, jetzt: () => 0, fehler: vi.fn() } satisfies AblageUmgebung;
        await ablageEreignis({ type: "enter", paths: ["/a/notiz.txt"], position: { x: 0, y: 0 } }, store, u);
        expect(store.getState().imageDropActive).toBe(false);
        await ablageEreignis({ type: "enter", paths: ["/a/notiz.txt", "/a/foto.JPG"], position: { x: 0, y: 0 } }, store, u);
        expect(store.getState().imageDropActive).toBe(true);
        await ablageEreignis({ type: "drop", paths: ["/a/notiz.txt", "/a/foto.JPG"], position: { x: 0, y: 0 } }, store, u);
        expect(store.getState().imageDropActive).toBe(false);
        expect(importieren.mock.calls).toEqual([["n-garten", "/a/foto.JPG"]]);
        expect(u.melden).toHaveBeenCalledWith("c-garten", "📎 1 Bild reingezogen — msg.gallery");
    });
});
