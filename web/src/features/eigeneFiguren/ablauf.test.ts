import { describe, expect, it } from "vitest";
import { invoke } from "../../bridge";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { BildAblauf, ERST_STEHEND, KEIN_BILD } from "./ablauf";
import { EDITOR_POSEN, poseSeed, SHEETS } from "./bilder";
import type { OwnFigure } from "./typen";

// Pictures stand in as texts: "figuren:N" cuts into N figures, a painted picture into one.
type Bild = string;

function aufbau(mehr: Partial<OwnFigure> = {}, foto: string | null = null) {
    const hub = new MockHub();
    const gemaltNr = { n: 0 };
    hub.handle("studio_status", () => ({ installed: true, running: true, model: "m.safetensors", reparatur_noetig: false }));
    hub.handle("studio_generate_cover", () => `/covers/${++gemaltNr.n}.png`);
    hub.handle("figur_varianten", () => ["/covers/1.png"]);
    hub.handle("figur_ordner", (a: { id: string }) => `/figuren/${a.id}`);
    hub.handle("figur_vorlage_speichern", () => "/figuren/vorlage.png");
    hub.handle("figur_pose_speichern", (a: { pose: string }) => `/figuren/${a.pose}.png`);
    installTransport(hub.connect("dancer"));

    let figur: OwnFigure = {
        id: "abc",
        name: "",
        wesen: "",
        ton: "ausgewogen",
        stil: "comic",
        beschreibung: "",
        aura: { art: "aura", farbe: "#7fb7ff" },
        posen: [],
        ...mehr,
    };
    const log = { busy: [] as (string | null)[], fehler: [] as (string | null)[], vorschau: [] as string[], eigene: [] as string[] };
    const ablauf = new BildAblauf<Bild>({
        zustand: {
            figur: () => figur,
            setFigur: (f) => (figur = f(figur)),
            busy: (t) => log.busy.push(t),
            fehler: (t) => log.fehler.push(t),
            vorschau: (pose) => log.vorschau.push(pose),
            gewaehlt: () => {},
            gemalt: () => {},
            eigenesMerken: (pfad) => log.eigene.push(pfad),
            foto: () => foto,
            freisteller: () => ({ studio: true, bereit: false }),
        },
        bild: {
            schneiden: async (url, anzahl) => {
                const n = /figuren:(\d+)/.exec(url) ? Number(/figuren:(\d+)/.exec(url)![1]) : url.includes("leer") ? 0 : 1;
                return Array.from({ length: Math.min(n, anzahl) }, (_, k) => `${url}#${k}`);
            },
            normalisieren: (c) => c,
            png: (c) => btoa(c),
            vorlagePng: async () => "VORLAGE",
            lesen: async (pfad) => {
                if (pfad.includes("fehlt")) throw "No such file or directory (os error 2)";
                return `data:${pfad}`;
            },
            // Empty files and texts do not decode.
            pruefen: async (url) => {
                if (/leer\.png|\.txt/.test(url)) throw new Error("Bild nicht lesbar");
            },
        },
        befehl: invoke,
        warten: async () => {},
        englisch: async (b) => (b.trim() ? "a red fox" : "friendly, likeable"),
    });
    const gemalt = () => hub.callsOf("studio_generate_cover").map((c) => c.args as Record<string, unknown>);
    const gespeichert = () => hub.callsOf("figur_pose_speichern").map((c) => (c.args as { pose: string }).pose);
    return { hub, ablauf, log, gemalt, gespeichert, figur: () => figur };
}

