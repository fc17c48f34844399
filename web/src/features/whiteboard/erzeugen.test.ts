import { describe, expect, it } from "vitest";
import { erzeugeAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import type { Anfrage, WbGen } from "../studio/auftraege";
import type { BoardMedia } from "../daten/inhalte";
import { boardErzeugen, videoHolen, type BoardUmgebung } from "./erzeugen";

const BEREICH = { id: "n-garten", label: "Garten" };

function umgebung(antwort: (a: Anfrage) => Promise<unknown>, laeuft = true) {
    const store = erzeugeAppStore();
    store.getState().setActiveConversation({ id: "c1" } as never);
    const gesendet: Anfrage[] = [];
    const gespeichert: ChatMessage[] = [];
    const abgelegt: { path: string; mediaType: string; title: string }[] = [];
    const standbilder: string[] = [];
    const chronik: string[] = [];
    let uhr = 1000;
    const u: BoardUmgebung = {
        store: store as never,
        mac: false,
        ausfuehren: async (a) => (gesendet.push(a), (await antwort(a)) as string),
        status: async () => ({ running: laeuft }) as never,
        video22: async () => ({ unet: true, clip: true, vae: true }),
        videoModell: async () => "wan2.2-q5",
        startenUndWarten: async () => laeuft,
        ltxPrompt: async () => "LTX",
        speichern: async (_c, m) => void gespeichert.push(m),
        chronik: async (...a) => void chronik.push(a.join("|")),
        beschaeftigt: () => () => {},
        jetzt: () => (uhr += 1000),
        ablegen: (m, nodeId) => (abgelegt.push(m), { ...m, id: `m${abgelegt.length}`, nodeId } as unknown as BoardMedia),
        standbild: async (m) => void standbilder.push(m.path),
    };
    return { u, store, gesendet, gespeichert, abgelegt, standbilder, chronik };
}

describe("making sounds and videos from the board", () => {
    let x: ReturnType<typeof umgebung>;

    it("a sound: the slider's length is sent, the sound is placed and the chat gets start and ready", async () => {
        x = umgebung(async () => "/d/media/n-garten/audio_1.mp3");
        expect(await boardErzeugen({ art: "ton", prompt: " Regen ", bereich: BEREICH, sekunden: 45 }, x.u)).toBeNull();
        expect(x.gesendet).toEqual([{ cmd: "studio_generate_audio", args: { prompt: "Regen", nodeId: "n-garten", durationSeconds: 30 } }]);
        expect(x.abgelegt).toEqual([{ path: "/d/media/n-garten/audio_1.mp3", mediaType: "audio", title: "Regen" }]);
        expect(x.gespeichert.map((m) => [m.content, m.audioPath ?? null, m.audioTitle ?? null])).toEqual([
            ["Ich erzeuge den Ton — das dauert einen Moment.\n„Regen“", null, null],
            ["Hier ist der Ton.", "/d/media/n-garten/audio_1.mp3", "Regen"],
        ]);
        expect(x.chronik).toEqual(["whiteboard|Garten|n-garten|Ton erzeugt"]);
        expect(x.standbilder).toEqual([]);
        expect(x.store.getState().wbGen).toBeNull();
    });

    it("a picture to video on Linux takes Wan 2.2 with the chosen variant and gets a still frame", async () => {
        x = umgebung(async () => "/d/media/n-garten/video_2.mp4");
        await boardErzeugen({ art: "bildVideo", prompt: "", bereich: BEREICH, startbild: "/p/a.png" }, x.u);
        expect(x.gesendet).toEqual([{ cmd: "studio_generate_video_i2v", args: { prompt: "", nodeId: "n-garten", startImagePath: "/p/a.png", stufe: "q5" } }]);
        expect(x.abgelegt[0]?.title).toBe("Video aus Bild");
        expect(x.standbilder).toEqual(["/d/media/n-garten/video_2.mp4"]);
        expect(x.gespeichert.map((m) => m.videoTitle ?? null)).toEqual([null, "Video aus Bild"]);
    });

    it.each([
        { name: "text", art: "video" as const, startbild: undefined, gefragt: [["Wellen", undefined]] },
        { name: "picture", art: "bildVideo" as const, startbild: "/d/start.png", gefragt: [["Wellen", "/d/start.png"]] },
    ])("on a Mac a $name video goes to LTX with the model's prompt of the text and the start picture", async ({ art, startbild, gefragt }) => {
        x = umgebung(async () => "/d/v.mp4");
        x.u.mac = true;
        const fragen: unknown[] = [];
        x.u.ltxPrompt = async (...a) => (fragen.push(a), "LTX");
        await boardErzeugen({ art, prompt: "Wellen", bereich: BEREICH, startbild }, x.u);
        expect(fragen).toEqual(gefragt);
        expect(x.gesendet).toEqual([
            { cmd: "studio_generate_video_ltx", args: { prompt: "Wellen", nodeId: "n-garten", startImagePath: startbild ?? null, modellPrompt: "LTX" } },
        ]);
    });

    it.each([
        { name: "the Studio is not running", laeuft: false, fehler: "Das Studio läuft nicht." },
        { name: "the command fails", laeuft: true, fehler: "Kein Videomodell installiert" },
    ])("a failure ($name) is answered, posted and clears the marker", async ({ laeuft, fehler }) => {
        x = umgebung(async () => Promise.reject(fehler), laeuft);
        expect(await boardErzeugen({ art: "video", prompt: "Wellen", bereich: BEREICH }, x.u)).toBe(fehler);
        expect(x.gespeichert.at(-1)?.content).toBe(`Das Video ließ sich nicht erzeugen: ${fehler}`);
        expect(x.abgelegt).toEqual([]);
        expect(x.store.getState().wbGen).toBeNull();
    });

    it("the marker shows the running kind and is not cleared by an older job", async () => {
        let fertig: (p: string) => void = () => {};
        x = umgebung(() => new Promise((r) => (fertig = r)));
        const erster = boardErzeugen({ art: "ton", prompt: "A", bereich: BEREICH }, x.u);
        await new Promise((r) => setTimeout(r, 0));
        expect((x.store.getState().wbGen as WbGen).kind).toBe("audio");
        x.store.getState().setWbGen({ nodeId: BEREICH.id, kind: "video", startedAt: 99_999 });
        fertig("/d/a.mp3");
        await erster;
        expect(x.store.getState().wbGen).toEqual({ nodeId: BEREICH.id, kind: "video", startedAt: 99_999 });
    });

    it("the last video is titled by its prompt, else the typed one, else the tool's name", async () => {
        for (const [prompt, getippt, titel] of [
            ["Möwen", "x", "Möwen"],
            ["", " Strand ", "Strand"],
            ["", "", "Video erzeugen"],
        ]) {
            x = umgebung(async () => ({ path: "/d/v.mp4", prompt }));
            expect(await videoHolen(BEREICH, getippt as string, x.u)).toBeNull();
            expect([x.gesendet[0]?.cmd, x.abgelegt[0]?.title, x.standbilder]).toEqual(["recover_last_video", titel, ["/d/v.mp4"]]);
        }
    });
});

