import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { dbZeit, tagLabel, uhrzeit } from "./zeit";

beforeAll(() => {
    vi.stubEnv("TZ", "Europe/Berlin");
});
afterAll(() => {
    vi.unstubAllEnvs();
});

describe("dbZeit", () => {
    it.each([
        { name: "database text is UTC", text: "2026-03-01 12:30:00", ms: Date.UTC(2026, 2, 1, 12, 30, 0) },
        { name: "a text with Z stays as it is", text: "2026-03-01T12:30:00Z", ms: Date.UTC(2026, 2, 1, 12, 30, 0) },
        { name: "a text with an offset keeps it", text: "2026-03-01T12:30:00+02:00", ms: Date.UTC(2026, 2, 1, 10, 30, 0) },
        { name: "garbage does not parse", text: "gestern", ms: NaN },
        { name: "empty does not parse", text: "", ms: NaN },
    ])("$name", ({ text, ms }) => {
        expect(dbZeit(text)).toBe(ms);
    });
});

describe("day labels in local time", () => {
    // 16 December 2026, 00:30 in Berlin is still the 15th in UTC.
    const jetzt = Date.UTC(2026, 11, 15, 23, 30);
    it.each([
        { name: "today, though the UTC date is the day before", ms: Date.UTC(2026, 11, 15, 23, 5), label: "Heute" },
        { name: "yesterday", ms: Date.UTC(2026, 11, 15, 22, 59), label: "Gestern" },
        { name: "earlier: weekday, two-digit day, month", ms: Date.UTC(2026, 11, 4, 12), label: "Freitag, 04. Dezember" },
    ])("$name", ({ ms, label }) => {
        expect(tagLabel(ms, jetzt)).toBe(label);
    });

    it("hours and minutes are local, two digits each", () => {
        expect(uhrzeit(dbZeit("2026-07-01 06:05:00"))).toBe("08:05");
    });
});
