import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { renderToStaticMarkup } from "react-dom/server";
import { useAppStore } from "../../store/appStore";
import { DockDruck, dockFiguren, padSchrittLenken, reihenPlan, type Richtung } from "./dock";
import { DockPanel, neueFigur } from "./FigurenDock";

// The picture catalogue is read over HTTP in the page; here no figure has pictures yet.
vi.mock("../figur/katalog", async (original) => ({ ...(await original<typeof import("../figur/katalog")>()), useKatalog: () => null }));

const anfang = useAppStore.getState();

beforeEach(() => {
    useAppStore.setState(anfang, true);
});
afterEach(() => {
    vi.useRealTimers();
});

describe("the dock's figures", () => {
    it("lists the eight built-in figures in their order, then the own ones", () => {
        const liste = dockFiguren([{ id: "eigen-1700000000000", name: "Mia" }]);
        expect(liste.map((f) => f.id)).toEqual(["quonda", "nova", "lui", "dera", "pico", "omni", "lehrling", "zora", "eigen-1700000000000"]);
        expect(liste[1]!.name).toBe("Vude");
        expect(liste[8]!.name).toBe("Mia");
    });
});

describe("a press on a figure tile", () => {
    // Each case: the steps done in order; "t<ms>" advances the clock.
    it.each([
        { name: "a short click chooses once", schritte: ["runter", "t200", "hoch", "klick"], lang: 0, waehlt: 1 },
        { name: "a long press fires once and its click is ignored", schritte: ["runter", "t500", "hoch", "klick"], lang: 1, waehlt: 0 },
        { name: "leaving before 500 ms cancels the long press", schritte: ["runter", "t300", "weg", "t400"], lang: 0, waehlt: 0 },
        { name: "after a long press the next press chooses again", schritte: ["runter", "t600", "klick", "runter", "t100", "klick"], lang: 1, waehlt: 1 },
    ])("$name", ({ schritte, lang, waehlt }) => {
        vi.useFakeTimers();
        const lange = vi.fn();
        const d = new DockDruck(lange);
        let gewaehlt = 0;
        for (const s of schritte) {
            if (s.startsWith("t")) vi.advanceTimersByTime(Number(s.slice(1)));
            else if (s === "runter") d.runter("nova");
            else if (s === "hoch" || s === "weg") d.abbrechen();
            else if (s === "klick" && d.klick()) gewaehlt++;
        }
        expect(lange).toHaveBeenCalledTimes(lang);
        if (lang) expect(lange).toHaveBeenCalledWith("nova");
        expect(gewaehlt).toBe(waehlt);
    });
});

describe("the dock's panel", () => {
    const panel = (mitAktionen: boolean, mitFangspiel: boolean) =>
        renderToStaticMarkup(<DockPanel onPick={() => {}} druck={new DockDruck(() => {})} zu={() => {}} mitAktionen={mitAktionen} mitFangspiel={mitFangspiel} />);

    it("marks the companion's tile active and cannot press the light figure", () => {
        // The server render reads the store's initial state: the companion "quonda".
        const html = panel(false, false);
        expect(html).toMatch(/<button class="char-thumb active" data-figur="quonda"/);
        expect(html.match(/char-thumb active/g)).toHaveLength(1);
        expect(html).toMatch(/<button class="char-thumb licht" disabled=""[^>]*title="Lichtgestalt — bald verfügbar"/);
    });

    it.each([
        { ort: "dancer", aktionen: true, fangspiel: true },
        { ort: "welt", aktionen: true, fangspiel: false },
        { ort: "onboarding", aktionen: false, fangspiel: false },
    ] as const)("$ort: actions $aktionen, catch game $fangspiel", ({ ort, aktionen, fangspiel }) => {
        const plan = reihenPlan(ort);
        const html = panel(plan.dockAktionen, plan.fangspiel);
        expect(html.includes("Avatar-Aktionen")).toBe(aktionen);
        expect(html.includes("Fangspiel")).toBe(fangspiel);
        // Only the onboarding has the separate actions tile beside the dock.
        expect(plan.aktionenKachel).toBe(ort === "onboarding");
    });

    it("＋ opens the figure creator without a figure and closes the dock", () => {
        const zu = vi.fn();
        neueFigur(zu);
        expect(useAppStore.getState().panel).toEqual({ kind: "avatar" });
        expect(zu).toHaveBeenCalledOnce();
    });
});

describe("the direction pad", () => {
    it.each([
        { name: "a shown carousel takes the arrows", karussell: true, bewegt: [] as number[][] },
        { name: "without one the window steps", karussell: false, bewegt: [[0, -1], [-1, 0], [1, 0], [0, 1]] },
    ])("$name", ({ karussell, bewegt }) => {
        const richtungen: Richtung[] = [];
        const schritte: number[][] = [];
        for (const [dx, dy] of [[0, -1], [-1, 0], [1, 0], [0, 1]] as const)
            padSchrittLenken(dx, dy, (r) => (richtungen.push(r), karussell), (x, y) => schritte.push([x, y]));
        expect(richtungen).toEqual(["hoch", "links", "rechts", "runter"]);
        expect(schritte).toEqual(bewegt);
    });
});
