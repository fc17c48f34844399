import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import { behandleTaste, sucheUebernehmen, type Taste, type Umgebung } from "./tastatur";

const taste = (key: string, extra: Partial<Taste> = {}): Taste => ({
    key,
    code: "",
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    altKey: false,
    defaultPrevented: false,
    ...extra,
});
const umgebung: Umgebung = { textFokus: false, auswahlOderEditierbar: false, fensterBreite: 1200, fensterHoehe: 800 };

beforeEach(() => vi.stubGlobal("localStorage", new TestStorage()));
afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

describe("keyboard", () => {
    it("zooms with Ctrl and plus, minus and 0, also with a text field focused", () => {
        const store = erzeugeAppStore();
        const u = { ...umgebung, textFokus: true };
        behandleTaste(taste("+", { ctrlKey: true }), store, u);
        behandleTaste(taste("", { ctrlKey: true, code: "NumpadAdd" }), store, u);
        expect(store.getState().zoom).toBe(1.2);
        behandleTaste(taste("_", { metaKey: true }), store, u);
        expect(store.getState().zoom).toBe(1.1);
        behandleTaste(taste("0", { ctrlKey: true }), store, u);
        expect(store.getState().zoom).toBe(1);
    });

    it("Ctrl+K and Cmd+K toggle the spotlight unless another search took the key", () => {
        const store = erzeugeAppStore();
        behandleTaste(taste("k", { ctrlKey: true }), store, umgebung);
        expect(store.getState().searchOpen).toBe(true);
        const eigene = vi.fn();
        const zurueck = sucheUebernehmen(eigene);
        behandleTaste(taste("K", { metaKey: true }), store, { ...umgebung, textFokus: true });
        expect(eigene).toHaveBeenCalledTimes(1);
        expect(store.getState().searchOpen).toBe(true);
        zurueck();
        behandleTaste(taste("k", { metaKey: true }), store, umgebung);
        expect(store.getState().searchOpen).toBe(false);
    });

    it("Escape goes back a panel, then closes it, then shortens the path, then idles", () => {
        const store = erzeugeAppStore();
        const s = () => store.getState();
        s().setMode("open");
        s().setOrbitPath(["a", "b"]);
        s().setPanel({ kind: "legal" });
        s().setPanel({ kind: "sync" });
        const esc = () => behandleTaste(taste("Escape"), store, umgebung);
        esc();
        expect(s().panel).toEqual({ kind: "legal" });
        esc();
        expect(s().panel).toBeNull();
        esc();
        expect(s().orbitPath).toEqual(["a"]);
        esc();
        esc();
        expect([s().orbitPath, s().mode]).toEqual([[], "idle"]);
    });

    it("the left arrow goes back only outside editable elements and without modifiers", () => {
        const store = erzeugeAppStore();
        store.getState().setPanel({ kind: "legal" });
        store.getState().setPanel({ kind: "sync" });
        behandleTaste(taste("ArrowLeft", { shiftKey: true }), store, umgebung);
        behandleTaste(taste("ArrowLeft"), store, { ...umgebung, auswahlOderEditierbar: true });
        expect(store.getState().panel).toEqual({ kind: "sync" });
        behandleTaste(taste("ArrowLeft"), store, umgebung);
        expect(store.getState().panel).toEqual({ kind: "legal" });
    });

    it.each([
        // Half the 1200 px window less 90.
        { name: "the whole window without the gallery", galerie: false, x: 510 },
        // The open gallery keeps 408 + 28 px of the right edge: half of the 764 px left less 90.
        { name: "the room left of the open gallery", galerie: true, x: 292 },
    ])("moves the figure in the world view, clamped to $name, and stops dragging 260 ms later", ({ galerie, x }) => {
        vi.useFakeTimers();
        const store = erzeugeAppStore();
        store.getState().setView("board");
        store.getState().setGalerieOffen(galerie);
        for (let i = 0; i < 12; i++) behandleTaste(taste("d"), store, umgebung);
        expect(store.getState().boardOffset).toEqual({ x, y: 0 });
        expect(store.getState().dragging).toBe(true);
        vi.advanceTimersByTime(260);
        expect(store.getState().dragging).toBe(false);
    });

    it("moves the window in the dancer view, not while the Spielwiese is open", () => {
        const store = erzeugeAppStore();
        const fensterBewegen = vi.fn();
        behandleTaste(taste("ArrowUp"), store, { ...umgebung, fensterBewegen });
        store.getState().setSpieleOffen(true);
        behandleTaste(taste("a"), store, { ...umgebung, fensterBewegen });
        expect(fensterBewegen.mock.calls).toEqual([[0, -40]]);
    });

});

describe("world switch", () => {
    it("closes the panel, drops the lift, and comes back idle", async () => {
        const { weltUmschalten } = await import("./weltWechsel");
        const store = erzeugeAppStore();
        const s = () => store.getState();
        s().setPanel({ kind: "legal" });
        s().setLiftY(40);
        s().setMode("open");
        await weltUmschalten(true, store);
        expect([s().view, s().panel, s().liftY]).toEqual(["board", null, 0]);
        let zurueck: Promise<void> | null = null;
        behandleTaste(taste("Escape"), store, { ...umgebung, weltVerlassen: () => void (zurueck = weltUmschalten(false, store)) });
        await zurueck;
        expect([s().view, s().mode]).toEqual(["dancer", "idle"]);
    });
});
