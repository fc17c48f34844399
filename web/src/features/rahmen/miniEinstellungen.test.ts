import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { EINSTELLUNG, LOKAL } from "../../shared/keys";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import {
    aktionsBericht,
    BILDSCHIRM_FRAGE,
    ladeMiniEinstellungen,
    miniFrageBeantworten,
    speichereMiniEinstellungen,
    type FrageUmgebung,
    type MiniUmgebung,
} from "./miniEinstellungen";
import { deckkraftAnwenden } from "../../shared/miniDeckkraft";

function umgebung(start: Record<string, string> = {}): MiniUmgebung & { werte: Record<string, string>; gesetzt: unknown[] } {
    const werte = { ...start };
    const gesetzt: unknown[] = [];
    return {
        werte,
        gesetzt,
        lesen: async (k) => werte[k] ?? null,
        schreiben: async (k, v) => void (werte[k] = v),
        setzen: async (a) => void gesetzt.push(a),
    };
}

describe("companion settings", () => {
    it("reads a fresh store as the defaults and pushes them", async () => {
        const u = umgebung();
        expect(await ladeMiniEinstellungen(u)).toEqual({ abstand: 26, groesse: 96, beimStart: false, fangen: "mittel", tempo: "normal", heimplatz: false });
        expect(u.gesetzt).toEqual([{ abstand: 26, groesse: 96, fangen: 15, flink: 0.5, heimplatz: false }]);
    });

    it("reads stored values, flags only for \"1\", and falls back on unknown words and failed reads", async () => {
        const u = umgebung({ [EINSTELLUNG.miniGroesse]: "140", [EINSTELLUNG.miniBeimStart]: "1", [EINSTELLUNG.miniHeimplatz]: "ja", [EINSTELLUNG.miniTempo]: "flink", [EINSTELLUNG.miniFangen]: "sehr" });
        u.lesen = async (k) => (k === EINSTELLUNG.miniAbstand ? Promise.reject(new Error("gesperrt")) : (u.werte[k] ?? null));
        expect(await ladeMiniEinstellungen(u)).toEqual({ abstand: 26, groesse: 140, beimStart: true, fangen: "mittel", tempo: "flink", heimplatz: false });
    });

    it("writes and pushes only the changed field", async () => {
        const u = umgebung();
        await speichereMiniEinstellungen({ fangen: "schwer" }, u);
        expect(u.werte).toEqual({ [EINSTELLUNG.miniFangen]: "schwer" });
        expect(u.gesetzt).toEqual([{ fangen: 24 }]);
        await speichereMiniEinstellungen({ heimplatz: true, tempo: "gemuetlich" }, u);
        expect(u.werte[EINSTELLUNG.miniHeimplatz]).toBe("1");
        expect(u.gesetzt[1]).toEqual({ flink: 0, heimplatz: true });
    });

    it("drops values another window sends that the settings do not know", async () => {
        const u = umgebung();
        await speichereMiniEinstellungen({ tempo: "rasend", groesse: Number.NaN, abstand: 40 } as never, u);
        expect(u.werte).toEqual({ [EINSTELLUNG.miniAbstand]: "40" });
        expect(u.gesetzt).toEqual([{ abstand: 40 }]);
    });
});

describe("opacity in every window", () => {
    beforeEach(() => vi.stubGlobal("localStorage", new TestStorage()));
    afterEach(() => vi.unstubAllGlobals());

    it("applies the stored value and follows storage events; out of range reads as 90", () => {
        const stil = new Map<string, string>();
        const el = { style: { setProperty: (k: string, v: string) => void stil.set(k, v) } } as never;
        const fenster = new EventTarget();
        const speicherEreignis = (key: string) => fenster.dispatchEvent(Object.assign(new Event("storage"), { key }));
        localStorage.setItem(LOKAL.miniDeckkraft, "25");
        const weg = deckkraftAnwenden(el, fenster);
        expect(stil.get("--mini-deckkraft")).toBe("0.9");
        localStorage.setItem(LOKAL.miniDeckkraft, "40");
        speicherEreignis("quonda.anderes");
        expect(stil.get("--mini-deckkraft")).toBe("0.9");
        speicherEreignis(LOKAL.miniDeckkraft);
        expect(stil.get("--mini-deckkraft")).toBe("0.4");
        weg();
    });
});

