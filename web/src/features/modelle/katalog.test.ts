import { describe, expect, it } from "vitest";
import { isSmallModel, isTinyModel, isVerySmallModel } from "./groesse";
import {
    catalogueEntryFor,
    chatModelCatalogue,
    fitVerdict,
    installedDisplayName,
    modelOrigin,
    ramNeeded,
    recommendBrain,
    recommendedBrainFor,
    urteil,
} from "./katalog";

describe("the catalogue's memory rules", () => {
    it("needs 6, 8, 8, 8, 11, 11, 12 and 24 GB in catalogue order", () => {
        expect(chatModelCatalogue.map(ramNeeded)).toEqual([6, 8, 8, 8, 11, 11, 12, 24]);
    });

    it.each([
        { ram: 0, brain: "gemma3:4b" },
        { ram: 7, brain: "gemma3:4b" },
        { ram: 8, brain: "gemma4:e2b-it-q4_K_M" },
        { ram: 11, brain: "gemma4:e2b-it-q4_K_M" },
        { ram: 12, brain: "ministral-3:8b" },
        { ram: 16, brain: "ministral-3:8b" },
        { ram: 24, brain: "ministral-3:14b" },
        { ram: 32, brain: "ministral-3:14b" },
    ])("chooses $brain for $ram GiB", ({ ram, brain }) => {
        expect(recommendedBrainFor(ram).id).toBe(brain);
        if (ram > 0) expect(recommendBrain(ram).id).toBe(brain);
    });

    it("rates by memory, and every entry as gut while the memory is unknown", () => {
        const voll = chatModelCatalogue.at(-1)!;
        expect([fitVerdict(voll, 24), fitVerdict(voll, 13), fitVerdict(voll, 12)]).toEqual(["gut", "knapp", "zu-gross"]);
        expect(chatModelCatalogue.map((e) => urteil(e, 0))).toEqual(chatModelCatalogue.map(() => "gut"));
    });
});

describe("model names", () => {
    it.each([
        { name: "gemma3:4b", tiny: false, small: true, verySmall: false },
        { name: "gemma4:e2b-it-q4_K_M", tiny: false, small: true, verySmall: false },
        { name: "ministral-3:8b", tiny: false, small: false, verySmall: false },
        { name: "qwen3:1.7b", tiny: true, small: true, verySmall: true },
        { name: "llama3.2:latest", tiny: false, small: false, verySmall: false },
        { name: "TinyLlama:latest", tiny: true, small: false, verySmall: false },
        { name: "foo-3,5B-instruct", tiny: false, small: true, verySmall: false },
        { name: "", tiny: false, small: false, verySmall: false },
    ])("$name: tiny $tiny, small $small, very small $verySmall", ({ name, tiny, small, verySmall }) => {
        expect([isTinyModel(name), isSmallModel(name), isVerySmallModel(name)]).toEqual([tiny, small, verySmall]);
    });

    it("names the origin of catalogue entries", () => {
        expect(chatModelCatalogue.map(modelOrigin)).toEqual([
            "Qwen3 1.7B · Alibaba",
            "Ministral 3 3B · Mistral AI, Paris",
            "Gemma3 4B · Google",
            "Gemma4 E2B · Google",
            "Apertus 8B · ETH Zürich / EPFL",
            "Qwen3 8B · Alibaba",
            "Ministral 3 8B · Mistral AI, Paris",
            "Ministral 3 14B · Mistral AI, Paris",
        ]);
    });

    it.each([
        { name: "llama3.2:latest", shown: "llama3.2" },
        { name: "hf.co/bartowski/Some_Model-GGUF:Q4_K_M", shown: "Some Model" },
        { name: "mistral", shown: "mistral" },
        { name: "team/x-gguf", shown: "x" },
        { name: "-GGUF", shown: "-GGUF" },
    ])("shows $name as $shown", ({ name, shown }) => {
        expect(installedDisplayName(name)).toBe(shown);
    });

    it("finds an entry by its id or the id followed by a dash", () => {
        expect(catalogueEntryFor("gemma3:4b")?.nameKey).toBe("mdl.bewaehrt");
        expect(catalogueEntryFor("gemma3:4b-it-qat")?.nameKey).toBe("mdl.bewaehrt");
        expect(catalogueEntryFor("gemma3:4bx")).toBeNull();
        expect(catalogueEntryFor(null)).toBeNull();
    });
});
