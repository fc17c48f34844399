import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { ChatMessage, OrbitNode } from "../../store/types";
import { startAntworten, type Antworten } from "./antworten";
import { onFinish, type AbschlussUmgebung } from "./abschluss";

const themen = (label: string, position: number): OrbitNode => ({ id: `alt-${label}`, parentId: "n-meine-themen", label, type: "branch", position });

function umgebung(knoten: OrbitNode[] = [{ id: "n-meine-themen", parentId: null, label: "Meine Themen", type: "branch" }]) {
    const gespeichert: Record<string, string> = {};
    const nachrichten: { gespraech: string; m: ChatMessage }[] = [];
    const gespraeche: string[] = [];
    const neu: OrbitNode[] = [];
    const zurueck: OrbitNode[][] = [];
    let n = 0;
    const u: AbschlussUmgebung = {
        persona: vi.fn(async () => {}),
        setSetting: async (k, v) => void (gespeichert[k] = v),
        knoten: async () => [...knoten, ...neu],
        gespraechNeu: async (titel) => (gespraeche.push(titel), `c-${titel}`),
        knotenNeu: async (k) => void neu.push(k),
        heimGespraech: async () => "heim",
        nachrichtSpeichern: async (gespraech, m) => void nachrichten.push({ gespraech, m }),
        neueId: () => `id${++n}`,
        jetzt: () => "2026-12-16T10:00:00.000Z",
        zurueck: async (inseln) => void zurueck.push(inseln),
    };
    return { u, gespeichert, nachrichten, gespraeche, neu, zurueck };
}

const antworten = (teil: Partial<Antworten> = {}): Antworten => ({ ...startAntworten(), ...teil });

beforeEach(() => {
    vi.stubGlobal("localStorage", new TestStorage());
    localStorage.setItem("quonda.orbitOffsets", "{}");
    localStorage.setItem("quonda.boardOffset", "{}");
});
afterEach(() => vi.unstubAllGlobals());

describe("finishing the onboarding", () => {
    it("the quick path makes no islands, stores the flags, clears the offsets and still writes the welcome", async () => {
        const e = umgebung();
        const store = erzeugeAppStore();
        store.getState().setLanguage("de");
        await onFinish(antworten({ name: "Testperson" }), store, e.u);
        expect(e.neu).toEqual([]);
        expect(e.gespeichert).toEqual({ onboarding_done: "1" });
        expect(localStorage.getItem("quonda.onboardingFertig")).toBe("1");
        expect([localStorage.getItem("quonda.orbitOffsets"), localStorage.getItem("quonda.boardOffset")]).toEqual([null, null]);
        expect(e.u.persona).toHaveBeenCalledOnce();
        expect(e.nachrichten).toHaveLength(1);
        const { gespraech, m } = e.nachrichten[0]!;
        expect([gespraech, m.role, m.speaker]).toEqual(["heim", "assistant", "quonda"]);
        expect(m.content).toBe("Gut, Testperson. Deine Welt steht. 🌱\n\nWillkommen auf der Startinsel!\nFahr mit der Maus über mich, dann geht es los.");
        expect(store.getState().activeConversation).toEqual({ id: "heim", label: "Quonda" });
        expect(e.zurueck).toEqual([[]]);
    });

    it("makes one island per label, in order, after the existing ones, and lists them in the welcome", async () => {
        const e = umgebung([{ id: "n-meine-themen", parentId: null, label: "Meine Themen", type: "branch" }, themen("Natur", 0), themen("Kunst", 1)]);
        const store = erzeugeAppStore();
        store.getState().setLanguage("de");
        await onFinish(antworten({ name: "Testperson", support: ["Lernen", "Ideen entwickeln", "Texte schreiben"], interests: ["Lernen", "Natur", "Musik"] }), store, e.u);
        expect(e.gespraeche).toEqual(["Lernen", "Ideen entwickeln"]);
        expect(e.neu.map((k) => [k.label, k.icon, k.position, k.conversationId, k.parentId, k.type, k.color])).toEqual([
            ["Lernen", "📚", 2, "c-Lernen", "n-meine-themen", "branch", "blue"],
            ["Ideen entwickeln", "💡", 3, "c-Ideen entwickeln", "n-meine-themen", "branch", "blue"],
        ]);
        expect(e.nachrichten[0]!.m.content).toContain("Unter 🎯 Meine Themen habe ich dir schon Bereiche angelegt:\n  • 📚 Lernen\n  • 💡 Ideen entwickeln\n\n");
        expect(store.getState().orbitNodes.map((k) => k.label)).toContain("Lernen");
    });

    it("a failure is reported and the window still goes back to the figure", async () => {
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        const e = umgebung();
        e.u.knoten = async () => Promise.reject(new Error("kaputt"));
        await onFinish(antworten(), erzeugeAppStore(), e.u);
        expect(fehler).toHaveBeenCalledWith("Onboarding-Abschluss fehlgeschlagen:", expect.any(Error));
        expect(e.zurueck).toHaveLength(1);
        expect(e.nachrichten).toEqual([]);
    });
});
