import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { erzeugeAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { anfragen, laufzeit, wbGenStarten, werkzeugBereit, type Anfrage } from "./auftraege";
import { chatTon, chatVideo, type ErzeugungsUmgebung } from "./chatErzeugung";

const alle = { unet: true, clip: true, vae: true };
const keine = { unet: false, clip: false, vae: false };

describe("what each caller sends", () => {
    it.each<{ what: string; a: Anfrage; cmd: string; args: object }>([
        { what: "area picture with a photo", a: anfragen.bereichsBild("Insel, fantasy", "n1", "/f.png", "frei"), cmd: "studio_generate_cover", args: { prompt: "Insel, fantasy", nodeId: "n1", sourcePath: "/f.png", staerke: 0.8 } },
        { what: "area picture without a photo", a: anfragen.bereichsBild("Insel", "n1", null, "foto"), cmd: "studio_generate_cover", args: { prompt: "Insel", nodeId: "n1", sourcePath: null, staerke: null } },
        { what: "sound cover", a: anfragen.tonCover("Regen", "n2"), cmd: "studio_generate_cover", args: { prompt: "Albumcover, stimmungsvoll, ohne Text und ohne Schrift: Regen", nodeId: "n2", sourcePath: null, staerke: null } },
        { what: "whiteboard sound takes the slider", a: anfragen.whiteboardTon("  Wind ", "n3", 25), cmd: "studio_generate_audio", args: { prompt: "Wind", nodeId: "n3", durationSeconds: 25 } },
        { what: "chat sound lasts 10 s", a: anfragen.chatTon("Wind", "n3"), cmd: "studio_generate_audio", args: { prompt: "Wind", nodeId: "n3", durationSeconds: 10 } },
        { what: "text to video", a: anfragen.textZuVideo(false, "Meer", "n4", "x"), cmd: "studio_generate_video", args: { prompt: "Meer", nodeId: "n4" } },
        { what: "text to video on a Mac", a: anfragen.textZuVideo(true, "Meer", "n4", "sea"), cmd: "studio_generate_video_ltx", args: { prompt: "Meer", nodeId: "n4", startImagePath: null, modellPrompt: "sea" } },
        { what: "picture to video", a: anfragen.bildZuVideo(false, "Meer", "n4", "/s.png", "wan2.2-5b", null), cmd: "studio_generate_video_i2v", args: { prompt: "Meer", nodeId: "n4", startImagePath: "/s.png", stufe: "fp16" } },
        { what: "picture to video on a Mac", a: anfragen.bildZuVideo(true, "Meer", "n4", "/s.png", "wan2.2-5b", null), cmd: "studio_generate_video_ltx", args: { prompt: "Meer", nodeId: "n4", startImagePath: "/s.png", modellPrompt: null } },
        { what: "chat video, q4 chosen and a variant complete", a: anfragen.chatVideo(false, "Meer", "n4", "wan2.2-q4", true, null), cmd: "studio_generate_video_i2v", args: { prompt: "Meer", nodeId: "n4", startImagePath: null, stufe: "q4" } },
        { what: "chat video, Wan 2.2 incomplete", a: anfragen.chatVideo(false, "Meer", "n4", "wan2.2-q5", false, null), cmd: "studio_generate_video", args: { prompt: "Meer", nodeId: "n4" } },
        { what: "chat video on a Mac with Wan installed", a: anfragen.chatVideo(true, "Meer", "n4", "wan2.2-q5", true, null), cmd: "studio_generate_video_ltx", args: { prompt: "Meer", nodeId: "n4", startImagePath: null, modellPrompt: null } },
        { what: "last video", a: anfragen.letztesVideo("n5"), cmd: "recover_last_video", args: { nodeId: "n5" } },
    ])("$what", ({ a, cmd, args }) => {
        expect(a).toEqual({ cmd, args });
    });

    it.each([
        { what: "sound needs model and encoder", w: "ton" as const, mac: false, b: { ton: false }, bereit: false },
        { what: "text video off the Mac asks Wan 2.1", w: "textVideo" as const, mac: false, b: { wan21: alle, ltx: keine }, bereit: true },
        { what: "text video on a Mac asks LTX", w: "textVideo" as const, mac: true, b: { wan21: alle, ltx: keine }, bereit: false },
        { what: "picture video asks any complete Wan 2.2", w: "bildVideo" as const, mac: false, b: { wan22: { ...alle, vae: false } }, bereit: false },
    ])("tool readiness: $what", ({ w, mac, b, bereit }) => {
        expect(werkzeugBereit(w, mac, { ton: false, ltx: keine, wan21: keine, wan22: keine, ...b })).toBe(bereit);
    });

    it("a whiteboard generation clears its record only while it still owns it", () => {
        const store = erzeugeAppStore();
        const erste = wbGenStarten(store, "n1", "audio", 1000);
        const zweite = wbGenStarten(store, "n1", "video", 2000);
        erste();
        expect(store.getState().wbGen).toEqual({ nodeId: "n1", kind: "video", startedAt: 2000 });
        zweite();
        expect(store.getState().wbGen).toBeNull();
        expect([laufzeit(0, 5_400), laufzeit(0, 125_000)]).toEqual(["0:05", "2:05"]);
    });
});

describe("the chat's sound and video", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    function umgebung(teil: Partial<ErzeugungsUmgebung> = {}, mitBereich = true) {
        const store = erzeugeAppStore();
        if (mitBereich) {
            store.getState().setOrbitNodes([{ id: "n1", label: "Insel", conversationId: "c1" } as never]);
            store.getState().setActiveConversation({ id: "c1", label: "Insel" });
        }
        const gespeichert: ChatMessage[] = [];
        const gesendet: Anfrage[] = [];
        const freigegeben = vi.fn();
        const u: ErzeugungsUmgebung = {
            store,
            mac: false,
            ausfuehren: async (a) => {
                gesendet.push(a);
                expect(store.getState().genProgress?.stage).toMatch(/^Läuft seit 0:\d\d/);
                return "/daten/ton.wav";
            },
            status: async () => ({ installed: true, running: true, model: "m", reparatur_noetig: false }),
            video22: async () => alle,
            videoModell: async () => "wan2.2-q4",
            startenUndWarten: async () => true,
            ltxPrompt: async () => null,
            speichern: async (_c, m) => void gespeichert.push(m),
            chronik: vi.fn(async () => {}),
            beschaeftigt: vi.fn(() => freigegeben),
            jetzt: () => Date.now(),
            ...teil,
        };
        return { u, store, gespeichert, gesendet, freigegeben };
    }

    it("a sound stores the wish and an answer with the file, and releases everything", async () => {
        const { u, store, gespeichert, gesendet, freigegeben } = umgebung();
        await chatTon("Regen auf Blech", u);
        expect(gesendet).toEqual([anfragen.chatTon("Regen auf Blech", "n1")]);
        expect(gespeichert.map((m) => [m.role, m.content, m.audioPath ?? null])).toEqual([
            ["user", "🎵 Erzeuge Ton: Regen auf Blech", null],
            ["assistant", "Hier ist der Ton.", "/daten/ton.wav"],
        ]);
        expect(u.beschaeftigt).toHaveBeenCalledWith("ton");
        expect(freigegeben).toHaveBeenCalledOnce();
        expect(u.chronik).toHaveBeenCalledWith("whiteboard", "Insel", "n1", "Ton im Chat erzeugt");
        expect([store.getState().genProgress, store.getState().activity]).toEqual([null, "ready"]);
    });

    it.each([
        { what: "a stopped Studio", teil: { status: async () => ({ installed: true, running: false, model: null, reparatur_noetig: false }) }, text: "Das Studio läuft nicht." },
        { what: "a failing command keeps its text", teil: { ausfuehren: async () => Promise.reject("Ton-Modell fehlt") }, text: "Ton-Modell fehlt" },
    ])("a sound against $what answers with the error", async ({ teil, text }) => {
        const { u, gespeichert, freigegeben } = umgebung(teil as Partial<ErzeugungsUmgebung>);
        await chatTon("x", u);
        expect(gespeichert.at(-1)?.content).toBe(text);
        expect(freigegeben).toHaveBeenCalledOnce();
    });

    it("without an open area it only asks for one", async () => {
        const { u, store, gesendet } = umgebung({}, false);
        await chatVideo("Meer", u);
        expect(gesendet).toEqual([]);
        expect(store.getState().messages.map((m) => m.content)).toEqual(["Öffne einen Bereich (z. B. eine Insel), dann male ich dort ein Bild für dich."]);
    });

    it.each([
        { what: "q4 with some variant complete uses i2v", teil: {}, cmd: "studio_generate_video_i2v" },
        { what: "a failed Wan 2.2 status counts as incomplete", teil: { video22: () => Promise.reject("x") }, cmd: "studio_generate_video" },
        { what: "a Mac never asks Wan", teil: { mac: true }, cmd: "studio_generate_video_ltx" },
    ])("video: $what", async ({ teil, cmd }) => {
        const { u, gesendet, gespeichert } = umgebung(teil as Partial<ErzeugungsUmgebung>);
        await chatVideo("Meer", u);
        expect(gesendet.map((a) => a.cmd)).toEqual([cmd]);
        expect(gespeichert.at(-1)).toMatchObject({ content: "Hier ist das Video. 🤖 KI-generiert.", videoPath: "/daten/ton.wav", videoTitle: "Meer" });
    });
});
