import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DownloadEvent, Update } from "../../bridge/updater";
import { nativerText } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import { checkForUpdate, type UpdateUmgebung } from "./aktualisierung";

const initial = useAppStore.getState();
let bars: ({ pct: number | null; stage: string } | null)[];
let neustarts: number;
let gewartet: number[];
let abbestellen = () => {};

beforeEach(() => {
    useAppStore.setState({ ...initial, language: "de" }, true);
    bars = [];
    neustarts = 0;
    gewartet = [];
    abbestellen = useAppStore.subscribe((s, v) => {
        if (s.genProgress !== v.genProgress) bars.push(s.genProgress);
    });
});

function umgebung(update: Partial<Update> | null | Error, events: DownloadEvent[] = [], fehler?: string): UpdateUmgebung {
    return {
        pruefen: async () => {
            if (update instanceof Error) throw "error sending request for url (https://updates.invalid/latest.json)";
            if (!update) return null;
            return {
                version: "0.41.0",
                currentVersion: "0.40.0",
                date: null,
                body: null,
                downloadPage: null,
                ...update,
                async downloadAndInstall(on) {
                    for (const e of events) on?.(e);
                    if (fehler) throw fehler;
                },
            };
        },
        neuStarten: async () => {
            neustarts++;
        },
        store: useAppStore,
        warten: async (ms) => {
            gewartet.push(ms);
        },
    };
}

afterEach(() => abbestellen());

const chat = () => useAppStore.getState().messages.map((m) => m.content);

describe("checkForUpdate", () => {
    it.each([
        { name: "silent: nothing said", silent: true, gesagt: [] },
        { name: "asked: says it is the newest", silent: false, gesagt: ["✓ Du hast bereits die neueste Fassung von mir."] },
    ])("no update — $name", async ({ silent, gesagt }) => {
        await checkForUpdate(silent, umgebung(null));
        expect(chat()).toEqual(gesagt);
        expect(bars).toEqual([]);
    });

    it.each([
        { name: "with notes", body: "  Neue Inseln  ", absaetze: 3 },
        { name: "without notes, no empty middle paragraph", body: null, absaetze: 2 },
        { name: "with blank notes", body: "   ", absaetze: 2 },
    ])("announces even when silent, $name, and restarts after the install", async ({ body, absaetze }) => {
        await checkForUpdate(true, umgebung({ body }, [{ event: "Started", data: {} }, { event: "Finished" }]));
        const text = chat()[0]!;
        expect(text.startsWith("✨ Es gibt mich in neu: Version 0.41.0.\n\n")).toBe(true);
        expect(text.split("\n\n")).toHaveLength(absaetze);
        if (absaetze === 3) expect(text.split("\n\n")[1]).toBe("Neue Inseln");
        expect(text.endsWith("Ich lade sie im Hintergrund und starte dann einmal kurz neu — deine Bereiche, Chats und Bilder bleiben alle erhalten.")).toBe(true);
        expect(useAppStore.getState().mode).toBe("open");
        expect(neustarts).toBe(1);
    });

    it("shows 0 % until the end when the size is unknown, then 100 %, and removes the bar after 800 ms", async () => {
        await checkForUpdate(false, umgebung({}, [{ event: "Started", data: {} }, { event: "Progress", data: { chunkLength: 500 } }, { event: "Finished" }]));
        expect(bars).toEqual([
            { pct: 0, stage: "Lade neue Fassung …" },
            { pct: 0, stage: "Lade neue Fassung …" },
            { pct: 100, stage: "Fertig — starte neu …" },
            null,
        ]);
        expect(gewartet).toEqual([800]);
    });

    it("rounds the received share of a known size", async () => {
        const ev: DownloadEvent[] = [{ event: "Started", data: { contentLength: 3000 } }, { event: "Progress", data: { chunkLength: 1000 } }, { event: "Progress", data: { chunkLength: 1000 } }];
        await checkForUpdate(false, umgebung({}, ev));
        expect(bars.map((b) => b?.pct)).toEqual([0, 33, 67, undefined]);
    });

    it.each([
        {
            name: "with a download page",
            seite: "https://quonda.example/download",
            schluss: "Falls du mich über die Paketverwaltung installiert hast, aktualisiere mich bitte dort. Du kannst es über ⚙️ → „Nach Updates suchen“ noch einmal versuchen, oder mich von Hand holen: https://quonda.example/download — einfach die Programmdatei ersetzen, deine Bereiche bleiben erhalten.",
        },
        {
            name: "without one",
            seite: null,
            schluss: "Falls du mich über die Paketverwaltung installiert hast, aktualisiere mich bitte dort. Du kannst es über ⚙️ → „Nach Updates suchen“ noch einmal versuchen.",
        },
    ])("a failed install says what went wrong $name and does not restart", async ({ seite, schluss }) => {
        const log = vi.spyOn(console, "error").mockImplementation(() => {});
        await checkForUpdate(true, umgebung({ downloadPage: seite }, [], "Die Signatur des Updates stimmt nicht."));
        expect(chat()[1]).toBe(`Das Update auf 0.41.0 hat nicht geklappt — tut mir leid.\n\nWas dabei schiefging: Die Signatur des Updates stimmt nicht.\n\n${schluss}`);
        expect(log).toHaveBeenCalledWith("Update fehlgeschlagen:", "Die Signatur des Updates stimmt nicht.");
        expect(neustarts).toBe(0);
        log.mockRestore();
    });

    it.each([
        { name: "silent: only logged", silent: true, gesagt: [] },
        { name: "asked: are you online?", silent: false, gesagt: ["Ich konnte gerade nicht nach Aktualisierungen schauen — bist du online? Du kannst es später nochmal versuchen."] },
    ])("a failed check — $name", async ({ silent, gesagt }) => {
        const log = vi.spyOn(console, "error").mockImplementation(() => {});
        await checkForUpdate(silent, umgebung(new Error()));
        expect(chat()).toEqual(gesagt);
        expect(log.mock.calls[0]![0]).toBe("Update-Prüfung fehlgeschlagen:");
        log.mockRestore();
    });

    it.each([
        { name: "silent: says and logs nothing", silent: true, sprache: "de", gesagt: [] },
        {
            name: "asked, German: says that it cannot look",
            silent: false,
            sprache: "de",
            gesagt: ["Für diese Fassung ist kein Update-Server eingerichtet — ich kann also nicht nachsehen, ob es eine neuere gibt. Neue Fassungen kommen dorther, wo du mich installiert hast."],
        },
        {
            name: "asked, English: says that it cannot look",
            silent: false,
            sprache: "en",
            gesagt: ["This build has no update server configured — so I can't look for a newer version. New versions come from wherever you installed me."],
        },
    ])("a build without an update server never calls itself the newest — $name", async ({ silent, sprache, gesagt }) => {
        useAppStore.setState({ language: sprache });
        const log = vi.spyOn(console, "error").mockImplementation(() => {});
        // The bridge hands the native text over in the page's language.
        const u = { ...umgebung(null), pruefen: () => Promise.reject(nativerText("Für diese Fassung ist kein Update-Server eingerichtet.", sprache)) };
        await checkForUpdate(silent, u);
        expect(chat()).toEqual(gesagt);
        expect(log).not.toHaveBeenCalled();
        log.mockRestore();
    });
});
