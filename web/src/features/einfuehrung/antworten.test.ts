import { describe, expect, it } from "vitest";
import { auswahlChips, bildQuelleNachWahl, figurWaehlen, inselIcon, startAntworten } from "./antworten";

describe("picture source when a character is picked", () => {
    it("a 3D figure switches painted pictures to dioramas, a 2D figure afterwards switches back", () => {
        const omni = bildQuelleNachWahl("omni", "model", false);
        expect(omni).toEqual({ quelle: "diorama", umgeschaltet: true });
        expect(bildQuelleNachWahl("nova", omni.quelle, omni.umgeschaltet)).toEqual({ quelle: "model", umgeschaltet: false });
    });

    it.each([
        { name: "a 3D figure leaves own photos alone", figur: "zora", quelle: "own", vorher: false, aus: { quelle: "own", umgeschaltet: false } },
        { name: "a 2D figure leaves dioramas the user chose", figur: "quonda", quelle: "diorama", vorher: false, aus: { quelle: "diorama", umgeschaltet: false } },
        { name: "two 3D figures in a row stay on dioramas", figur: "lehrling", quelle: "diorama", vorher: true, aus: { quelle: "diorama", umgeschaltet: true } },
    ] as const)("$name", ({ figur, quelle, vorher, aus }) => {
        expect(bildQuelleNachWahl(figur, quelle, vorher)).toEqual(aus);
    });
});

describe("answers", () => {
    it("picking a character takes its recommended tone", () => {
        expect(figurWaehlen(startAntworten(), "pico")).toMatchObject({ companion: "pico", tone: "kritisch" });
    });

    it("the picks are the first two kinds of support and interests, without repeats", () => {
        expect(auswahlChips({ support: ["Lernen", "Kreativ bleiben", "Texte schreiben"], interests: ["Musik", "Lernen", "KI"] })).toEqual([
            "Lernen",
            "Kreativ bleiben",
            "Musik",
        ]);
        expect([inselIcon("Musik"), inselIcon("Eigenes Thema"), inselIcon("constructor")]).toEqual(["🎵", "✨", "✨"]);
    });
});
