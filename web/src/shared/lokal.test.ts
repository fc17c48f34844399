import { afterEach, expect, it, vi } from "vitest";
import { lokalJson, lokalSchreiben } from "./lokal";
import { miniDeckkraft, setzeMiniDeckkraft } from "./miniDeckkraft";
import { TestStorage } from "./testStorage";

afterEach(() => vi.unstubAllGlobals());

it.each([
    { what: "nothing stored", gespeichert: null, wert: 90 },
    { what: "in range", gespeichert: "30", wert: 30 },
    { what: "below range", gespeichert: "29", wert: 90 },
    { what: "not a number", gespeichert: "viel", wert: 90 },
])("companion opacity: $what", ({ gespeichert, wert }) => {
    const storage = new TestStorage();
    if (gespeichert !== null) storage.setItem("quonda.mini.deckkraft", gespeichert);
    vi.stubGlobal("localStorage", storage);
    expect(miniDeckkraft()).toBe(wert);
});

it("a failing storage reads defaults and ignores writes", () => {
    vi.stubGlobal("localStorage", new TestStorage(true));
    expect(() => lokalSchreiben("quonda.zoom", "1")).not.toThrow();
    expect(lokalJson("quonda.boardOffset", { x: 0, y: 0 })).toEqual({ x: 0, y: 0 });
    expect(setzeMiniDeckkraft(150)).toBe(100);
    expect(miniDeckkraft()).toBe(90);
});
