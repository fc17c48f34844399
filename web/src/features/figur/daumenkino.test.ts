import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { frameMs, motion } from "./bewegungen";
import { Daumenkino, type Bild } from "./daumenkino";

function spielen(figur: string, name: string, extra: { weniger_bewegung?: boolean; festMs?: number; hoehe?: number } = {}) {
    const bilder: Bild[] = [];
    const ende = vi.fn();
    const vorladen = vi.fn();
    const k = new Daumenkino({ figur, name, zeigen: (b) => bilder.push(b), ende, vorladen, ...extra });
    if (extra.hoehe) k.setHoehe(extra.hoehe);
    k.start();
    return { k, bilder, ende, vorladen, folge: () => bilder.map((b) => b.n) };
}

describe("Daumenkino", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it("requests every frame once and loops a looping motion", () => {
        const { folge, ende, vorladen } = spielen("quonda", "tanzen", { festMs: 100 });
        expect(vorladen.mock.calls[0]![0]).toHaveLength(8);
        vi.advanceTimersByTime(100 * 10);
        expect(folge()).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3]);
        expect(ende).not.toHaveBeenCalled();
    });

    it("plays a motion its number of times, then ends on its last frame", () => {
        const { folge, ende } = spielen("quonda", "ja", { hoehe: 96 });
        vi.advanceTimersByTime(2 * 4 * 280 - 1);
        expect(ende).not.toHaveBeenCalled();
        vi.advanceTimersByTime(1);
        expect(ende).toHaveBeenCalledTimes(1);
        expect(folge()).toEqual([1, 2, 3, 4, 1, 2, 3, 4]);
        vi.advanceTimersByTime(10_000);
        expect(folge()).toHaveLength(8);
    });

    it("holds a frame by its factor", () => {
        const { folge } = spielen("quonda", "idee", { hoehe: 96 });
        vi.advanceTimersByTime(420 + 420 + 420 * 1.6 - 1);
        expect(folge()).toEqual([1, 2, 3]);
        vi.advanceTimersByTime(1);
        expect(folge()).toEqual([1, 2, 3, 4]);
    });

    it("with reduced motion a loop stays on frame 1 and a single play ends after 2500 ms", () => {
        const reden = spielen("quonda", "reden", { weniger_bewegung: true });
        const ja = spielen("quonda", "ja", { weniger_bewegung: true });
        vi.advanceTimersByTime(2499);
        expect(ja.ende).not.toHaveBeenCalled();
        vi.advanceTimersByTime(60_000);
        expect(ja.ende).toHaveBeenCalledTimes(1);
        expect([reden.folge(), ja.folge()]).toEqual([[1], [1]]);
    });

    it("fades only small figures, for at most 350 ms", () => {
        const klein = spielen("quonda", "ja", { hoehe: 120 });
        const gross = spielen("quonda", "ja", { hoehe: 200 });
        vi.advanceTimersByTime(1000);
        const b = klein.bilder[1]!;
        expect(b.vorher).toBe("/assets/anim/quonda/ja/01.webp");
        expect(b.blendeMs).toBeCloseTo(0.45 * frameMs(motion("quonda", "ja")!, 2, 120), 6);
        expect(gross.bilder[1]).toMatchObject({ vorher: null, blendeMs: 0 });
        const langsam = spielen("quonda", "mitgefuehl", { hoehe: 150 });
        vi.advanceTimersByTime(5000);
        // The held third frame is long enough to hit the cap.
        expect(langsam.bilder[2]!.blendeMs).toBe(350);
    });

    it("draws nothing for a motion the figure lacks", () => {
        const { bilder, vorladen } = spielen("nova", "trinken");
        vi.advanceTimersByTime(5000);
        expect([bilder, vorladen.mock.calls]).toEqual([[], []]);
    });
});