describe("the editor's picture steps", () => {
    it.each([
        { name: "an empty file", pfad: "/bilder/leer.png", fehler: KEIN_BILD },
        { name: "a text file", pfad: "/bilder/notiz.txt", fehler: KEIN_BILD },
        { name: "a file that cannot be read", pfad: "/bilder/fehlt.png", fehler: "No such file or directory (os error 2)" },
    ])("refuses $name as an own picture and keeps nothing of it", async ({ pfad, fehler }) => {
        const t = aufbau();
        await t.ablauf.eigenesBild(pfad);
        expect(t.log.fehler.at(-1)).toBe(fehler);
        expect(t.log.eigene).toEqual([]);
        expect(t.gespeichert()).toEqual([]);
    });

    it("keeps a readable own picture among the earlier ones and takes it as the standing figure", async () => {
        const t = aufbau();
        await t.ablauf.eigenesBild("/bilder/figur.png");
        expect(t.log.eigene).toEqual(["/bilder/figur.png"]);
        expect(t.gespeichert()).toEqual(["steht"]);
        expect(t.log.fehler.at(-1)).toBeNull();
    });

    it("paints the look from the photo and takes it as the standing figure", async () => {
        const t = aufbau({ beschreibung: "roter Fuchs" }, "/fotos/ich.jpg");
        await t.ablauf.lookMalen();
        expect(t.gemalt()).toEqual([
            {
                prompt: "full body character, standing, facing the viewer, full body, one single character, comic illustration, bold clean outlines, flat colors, a red fox, isolated on a plain pure white background, centered, nothing else in the image",
                nodeId: "abc",
                sourcePath: "/fotos/ich.jpg",
                staerke: 0.62,
                hochformat: true,
                negativ: expect.stringContaining("drop shadow, multiple characters") as unknown,
                seed: null,
            },
        ]);
        expect(t.gespeichert()).toEqual(["steht"]);
        expect(t.figur()).toMatchObject({ posen: ["steht"], platzhalter: false });
        expect(t.log.busy.at(-1)).toBeNull();
        expect(t.log.fehler.filter(Boolean)).toEqual([]);
    });

    it("paints all poses with attempt 0 from the template, and repaints one pose with attempts 1 and 2", async () => {
        const t = aufbau({ posen: ["steht"] });
        await t.ablauf.posenMalen();
        expect(t.gemalt().map((a) => [a.nodeId, a.seed, a.sourcePath, a.staerke])).toEqual(
            EDITOR_POSEN.map((p) => [`abc-pose-${p.pose}`, 304891, "/figuren/vorlage.png", 0.84]),
        );
        expect(t.log.busy).toContain("Pose 1 von 14: sitzt …");
        expect(t.figur().posen).toEqual(["steht", ...EDITOR_POSEN.map((p) => p.pose)]);

        const winkt = EDITOR_POSEN.find((p) => p.pose === "winkt")!;
        await t.ablauf.posenMalen(winkt);
        await t.ablauf.posenMalen(winkt);
        expect(t.gemalt().slice(14).map((a) => a.seed)).toEqual([poseSeed("abc", 1), poseSeed("abc", 2)]);
        expect(poseSeed("abc", 1)).toBe(312810);
        expect(t.log.busy).toContain("winkt wird neu gemalt …");
        await t.ablauf.posenMalen();
        expect(t.gemalt().at(-1)?.seed).toBe(304891);
    });

    it.each([
        ["without a standing picture", {}],
        ["while the standing picture is the placeholder", { posen: ["steht"], platzhalter: true }],
    ])("refuses to paint poses %s", async (_name, mehr) => {
        const t = aufbau(mehr);
        await t.ablauf.posenMalen();
        expect(t.log.fehler.at(-1)).toBe(ERST_STEHEND);
        expect(t.hub.callsOf("studio_status")).toEqual([]);
    });

    it("stops with the Studio's note when it is not installed", async () => {
        const t = aufbau({ posen: ["steht"] });
        t.hub.handle("studio_status", () => ({ installed: false, running: false, model: null, reparatur_noetig: false }));
        await t.ablauf.lookMalen();
        expect(t.gemalt()).toEqual([]);
        expect(t.log.fehler.at(-1)).toMatch(/^Das Bildstudio ist noch nicht eingerichtet/);
    });

    it("shows a painting failure and ends busy", async () => {
        const t = aufbau({ posen: ["steht"] });
        t.hub.handle("studio_generate_cover", () => {
            throw "Kein Bildmodell installiert.";
        });
        await t.ablauf.posenMalen();
        expect(t.log.fehler.at(-1)).toBe("Kein Bildmodell installiert.");
        expect(t.log.busy.at(-1)).toBeNull();
        expect(t.hub.callsOf("studio_generate_cover")).toHaveLength(1);
    });

    it("fills the first poses of a sheet with fewer figures and says how many were found", async () => {
        const t = aufbau({ posen: ["steht"] });
        await t.ablauf.sheet(SHEETS[0]!, "/bilder/figuren:5.png");
        expect(t.gespeichert()).toEqual(["sitzt", "redet", "denkt", "winkt", "tanzt"]);
        expect(t.log.fehler.at(-1)).toBe("Nur 5 von 8 Posen erkannt — die übrigen zeigen die stehende Figur.");
    });

    it("keeps the standing picture when a picked picture shows no figure", async () => {
        const t = aufbau({ posen: ["steht"], stand: 7 });
        await t.ablauf.vonPfad("/bilder/leer.png");
        expect(t.gespeichert()).toEqual([]);
        expect(t.figur()).toMatchObject({ posen: ["steht"], stand: 7 });
        expect(t.log.fehler.at(-1)).toBe("Auf dem Bild ist keine Figur zu erkennen");

        await t.ablauf.sheet(SHEETS[1]!, "/bilder/leer.png");
        expect(t.log.fehler.at(-1)).toBe("Auf dem Bild sind keine Figuren zu erkennen.");
    });
});
