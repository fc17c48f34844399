import { describe, expect, it } from "vitest";
import { endung, medienArt, medienTitel, standbildZeit } from "./medien";

describe("files onto the board", () => {
    it.each([
        { path: "/home/a/mein_urlaub--2024.mp4", titel: "mein urlaub 2024", art: "video", ext: "mp4" },
        { path: "/home/a/Regen_-_Dach.MP3", titel: "Regen Dach", art: "audio", ext: "mp3" },
        { path: "/home/a/v1.2/clip", titel: "clip", art: "video", ext: null },
        { path: "/home/a/.hidden", titel: ".hidden", art: "video", ext: null },
        { path: "/home/a/stimme.Flac", titel: "stimme", art: "audio", ext: "flac" },
    ])("$path", ({ path, titel, art, ext }) => {
        expect([medienTitel(path), medienArt(path), endung(path)]).toEqual([titel, art, ext]);
    });

    it.each([
        { dauer: 12, s: 1 },
        { dauer: 1.2, s: 0.6 },
        { dauer: Number.NaN, s: 0 },
        { dauer: Number.POSITIVE_INFINITY, s: 0 },
    ])("the still frame of a $dauer s clip is taken at $s s", ({ dauer, s }) => expect(standbildZeit(dauer)).toBe(s));
});
