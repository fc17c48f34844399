import { afterEach, describe, expect, it, vi } from "vitest";
import { spielMs, motion } from "./bewegungen";
import { gesturesFromText, playGestures, stopGestures } from "./gesten";

describe("gesturesFromText", () => {
    const ja = spielMs(motion("quonda", "ja")!) * 2;
    it.each([
        { name: "greeting then tiredness", figur: "quonda", text: "Hallo, ich bin so müde.", g: [["winkt", 2800], ["schlafen", 5000]] },
        { name: "order follows the text, not the rules", figur: "quonda", text: "Müde? Hallo!", g: [["schlafen", 5000], ["winkt", 2800]] },
        { name: "any number of m", figur: "quonda", text: "Hmmm …", g: [["denkt", 2800]] },
        { name: "hm alone is no word of the list", figur: "quonda", text: "hm", g: [] },
        { name: "prefix words take further letters", figur: "quonda", text: "Wir tanzten", g: [["tanzen", 4500]] },
        { name: "whole words only", figur: "quonda", text: "Japan", g: [] },
        { name: "letters are Unicode letters", figur: "quonda", text: "Tschüss", g: [["winkt", 2800]] },
        { name: "ß inside a word keeps it whole", figur: "quonda", text: "jaß", g: [] },
        { name: "phrases across blanks", figur: "quonda", text: "Gute  Nacht", g: [["schlafen", 5000]] },
        { name: "a non-looping frame motion lasts its plays at 300 px", figur: "quonda", text: "ja", g: [["ja", ja]] },
        { name: "a 3D motion lasts its seconds plus 200 ms", figur: "zora", text: "ja", g: [["ja", 2000]] },
        { name: "quonda drinks", figur: "quonda", text: "Kaffee?", g: [["trinken", spielMs(motion("quonda", "trinken")!)]] },
        { name: "nova cannot drink and toasts instead", figur: "nova", text: "Kaffee?", g: [["wasserzauber", spielMs(motion("nova", "wasserzauber")!)]] },
        { name: "the joy rule is lui's alone", figur: "quonda", text: "super", g: [] },
        { name: "lui dances for joy", figur: "lui", text: "super", g: [["tanzen", 4500]] },
        { name: "a figure without the tanzen motion dances with tanzt", figur: "eigen", text: "party", g: [["tanzt", 2800]] },
        { name: "looping poses add up", figur: "quonda", text: "hallo hey", g: [["winkt", 5600]] },
        { name: "up to 9000 ms in all", figur: "quonda", text: "tanz tanz tanz", g: [["tanzen", 9000]] },
        { name: "schlafen does not add up", figur: "quonda", text: "müde müde", g: [["schlafen", 5000], ["schlafen", 5000]] },
    ])("$name", ({ figur, text, g }) => {
        expect(gesturesFromText(figur, text).map((x) => [x.pose, Math.round(x.ms * 1000) / 1000])).toEqual(
            g.map(([p, ms]) => [p, Math.round((ms as number) * 1000) / 1000]),
        );
    });

    it("stops at six gestures", () => {
        const g = gesturesFromText("quonda", "hallo müde hallo müde hallo müde hallo müde");
        expect(g.map((x) => x.pose)).toEqual(["winkt", "schlafen", "winkt", "schlafen", "winkt", "schlafen"]);
    });

    it("a user-made figure shows only its own poses", () => {
        expect(gesturesFromText("eigen", "hallo müde", ["schlafen"]).map((x) => x.pose)).toEqual(["schlafen"]);
    });
});

describe("playGestures", () => {
    afterEach(() => vi.useRealTimers());

    it("shows each gesture for its time, then clears; a new list replaces the running one", () => {
        vi.useFakeTimers();
        const gesetzt: (string | null)[] = [];
        const setter = (p: string | null) => gesetzt.push(p);
        playGestures([{ pose: "winkt", ms: 2800 }, { pose: "schlafen", ms: 5000 }], setter);
        vi.advanceTimersByTime(2799);
        expect(gesetzt).toEqual(["winkt"]);
        vi.advanceTimersByTime(1);
        expect(gesetzt).toEqual(["winkt", "schlafen"]);
        vi.advanceTimersByTime(5000);
        expect(gesetzt).toEqual(["winkt", "schlafen", null]);

        gesetzt.length = 0;
        playGestures([{ pose: "winkt", ms: 1000 }, { pose: "denkt", ms: 1000 }], setter);
        playGestures([{ pose: "ja", ms: 500 }], setter);
        vi.advanceTimersByTime(3000);
        expect(gesetzt).toEqual(["winkt", "ja", null]);

        gesetzt.length = 0;
        playGestures([{ pose: "winkt", ms: 1000 }], setter);
        stopGestures();
        vi.advanceTimersByTime(3000);
        expect(gesetzt).toEqual(["winkt", null]);
    });
});
