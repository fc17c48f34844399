import { describe, expect, it, vi } from "vitest";
import { mimeFuerPfad } from "./leinwand";
import { EDITOR_POSEN, exportDateiname, lookPrompt, poseSeed, SHEETS, studioPrompt } from "./bilder";
import { AUS, freistellerEinrichten, hintergrundEntfernenKi, type FreistellerUmgebung } from "./freisteller";

describe("picture texts and numbers", () => {
    it.each([
        ["abc", 0, 304891],
        ["abc", 1, 312810],
        ["abc", 2, 312810 + 7919],
    ])("seeds %s attempt %i as %i", (id, versuch, seed) => {
        expect(poseSeed(id, versuch)).toBe(seed);
    });

    it("keeps a long id's seed below the modulus", () => {
        const seed = poseSeed("eigen-1765929600000", 3);
        expect(Number.isInteger(seed) && seed >= 0 && seed < 1000000007).toBe(true);
    });

    it.each([
        ["figur.JPG", "image/jpeg"],
        ["a.b/figur.jpeg", "image/jpeg"],
        ["sheet.WebP", "image/webp"],
        ["figur.png", "image/png"],
        ["ohne-endung", "image/png"],
    ])("reads %s as %s", (pfad, mime) => {
        expect(mimeFuerPfad(pfad)).toBe(mime);
    });

    it("writes the look prompt with five lines without a photo and six with one", () => {
        const ohne = lookPrompt("unbekannt", "   ", false).split("\n");
        expect(ohne).toHaveLength(5);
        expect(ohne[1]).toBe("STIL: 3D-Animationsfilm im Pixar-Stil.");
        expect(ohne[2]).toBe("AUSSEHEN: freundlich und sympathisch.");
        const mit = lookPrompt("knete", " roter Drache ", true).split("\n");
        expect(mit).toHaveLength(6);
        expect(mit[2]).toBe("AUSSEHEN: roter Drache.");
        expect(mit[3]).toMatch(/^VORBILD: /);
    });

    it("numbers each sheet's cells in the order of the editor poses", () => {
        expect(SHEETS.map((s) => s.posen.length)).toEqual([8, 6]);
        expect([...SHEETS[0]!.posen, ...SHEETS[1]!.posen]).toEqual(EDITOR_POSEN);
        for (const s of SHEETS) expect(s.prompt.split("\n")).toHaveLength(5);
    });

    it("builds the Studio prompt from pose, style and description", () => {
        expect(studioPrompt("pose", "anime", "a red fox")).toBe(
            "pose, full body, one single character, anime style character, a red fox, isolated on a plain pure white background, centered, nothing else in the image",
        );
    });

    it.each([
        ["Anna & Co. 2", "Anna  Co 2.quondafigur"],
        ["", "Figur.quondafigur"],
        ["Zoë_die-Große", "Zoë_die-Große.quondafigur"],
        ["../../etc/x", "etcx.quondafigur"],
    ])("proposes the export file of %j as %j", (name, datei) => {
        expect(exportDateiname(name)).toBe(datei);
    });
});

describe("background removal", () => {
    function umgebung(antworten: Record<string, () => unknown>) {
        const befehle: string[] = [];
        const u: FreistellerUmgebung = {
            befehl: (async (cmd: string) => {
                befehle.push(cmd);
                return antworten[cmd]!();
            }) as FreistellerUmgebung["befehl"],
            lesen: async (pfad) => `data:${pfad}`,
            hoeren: (async () => () => {}) as unknown as FreistellerUmgebung["hoeren"],
        };
        return { u, befehle };
    }

    it("hands the picture on unchanged and asks nothing when the removal is not set up", async () => {
        const { u, befehle } = umgebung({});
        const busy = vi.fn();
        expect(await hintergrundEntfernenKi("/bild.png", { studio: true, bereit: false }, busy, u)).toBe("data:/bild.png");
        expect(befehle).toEqual([]);
        expect(busy).not.toHaveBeenCalled();
    });

    it("uses the cut-out when the removal works", async () => {
        const { u } = umgebung({ bild_freistellen_ki: () => "/frei/1.png" });
        const busy = vi.fn();
        expect(await hintergrundEntfernenKi("/bild.png", { studio: true, bereit: true }, busy, u)).toBe("data:/frei/1.png");
        expect(busy).toHaveBeenCalledWith("Hintergrund wird entfernt …");
    });

    it("logs a failing removal and takes the original", async () => {
        const log = vi.spyOn(console, "error").mockImplementation(() => {});
        const { u } = umgebung({
            bild_freistellen_ki: () => {
                throw "Modell beschädigt";
            },
        });
        expect(await hintergrundEntfernenKi("/bild.png", { studio: true, bereit: true }, () => {}, u)).toBe("data:/bild.png");
        expect(log).toHaveBeenCalledWith("KI-Freistellen fehlgeschlagen, nehme das Original:", "Modell beschädigt");
    });

    it("shows a failing setup in the error line, asks the status again and ends busy", async () => {
        const { u, befehle } = umgebung({
            freisteller_einrichten: () => {
                throw "onnxruntime ließ sich nicht installieren.";
            },
            freisteller_status: () => {
                throw "weg";
            },
        });
        const busy: (string | null)[] = [];
        const fehler: (string | null)[] = [];
        expect(await freistellerEinrichten((t) => busy.push(t), (t) => fehler.push(t), u)).toEqual(AUS);
        expect(befehle).toEqual(["freisteller_einrichten", "freisteller_status"]);
        expect(busy).toEqual(["Freistellen wird eingerichtet …", null]);
        expect(fehler).toEqual([null, "onnxruntime ließ sich nicht installieren."]);
    });
});
