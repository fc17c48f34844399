import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../store/appStore";
import { AKTIONEN, aktionenFuer, aktionWaehlen } from "./aktionen";

const posen = (l: readonly { pose: string }[]) => l.map((a) => a.pose);

describe("aktionenFuer", () => {
    it("offers 23 entries, fangspiel only where the caller has the game", () => {
        expect(AKTIONEN).toHaveLength(23);
        expect(posen(aktionenFuer("quonda", { fangspiel: true }))).toEqual(posen(AKTIONEN));
        expect(posen(aktionenFuer("quonda"))).not.toContain("fangspiel");
    });
    it.each([
        { name: "nova has no trinken", figur: "nova", fehlt: ["trinken", "fangspiel"] },
        { name: "a 3D figure: what needs nothing, and fliegen", figur: "zora", fehlt: ["atmen", "wasserzauber", "trinken", "zappeln", "idee", "ja", "nein", "lachen", "staunen", "mitgefuehl", "achtung", "fangspiel"] },
    ])("$name", ({ figur, fehlt }) => {
        expect(posen(aktionenFuer(figur))).toEqual(posen(AKTIONEN).filter((p) => !fehlt.includes(p)));
    });
    it("a user-made figure offers its own poses", () => {
        expect(posen(aktionenFuer("eigen-1", { eigenePosen: ["winkt", "schlafen"], fangspiel: true }))).toEqual(["winkt", "schlafen", "fangspiel"]);
    });
});

describe("aktionWaehlen", () => {
    const init = useAppStore.getState();
    beforeEach(() => {
        useAppStore.setState(init, true);
        vi.useFakeTimers();
    });
    afterEach(() => vi.useRealTimers());
    const s = () => useAppStore.getState();
    const wahl = (pose: string, h = {}) => aktionWaehlen(AKTIONEN.find((a) => a.pose === pose)!, useAppStore, h);

    it("a pose is cleared after 6 s, a single-play motion ends by itself, schlafen stays and goes idle", () => {
        s().setMode("open");
        wahl("winkt");
        vi.advanceTimersByTime(5999);
        expect(s().actionPose).toBe("winkt");
        vi.advanceTimersByTime(1);
        expect(s().actionPose).toBeNull();
        wahl("ja");
        vi.advanceTimersByTime(60_000);
        expect(s().actionPose).toBe("ja");
        wahl("schlafen");
        vi.advanceTimersByTime(60_000);
        expect([s().actionPose, s().mode]).toEqual(["schlafen", "idle"]);
    });

    it("drawing and filming call their features when present, else only play the pose", () => {
        const zeichnen = vi.fn();
        wahl("zeichnet", { zeichnen });
        expect([zeichnen.mock.calls.length, s().mode, s().actionPose]).toEqual([1, "open", null]);
        wahl("video", {});
        expect(s().actionPose).toBe("video");
    });
});
