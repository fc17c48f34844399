import { describe, expect, it } from "vitest";
import { LEERE_HERKUNFT } from "../chat/herkunft";
import { ablehnen, amEnde, anbieterText, gezeigterTeil, termsVersion, zustimmen, zustimmungLesen, zustimmungsLage } from "./bedingungen";
import { NUTZUNGSBEDINGUNGEN } from "./nutzungsbedingungen";

describe("terms version", () => {
    it.each([
        { name: "one-digit day and month", text: "# T\n\nStand 1.1.2026\n", version: "1.1.2026" },
        { name: "two digits", text: "# T\nStand 26.10.2026", version: "26.10.2026" },
        { name: "the first date wins", text: "Stand 1.9.2025 und Stand 1.1.2026", version: "1.9.2025" },
        { name: "a two-digit year is no version", text: "Stand 1.1.26", version: "unbekannt" },
        { name: "a five-digit year is no version", text: "Stand 1.1.20261", version: "unbekannt" },
        { name: "no date", text: "# Nutzungsbedingungen", version: "unbekannt" },
    ])("$name", ({ text, version }) => {
        expect(termsVersion(text)).toBe(version);
    });

    it("our own terms carry a version, 13 numbered sections and no review notes in the shown part", () => {
        expect(termsVersion(NUTZUNGSBEDINGUNGEN)).toMatch(/^\d{1,2}\.\d{1,2}\.\d{4}$/);
        const teil = gezeigterTeil(NUTZUNGSBEDINGUNGEN);
        expect(teil.startsWith("## 1.")).toBe(true);
        expect(teil.match(/^## \d+\./gm)).toHaveLength(13);
        expect(teil).not.toMatch(/Offene Punkte|---$/);
    });
});

describe("consent", () => {
    const ja = (stand: string) => JSON.stringify({ stand, antwort: "ja", am: "2026-01-01T00:00:00.000Z" });
    const nein = (stand: string, gilt?: string) => JSON.stringify({ stand, antwort: "nein", am: "2026-01-01T00:00:00.000Z", ...(gilt ? { gilt } : {}) });
    it.each([
        { name: "no record is the first time", record: null, aktuell: "1.1.2026", lage: { art: "erstmals" } },
        { name: "an unreadable record is the first time", record: "{", aktuell: "1.1.2026", lage: { art: "erstmals" } },
        { name: "a record without a version is the first time", record: JSON.stringify({ antwort: "ja" }), aktuell: "1.1.2026", lage: { art: "erstmals" } },
        { name: "agreed to the current version", record: ja("1.1.2026"), aktuell: "1.1.2026", lage: { art: "keine" } },
        { name: "agreed to an older version", record: ja("1.9.2025"), aktuell: "1.1.2026", lage: { art: "geaendert", alt: "1.9.2025" } },
        { name: "refused the current version", record: nein("1.1.2026", "1.9.2025"), aktuell: "1.1.2026", lage: { art: "keine" } },
        { name: "refused, then the terms changed again", record: nein("1.1.2026", "1.9.2025"), aktuell: "26.10.2026", lage: { art: "geaendert", alt: "1.9.2025" } },
    ])("$name", ({ record, aktuell, lage }) => {
        expect(zustimmungsLage(zustimmungLesen(record), aktuell)).toEqual(lage);
    });

    it("writes the answers with the version, the time and, for a refusal, the version that keeps applying", () => {
        const jetzt = new Date("2026-12-16T10:00:00.000Z");
        expect(zustimmen("16.12.2026", jetzt)).toEqual({ stand: "16.12.2026", antwort: "ja", am: "2026-12-16T10:00:00.000Z" });
        expect(ablehnen("16.12.2026", "1.1.2026", jetzt)).toEqual({ stand: "16.12.2026", antwort: "nein", am: "2026-12-16T10:00:00.000Z", gilt: "1.1.2026" });
    });

    it.each([
        { name: "at the end", top: 600, sicht: 400, hoehe: 1000, ende: true },
        { name: "24 px before the end", top: 576, sicht: 400, hoehe: 1000, ende: true },
        { name: "25 px before the end", top: 575, sicht: 400, hoehe: 1000, ende: false },
        { name: "a text that fits", top: 0, sicht: 400, hoehe: 300, ende: true },
    ])("scrolled to the end: $name", ({ top, sicht, hoehe, ende }) => {
        expect(amEnde(top, sicht, hoehe)).toBe(ende);
    });
});

describe("publisher", () => {
    it("names only the application while the maker's settings are empty, and what is set otherwise", () => {
        expect(anbieterText(LEERE_HERKUNFT)).toBe("Diese Bedingungen gelten für die Anwendung **Quonda.ai**.");
        expect(anbieterText({ ...LEERE_HERKUNFT, macher: "Erika Beispiel", heimatort: "Ulm", webseite: "https://example.org" })).toBe(
            "Quonda.ai wird herausgegeben von **Erika Beispiel**, Ulm.\nKontakt und Informationen: [example.org](https://example.org)",
        );
    });
});
