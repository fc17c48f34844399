import { describe, expect, it } from "vitest";
import { EINSTELLUNG } from "../../shared/keys";
import { addiereStatistik, dauerText, leseStatistik, meterText, schritte, type StatistikSpeicher } from "./miniStatistik";

function speicher(start: Record<string, string> = {}, verzoegerung = 0): StatistikSpeicher & { werte: Record<string, string> } {
    const werte = { ...start };
    const warte = () => new Promise((r) => setTimeout(r, verzoegerung));
    return {
        werte,
        async lesen(key) {
            await warte();
            return werte[key] ?? null;
        },
        async schreiben(key, value) {
            await warte();
            werte[key] = value;
        },
    };
}

const MITTAG = new Date(2026, 11, 17, 12, 0, 0);

describe("companion statistics", () => {
    it("reads missing values as 0 and today's counters only on the stored day", async () => {
        expect(await leseStatistik(speicher(), MITTAG)).toMatchObject({ pixel: 0, flugHeute: 0 });
        const s = speicher({ [EINSTELLUNG.miniPixel]: "500", [EINSTELLUNG.miniPixelHeute]: "40", [EINSTELLUNG.miniTag]: "2026-12-16" });
        expect(await leseStatistik(s, MITTAG)).toMatchObject({ pixel: 500, pixelHeute: 0 });
        s.werte[EINSTELLUNG.miniTag] = "2026-12-17";
        expect(await leseStatistik(s, MITTAG)).toMatchObject({ pixel: 500, pixelHeute: 40 });
    });

    it("starts today's counters afresh on a new day while the totals keep growing", async () => {
        const s = speicher({ [EINSTELLUNG.miniPixel]: "500", [EINSTELLUNG.miniPixelHeute]: "40", [EINSTELLUNG.miniTag]: "2026-12-16" });
        await addiereStatistik(10, 1, 0, 0, s, () => MITTAG);
        expect(s.werte).toMatchObject({
            [EINSTELLUNG.miniPixel]: "510",
            [EINSTELLUNG.miniPixelHeute]: "10",
            [EINSTELLUNG.miniFaengeHeute]: "1",
            [EINSTELLUNG.miniTag]: "2026-12-17",
        });
    });

    it("counts both of two additions that overlap", async () => {
        const s = speicher({}, 5);
        await Promise.all([addiereStatistik(100, 1, 0, 0, s, () => MITTAG), addiereStatistik(20, 0, 1, 3, s, () => MITTAG)]);
        expect(await leseStatistik(s, MITTAG)).toEqual({
            pixel: 120, faenge: 1, pirouetten: 1, flug: 3,
            pixelHeute: 120, faengeHeute: 1, pirouettenHeute: 1, flugHeute: 3,
        });
    });

    it("derives steps, metres and durations", () => {
        expect(schritte(20000, 96)).toBe(521);
        expect(meterText(20000, "de")).toBe("5,2");
        expect(meterText(20000, "en")).toBe("5.2");
        expect([0, 59.6, 75, 3600, 3700].map(dauerText)).toEqual(["0 s", "1 min 00 s", "1 min 15 s", "1 h 00 min", "1 h 01 min"]);
    });
});
