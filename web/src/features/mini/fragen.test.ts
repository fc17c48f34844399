import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ohneEcho } from "./echo";
import { ANTWORT_FRIST_MS, antwortErhalten, fragen, stoppen, useMiniStore, type FrageUmgebung } from "./fragen";

describe("answers read aloud without the echo", () => {
    it.each([
        { name: "a repeated question goes", frage: "Wie spät ist es in Tokio?", antwort: "Wie spät ist es in Tokio? Dort ist es 3 Uhr.", soll: "Dort ist es 3 Uhr." },
        { name: "a leading phrase with colon", frage: "Wie wird das Wetter morgen", antwort: "Du fragst: wie wird das Wetter morgen. Sonnig.", soll: "Sonnig." },
        { name: "part of the question", frage: "Erzähl mir was über Katzen bitte", antwort: "Über Katzen! Sie schnurren.", soll: "Sie schnurren." },
        { name: "a sentence holding the question", frage: "was ist zwei plus zwei", antwort: "Gute Frage, was ist zwei plus zwei? Vier.", soll: "Vier." },
        { name: "the last sentence stays", frage: "Wie spät ist es in Tokio?", antwort: "Wie spät ist es in Tokio?", soll: "Wie spät ist es in Tokio?" },
        { name: "short questions are never compared", frage: "Hallo", antwort: "Hallo. Schön dich zu sehen.", soll: "Hallo. Schön dich zu sehen." },
        { name: "a short fragment is kept", frage: "Was ist ein Ei genau", antwort: "Ei. Ein Ei ist rund.", soll: "Ei. Ein Ei ist rund." },
    ])("$name", ({ frage, antwort, soll }) => {
        expect(ohneEcho(antwort, frage)).toBe(soll);
    });
});

describe("asking the main window", () => {
    let gesendet: [string, unknown][];
    let gelesen: string[];
    let u: FrageUmgebung;
    let n = 0;

    beforeEach(() => {
        vi.useFakeTimers();
        useMiniStore.setState(useMiniStore.getInitialState());
        gesendet = [];
        gelesen = [];
        u = {
            senden: async (e, p) => void gesendet.push([e, p]),
            vorlesen: async (t) => void gelesen.push(t),
            vorlesenStoppen: vi.fn(),
            aufnahmeVerwerfen: vi.fn(),
            uuid: () => `id-${++n}`,
            text: (k) => k,
        };
    });
    afterEach(() => vi.useRealTimers());

    it("ignores empty text unless the screen is asked about", () => {
        expect(fragen("  ", false, false, u)).toBe(false);
        expect(gesendet).toEqual([]);
        expect(fragen("  ", true, false, u)).toBe(true);
        expect(gesendet[0]![1]).toMatchObject({ text: "", bildschirm: true });
        expect(useMiniStore.getState().modus).toBe("wartet");
    });

    it("shows the current question's stream and ignores an older id", async () => {
        fragen("erste Frage", false, false, u);
        const alt = useMiniStore.getState().frageId;
        fragen("zweite Frage", false, false, u);
        const id = useMiniStore.getState().frageId;
        antwortErhalten({ id, text: "Hal", fertig: false }, u);
        antwortErhalten({ id: alt, text: "alte Antwort", fertig: true }, u);
        expect(useMiniStore.getState()).toMatchObject({ antwort: "Hal", strom: true, modus: "wartet" });
        antwortErhalten({ id, text: "Hallo!", fertig: true }, u);
        expect(useMiniStore.getState()).toMatchObject({ antwort: "Hallo!", strom: false, modus: "tippen" });
        await vi.runAllTimersAsync();
        expect(useMiniStore.getState().antwort).toBe("Hallo!");
        expect(gelesen).toEqual([]);
    });

    it("gives up after 120 s without a final answer", () => {
        fragen("Frage", false, false, u);
        vi.advanceTimersByTime(ANTWORT_FRIST_MS - 1);
        expect(useMiniStore.getState().modus).toBe("wartet");
        vi.advanceTimersByTime(1);
        expect(useMiniStore.getState()).toMatchObject({ antwort: "mini.zuLange", modus: "tippen", frageId: null });
    });

    it("reads a spoken question's answer aloud without the echo", async () => {
        fragen("Wie spät ist es in Tokio?", false, true, u);
        antwortErhalten({ id: useMiniStore.getState().frageId, text: "Wie spät ist es in Tokio? Drei Uhr.", fertig: true }, u);
        expect(useMiniStore.getState().spricht).toBe(true);
        await vi.runAllTimersAsync();
        expect(gelesen).toEqual(["Drei Uhr."]);
        expect(useMiniStore.getState().spricht).toBe(false);
    });

    it("stops playback, recording and the question", () => {
        fragen("Frage", false, true, u);
        stoppen(u);
        expect(u.vorlesenStoppen).toHaveBeenCalled();
        expect(u.aufnahmeVerwerfen).toHaveBeenCalled();
        expect(useMiniStore.getState()).toMatchObject({ antwort: "mini.gestoppt", modus: "tippen", frageId: null });
        vi.advanceTimersByTime(ANTWORT_FRIST_MS);
        expect(useMiniStore.getState().antwort).toBe("mini.gestoppt");
    });
});
