import { expect, it } from "vitest";
import { fnv1a } from "../../shared/fnv";
import { HART, MITTEL, neuesMuster, WEICH } from "./muster";

it.each([
    { name: "soft sentence", text: "Wir malen viel mehr", tabelle: WEICH },
    { name: "hard sentence", text: "Tick tack, kaputt", tabelle: HART },
    { name: "in between", text: "Das ist ein Test", tabelle: MITTEL },
    { name: "no consonants count as hard", text: "Aua!", tabelle: HART },
])("neuesMuster picks the table of a $name", ({ text, tabelle }) => {
    const m = neuesMuster(text, -1);
    expect(m.index).toBe(fnv1a(text.toLowerCase()) % tabelle.length);
    expect(m.paar).toEqual(tabelle[m.index]);
});

it("never repeats the previous index and raises the waves with softness", () => {
    const erst = neuesMuster("Wir malen viel mehr", -1);
    const wieder = neuesMuster("Wir malen viel mehr", erst.index);
    expect(wieder.index).toBe((erst.index + 1) % WEICH.length);
    expect(neuesMuster("Tick tack", -1).wellenZiel).toBe(0.03);
    expect(erst.wellenZiel).toBeCloseTo(0.03 + 0.1 * ((erst.weichheit - 0.35) / 0.65), 9);
});
