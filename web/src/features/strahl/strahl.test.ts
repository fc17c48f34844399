import { beforeEach, describe, expect, it, vi } from "vitest";
import { LOKAL } from "../../shared/keys";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import { aktionSenden, beimStart, kartenAuszug, schalterUmlegen, strahlActions, strahlFrage } from "./strahl";

let speicher: TestStorage;
beforeEach(() => {
    speicher = new TestStorage();
    vi.stubGlobal("localStorage", speicher);
});

describe("the card and its actions", () => {
    it("shows 320 characters and '…' of a long selection while the question carries all of it", async () => {
        const auswahl = "abcdefghij".repeat(100);
        expect(kartenAuszug(auswahl)).toBe(`${auswahl.slice(0, 320)}…`);
        expect(kartenAuszug("kurz")).toBe("kurz");
        expect(kartenAuszug("x".repeat(320))).toBe("x".repeat(320));

        const store = erzeugeAppStore();
        store.getState().setMode("idle");
        const gesendet: string[] = [];
        await aktionSenden(strahlActions[0]!, auswahl, async (t) => void gesendet.push(t), store);
        expect(gesendet).toEqual([`Erkläre mir bitte diesen Text einfach und kurz:\n\n„${auswahl}“`]);
        expect(store.getState().mode).toBe("open");
    });

    it("the four actions in order, each a sentence, a blank line and the selection in „ “", () => {
        expect(strahlActions.map((a) => [a.id, a.text])).toEqual([
            ["erklaeren", "💡 Erklären"],
            ["kurz", "✂️ Zusammenfassen"],
            ["uebersetzen", "🌍 Übersetzen"],
            ["antwort", "✉️ Antwort entwerfen"],
        ]);
        expect(strahlFrage(strahlActions[2]!, "Hello")).toBe("Übersetze diesen Text ins Deutsche (ist er schon deutsch: ins Englische):\n\n„Hello“");
    });
});

describe("switching the shortcut", () => {
    it.each([
        { name: "on succeeds", an: true, fehlschlag: null, ergebnis: { an: true, fehler: null }, gespeichert: "1" },
        { name: "off succeeds", an: false, fehlschlag: null, ergebnis: { an: false, fehler: null }, gespeichert: "0" },
        {
            name: "a failed switch-on shows off and the error, the stored value stays '1'",
            an: true,
            fehlschlag: "Kurzbefehl ist schon belegt",
            ergebnis: { an: false, fehler: "Der Kurzbefehl ließ sich nicht einschalten: Kurzbefehl ist schon belegt" },
            gespeichert: "1",
        },
    ])("$name", async ({ an, fehlschlag, ergebnis, gespeichert }) => {
        const aufrufe: boolean[] = [];
        const r = await schalterUmlegen(an, async (x) => {
            aufrufe.push(x);
            if (fehlschlag) throw fehlschlag;
        });
        expect(r).toEqual(ergebnis);
        expect(aufrufe).toEqual([an]);
        expect(speicher.getItem(LOKAL.strahl)).toBe(gespeichert);
    });

    it("at start switches on once when stored '1'; a failure only warns", async () => {
        speicher.setItem(LOKAL.strahl, "1");
        const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
        const aufrufe: boolean[] = [];
        const aufrufen = async (x: boolean) => {
            aufrufe.push(x);
            throw "Kurzbefehl ist schon belegt";
        };
        await beimStart(aufrufen);
        await beimStart(aufrufen);
        expect(aufrufe).toEqual([true]);
        expect(warn).toHaveBeenCalledWith("Diderodazuviz:", "Kurzbefehl ist schon belegt");
        expect(speicher.getItem(LOKAL.strahl)).toBe("1");
    });
});
