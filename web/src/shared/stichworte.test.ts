import { describe, expect, it } from "vitest";
import { keywords } from "./stichworte";

describe("keywords", () => {
    it.each([
        { name: "stop words and short words drop out", text: "Ich habe über das Rezept mit Rhabarber nachgedacht", woerter: ["rezept", "rhabarber", "nachgedacht"] },
        { name: "punctuation splits like white space", text: "Kompott,Vanille!(Zucker)", woerter: ["kompott", "vanille", "zucker"] },
        { name: "repeats count once, in any case", text: "Garten GARTEN garten Beet", woerter: ["garten", "beet"] },
        { name: "umlauts and ß are letters, lower-cased stop words too", text: "Größe ÜBER Füße Maß", woerter: ["größe", "füße"] },
        { name: "digits count as letters", text: "Projekt 2026 und v2.0", woerter: ["projekt", "2026"] },
        { name: "only the first five", text: "eins zwei drei vier fünf sechs sieben acht neun zehn", woerter: ["eins", "zwei", "drei", "vier", "fünf"] },
        { name: "the persona names are stop words", text: "Quonda, Nova: Sternwarte", woerter: ["sternwarte"] },
        { name: "nothing left", text: "wie war das mit dir?", woerter: [] },
        { name: "unicode white space separates", text: "Mond\u00a0Sonne\u2003Sterne", woerter: ["mond", "sonne", "sterne"] },
    ])("$name", ({ text, woerter }) => {
        expect(keywords(text)).toEqual(woerter);
    });
});