describe("activity report", () => {
    it.each([
        { name: "painting", actionPose: "zeichnet", activity: "speaking", soll: "Malt ein Bild …" },
        { name: "singing", actionPose: "singt-mikrofon2", activity: "ready", soll: "Macht Musik …" },
        { name: "thinking", actionPose: null, activity: "thinking", soll: "Denkt nach …" },
        { name: "writing", actionPose: "winkt", activity: "speaking", soll: "Schreibt dir …" },
        { name: "nothing", actionPose: null, activity: "ready", soll: null },
    ])("$name", ({ actionPose, activity, soll }) => {
        expect(aktionsBericht({ actionPose, activity: activity as never, language: "de" })).toEqual({ text: soll, sprache: "de" });
    });
});

describe("answering the companion's questions", () => {
    let antworten: { id: string; text: string; fertig: boolean }[];
    let gesendet: [string, string[] | undefined][];
    let u: FrageUmgebung;
    const store = erzeugeAppStore();
    const nachricht = (role: "user" | "assistant", content: string): ChatMessage => ({ id: crypto.randomUUID(), role, content, createdAt: "" });

    beforeEach(() => {
        vi.useFakeTimers();
        store.getState().setMessages([nachricht("assistant", "alte Antwort")]);
        antworten = [];
        gesendet = [];
        u = {
            store,
            antworten: async (p) => void antworten.push(p),
            bildschirm: async () => ["QklMRA==", "/tmp/blick.png"],
            senden: async (text, images) => {
                gesendet.push([text, images]);
                store.getState().addMessage(nachricht("user", text));
                const platz = nachricht("assistant", "");
                store.getState().addMessage(platz);
                for (const stueck of ["Hal", "lo!"]) {
                    await new Promise((r) => setTimeout(r, 300));
                    store.getState().appendToMessage(platz.id, stueck);
                }
            },
        };
    });
    afterEach(() => vi.useRealTimers());

    it("streams the new answer every 250 ms and ends with fertig", async () => {
        const lauf = miniFrageBeantworten({ id: "f1", text: " Hallo? ", bildschirm: false }, u);
        await vi.advanceTimersByTimeAsync(1000);
        await lauf;
        expect(gesendet).toEqual([["Hallo?", undefined]]);
        expect(antworten.at(-1)).toEqual({ id: "f1", text: "Hallo!", fertig: true });
        expect(antworten.slice(0, -1).map((a) => a.text)).toContain("Hal");
        expect(antworten.every((a) => a.text !== "alte Antwort")).toBe(true);
    });

    it("asks the fixed question about the screen with the picture", async () => {
        const lauf = miniFrageBeantworten({ id: "f2", text: "", bildschirm: true }, u);
        await vi.advanceTimersByTimeAsync(1000);
        await lauf;
        expect(gesendet).toEqual([[BILDSCHIRM_FRAGE, ["QklMRA=="]]]);
        expect(store.getState().pendingShot).toBe("/tmp/blick.png");
    });

    it("still ends with fertig when the capture fails", async () => {
        u.bildschirm = () => Promise.reject(new Error("kein Bildschirm"));
        vi.spyOn(console, "error").mockImplementation(() => {});
        await miniFrageBeantworten({ id: "f3", text: "Was ist das?", bildschirm: true }, u);
        expect(gesendet).toEqual([]);
        expect(antworten).toEqual([{ id: "f3", text: "", fertig: true }]);
    });
});

describe("the events of the companion page", () => {
    let hub: MockHub;
    beforeEach(() => {
        vi.stubGlobal("localStorage", new TestStorage());
        hub = new MockHub();
        installTransport(hub.connect("dancer"));
    });
    afterEach(() => vi.unstubAllGlobals());

    it("reports the activity at start, on ready and only on change", async () => {
        const { miniEreignisse } = await import("./miniEinstellungen");
        const store = erzeugeAppStore();
        const aktionen = () =>
            hub.callsOf("plugin:event|emit_to").map((c) => c.args as { target: string; event: string; payload: unknown }).filter((a) => a.event === "mini-aktion");
        const weg = miniEreignisse(store);
        await vi.waitFor(() => expect(aktionen()).toHaveLength(1));
        store.getState().setActivity("thinking");
        store.getState().setZoom(1.1);
        store.getState().setActivity("thinking");
        await vi.waitFor(() => expect(aktionen()).toHaveLength(2));
        expect(aktionen()[1]).toEqual({ target: "mini", event: "mini-aktion", payload: { text: "Denkt nach …", sprache: "de" } });
        hub.emit("mini-bereit", null);
        await vi.waitFor(() => expect(aktionen()).toHaveLength(3));
        weg();
    });
});
