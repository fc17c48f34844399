import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { antwortVorlesenStarten, gesendet, spracheingabeMerken, syntheseSetzen, vorlesenStoppen, vorlesenUmschalten } from "./vorlesen";

// An element that plays until the test ends it.
class FakeAudio extends EventTarget {
    paused = true;
    preload = "";
    play(): Promise<void> {
        this.paused = false;
        return Promise.resolve();
    }
    pause(): void {
        this.paused = true;
    }
}

const anfang = useAppStore.getState();
const warte = () => new Promise((r) => setTimeout(r, 10));
const nachricht = (id: string, content: string, createdAt: string): ChatMessage =>
    ({ id, role: "assistant", content, createdAt, speaker: "nova" }) as ChatMessage;

describe("reading aloud in the chat", () => {
    let gesprochen: string[];
    let spielend: FakeAudio[];

    beforeEach(() => {
        useAppStore.setState(anfang, true);
        gesprochen = [];
        spielend = [];
        syntheseSetzen((text) => {
            gesprochen.push(text);
            if (text.includes("kaputt")) return Promise.reject("Unbekannte Stimme: x");
            const audio = new FakeAudio();
            spielend.push(audio);
            return Promise.resolve(audio as unknown as HTMLAudioElement);
        });
        antwortVorlesenStarten();
    });
    afterEach(() => vorlesenStoppen());

    it("reads the answer to a spoken question while it streams, without the echo, the rest at ready", async () => {
        spracheingabeMerken(true);
        gesendet("Wie ist das Wetter in Berlin?", Date.parse("2026-01-01T10:00:00.000Z"));
        const st = useAppStore.getState();
        st.setActivity("thinking");
        st.setMessages([nachricht("a", "Wetter in Berlin. Es ist", "2026-01-01T10:00:01.000Z")]);
        await warte();
        expect(gesprochen).toEqual([]);
        st.setMessages([nachricht("a", "Wetter in Berlin. Es ist sonnig. Und warm. Bis", "2026-01-01T10:00:01.000Z")]);
        await warte();
        expect(gesprochen).toEqual(["Es ist sonnig.", "Und warm."]);
        expect(useAppStore.getState().gesprochenerSatz).toBe("Es ist sonnig.");
        expect(useAppStore.getState().actionPose).toBe("singt-mikrofon1");
        st.setActivity("ready");
        await warte();
        expect(gesprochen).toEqual(["Es ist sonnig.", "Und warm.", "Bis"]);
    });

    it("reads nothing by itself after a typed question, and a send stops the reading", async () => {
        gesendet("Wie ist das Wetter in Berlin?", Date.parse("2026-01-01T10:00:00.000Z"));
        useAppStore.getState().setMessages([nachricht("a", "Sonnig. Warm.", "2026-01-01T10:00:01.000Z")]);
        useAppStore.getState().setActivity("ready");
        await warte();
        expect(gesprochen).toEqual([]);

        vorlesenUmschalten(nachricht("a", "Sonnig. Warm.", "x"));
        await warte();
        expect(useAppStore.getState().vorlesenId).toBe("a");
        gesendet("Noch was");
        expect(spielend[0]!.paused).toBe(true);
        expect(useAppStore.getState().vorlesenId).toBeNull();
    });

    it("shows a speech failure once per queue", async () => {
        vorlesenUmschalten(nachricht("b", "Eins kaputt. Zwei kaputt.", "x"));
        await warte();
        expect(useAppStore.getState().stimmFehler).toMatch(/^Quonda kann gerade nicht sprechen: Unbekannte Stimme: x — /);
        useAppStore.getState().setStimmFehler(null);
        await warte();
        expect(useAppStore.getState().stimmFehler).toBeNull();
        expect(useAppStore.getState().vorlesenId).toBeNull();
    });
});
