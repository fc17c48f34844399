import { describe, expect, it } from "vitest";
import { layoutArchipelago } from "../archipel/layout";
import { datumText, groesseText, hauptArt, kuppelArten, zahlText } from "./arten";
import { ladeInWelt, type LadeZiel } from "./laden";
import { einziehen, eingezogen, frageText, hoeherPfad, introBilder, kuppelDateien, kuppelPlaetze, kuppelRadius, LadeFolge, ordnerKnoten, ordnerSuche, suchZiel, ziruSatz } from "./rechnen";
import { fliegerPlanen } from "./OrdnerIntro";
import type { Datei, OrdnerBaum, OrdnerInsel } from "./typen";

function insel(name: string, teil: Partial<OrdnerInsel> = {}): OrdnerInsel {
    return { name, pfad: `/home/ich/${name}`, dateien: 0, ordner: 0, bytes: 0, typen: {}, neueste: 0, proben: [], direkt: {}, bilder: [], videos: [], liste: [], kinder: [], weitere: 0, ...teil };
}

const datei = (name: string, art: string): Datei => ({ name, pfad: `/x/${name}`, art, bytes: 10, geaendert: 0 });

describe("texts and counts", () => {
    it.each([
        { bytes: 1.5e9, text: "1,5 GB" },
        { bytes: 1.2e6, text: "1 MB" },
        { bytes: 1000, text: "1 KB" },
        { bytes: 999, text: "999 Byte" },
        { bytes: 0, text: "0 Byte" },
    ])("groesseText($bytes) is $text", ({ bytes, text }) => expect(groesseText(bytes)).toBe(text));

    it("datumText writes the long German date from our own month names, a dash for 0", () => {
        expect(datumText(0)).toBe("—");
        expect(datumText(new Date(2025, 2, 3, 12).getTime())).toBe("3. März 2025");
        expect(datumText(new Date(2024, 11, 31, 12).getTime())).toBe("31. Dezember 2024");
    });

    it("zahlText groups digits the German way", () => {
        expect([zahlText(999), zahlText(12345), zahlText(1234567)]).toEqual(["999", "12.345", "1.234.567"]);
    });

    it.each<{ name: string; typen: Record<string, number>; art: string | null }>([
        { name: "the most files win, other files left out", typen: { sonst: 90, bild: 3, audio: 2 }, art: "bild" },
        { name: "only other files: none", typen: { sonst: 4 }, art: null },
        { name: "nothing: none", typen: {}, art: null },
    ])("hauptArt: $name", ({ typen, art }) => expect(hauptArt({ typen })).toBe(art));

    it("kuppelArten keeps the five biggest own kinds, most first, without empty ones", () => {
        const direkt = { sonst: 1, bild: 40, video: 2, audio: 0, text: 7, code: 12, archiv: 3 };
        expect(kuppelArten({ direkt })).toEqual([
            { art: "bild", anzahl: 40 },
            { art: "code", anzahl: 12 },
            { art: "text", anzahl: 7 },
            { art: "archiv", anzahl: 3 },
            { art: "video", anzahl: 2 },
        ]);
    });
});

describe("domes", () => {
    it("stand at their fixed places for one to five", () => {
        expect(kuppelPlaetze(1)).toEqual([[0, 0]]);
        expect(kuppelPlaetze(2)).toEqual([[-1.05, 0], [1.05, 0]]);
        expect(kuppelPlaetze(3)).toEqual([[0, -0.95], [-1.15, 0.8], [1.15, 0.8]]);
        const vier = kuppelPlaetze(4);
        expect(vier[0]).toEqual([0, 0]);
        expect(vier[1]![0]).toBeCloseTo(1.85 * Math.cos(0.4));
        expect(vier[2]![1]).toBeCloseTo(1.85 * Math.sin(0.4 + (2 * Math.PI) / 3));
        const fuenf = kuppelPlaetze(5);
        for (const [x, z] of fuenf.slice(1)) expect(Math.hypot(x, z)).toBeCloseTo(1.85);
    });

    it.each([
        { name: "the biggest of two is full size", domes: 2, anzahl: 50, groesste: 50, r: 1 },
        { name: "three domes are smaller", domes: 3, anzahl: 9, groesste: 9, r: 0.85 },
        { name: "a single file beside 100 is small", domes: 5, anzahl: 1, groesste: 100, r: 0.72 * (0.7 + (0.3 * Math.log(2)) / Math.log(101)) },
    ])("radius: $name", ({ domes, anzahl, groesste, r }) => expect(kuppelRadius(domes, anzahl, groesste)).toBeCloseTo(r));
});

const baumFixture = (): OrdnerInsel =>
    insel("Reise", {
        typen: { bild: 5, video: 3 },
        direkt: { bild: 2 },
        kinder: [
            insel("Urlaub 2024", { bytes: 5000, dateien: 3, typen: { bild: 3 }, direkt: { bild: 3 } }),
            insel("Filme", {
                bytes: 100,
                dateien: 2,
                direkt: { video: 2 },
                typen: { video: 3 },
                kinder: [insel("Clips", { direkt: { video: 1, text: 4 } })],
            }),
            insel("Papiere", { proben: [{ name: "Urlaubsantrag.pdf", bytes: 10 }], direkt: { text: 1 } }),
        ],
    });

describe("the tree as a layout", () => {
    it("numbers the islands below the root depth-first and weighs them by bytes and files", () => {
        const { knoten, gewichte, inseln } = ordnerKnoten(baumFixture());
        expect(knoten.map((k) => [k.id, k.parentId, k.position, k.label])).toEqual([
            ["o0", null, 0, "🖼️ Urlaub 2024"],
            ["o1", null, 1, "🎬 Filme"],
            ["o2", "o1", 0, "📁 Clips"],
            ["o3", null, 2, "📁 Papiere"],
        ]);
        expect(knoten.every((k) => k.type === "branch")).toBe(true);
        expect(gewichte.get("o0")).toBe(5000 + 2000 * 3);
        expect(inseln.get("o2")?.name).toBe("Clips");
    });

    it("pulls every place towards the centre and keeps only the folder's islands", () => {
        const { knoten, gewichte, inseln } = ordnerKnoten(baumFixture());
        const roh = layoutArchipelago(knoten, gewichte, true, 1);
        const zug = einziehen(roh, new Set(inseln.keys()));
        const c = Math.max(0, roh.mitte - (3.2 * 3.6 + 9));
        expect(zug.plaetze.map((p) => p.knoten.id).sort()).toEqual(["o0", "o1", "o2", "o3"]);
        for (const p of zug.plaetze) {
            const vorher = roh.plaetze.find((q) => q.knoten.id === p.knoten.id)!;
            expect(Math.hypot(p.x, p.z)).toBeCloseTo(eingezogen(Math.hypot(vorher.x, vorher.z), c));
            expect(Math.atan2(p.z, p.x)).toBeCloseTo(Math.atan2(vorher.z, vorher.x));
            expect(p.y).toBe(vorher.y);
        }
        const s = zug.spangen[0]!;
        expect(Math.hypot(s.bisX, s.bisZ)).toBeCloseTo(eingezogen(Math.hypot(roh.spangen[0]!.bisX, roh.spangen[0]!.bisZ), c));
        expect([eingezogen(10, 20), eingezogen(100, 20)]).toEqual([3.5, 80]);
    });
});

describe("Ziru's search", () => {
    it("'videos' finds every island with a video dome, by count and name", () => {
        const w = baumFixture();
        const t = ordnerSuche(w, "  Videos ");
        expect(t.map((h) => h.text)).toEqual(["2 Videos in Filme", "1 Videos in Clips"]);
        expect(suchZiel(t, w)?.insel.name).toBe("Filme");
        expect(ziruSatz(t.length, "  Videos ")).toBe("Määäh! 2 Treffer für „Videos“ — ich zeig Dir den ersten.");
    });

    it("'urlaub' finds names and biggest files; one hit ends with a full stop", () => {
        const w = baumFixture();
        expect(ordnerSuche(w, "urlaub").map((h) => [h.insel.name, h.art])).toEqual([
            ["Urlaub 2024", null],
            ["Papiere", null],
        ]);
        expect(ziruSatz(1, "Urlaub")).toBe("Määäh! 1 Treffer für „Urlaub“.");
    });

    it("no hit: the no-hit sentence and nowhere to go", () => {
        const w = baumFixture();
        const t = ordnerSuche(w, "steuer");
        expect(t).toEqual([]);
        expect(suchZiel(t, w)).toBeUndefined();
        expect(ziruSatz(0, " steuer")).toBe("Määh … zu „steuer“ finde ich hier nichts.");
        expect(ordnerSuche(w, "   ")).toEqual([]);
    });

    it("the root is approached only when it is the one hit", () => {
        const w = baumFixture();
        const t = ordnerSuche(w, "reise");
        expect(t.map((h) => h.insel.name)).toEqual(["Reise"]);
        expect(suchZiel(t, w)?.insel).toBe(w);
    });
});

describe("the question to Quonda", () => {
    it("describes an empty island with 'keine' and '—' and plain numbers", () => {
        const t = frageText(insel("Leer", { dateien: 12345, ordner: 0 }), null);
        expect(t).toBe(
            "Ordner „Leer“: 12345 Dateien (keine), 0 Unterordner, zusammen 0 Byte, zuletzt geändert —. Größte Dateien: —. Was ist das vermutlich für ein Ordner, und was könnte man damit als Nächstes machen?",
        );
    });

    it("names kinds, children, biggest files and, from a dome card, what the user looks at", () => {
        const w = insel("Fotos", {
            dateien: 5,
            ordner: 2,
            bytes: 2.5e6,
            typen: { video: 1, bild: 4 },
            neueste: new Date(2025, 2, 3, 12).getTime(),
            proben: [{ name: "a.jpg", bytes: 1 }, { name: "b.mp4", bytes: 1 }],
            kinder: [insel("Sommer"), insel("Winter")],
        });
        expect(frageText(w, "bild")).toBe(
            "Ordner „Fotos“: 5 Dateien (4 Bilder, 1 Videos), 2 Unterordner (Sommer, Winter), zusammen 3 MB, zuletzt geändert 3. März 2025. Größte Dateien: a.jpg | b.mp4. Der Mensch schaut gerade auf die Bilder darin. Was ist das vermutlich für ein Ordner, und was könnte man damit als Nächstes machen?",
        );
    });
});

describe("the overlay's choices", () => {
    it.each([
        { pfad: "/", hoeher: null },
        { pfad: "/home", hoeher: null },
        { pfad: "/home/", hoeher: null },
        { pfad: "/home/ich", hoeher: "/home" },
        { pfad: "/home/ich/Bilder/", hoeher: "/home/ich" },
    ])("one level up from $pfad: $hoeher", ({ pfad, hoeher }) => expect(hoeherPfad(pfad)).toBe(hoeher));

    it("a picture dome's card lists only pictures the page can show, in any case", () => {
        const w = insel("Mix", { liste: [datei("A.JPG", "bild"), datei("b.heic", "bild"), datei("c.webp", "bild"), datei("d.mp4", "video"), datei("e.Png", "bild")] });
        expect(kuppelDateien(w, "bild").map((d) => d.name)).toEqual(["A.JPG", "c.webp", "e.Png"]);
        expect(kuppelDateien(w, "video").map((d) => d.name)).toEqual(["d.mp4"]);
        expect(kuppelDateien(insel("Nur heic", { liste: [datei("x.heic", "bild")] }), "bild")).toEqual([]);
    });

    it("the intro takes the root's pictures first, without repeats, 36 at most; at least 18 flyers", () => {
        const baum: OrdnerBaum = {
            wurzel: insel("W", { bilder: ["/w/1", "/w/2"], kinder: [insel("K", { bilder: ["/w/2", ...Array.from({ length: 40 }, (_, i) => `/k/${i}`)] })] }),
            unvollstaendig: false,
            inseln: 1,
            millis: 1,
        };
        const b = introBilder(baum);
        expect(b.slice(0, 3)).toEqual(["/w/1", "/w/2", "/k/0"]);
        expect(b).toHaveLength(36);
        const f = fliegerPlanen(["u1"], ["🖼️"]);
        expect(f).toHaveLength(18);
        expect([f[0]!.bild, f[1]!.bild, f[1]!.zeichen]).toEqual(["u1", null, "🖼️"]);
        expect(Math.max(...f.map((x) => x.verzoegerung))).toBeLessThan(0.85 * 2000);
        expect(fliegerPlanen([], [])[0]!.zeichen).toBe("✨");
    });
});

describe("loading", () => {
    const ziel = () => {
        const gebaut: string[] = [];
        let laeuft = 0;
        const z: LadeZiel = {
            laedt: false,
            fehler: "",
            baum: null,
            abschnitt: "start",
            baue: (b) => gebaut.push(b.wurzel.name),
            melde: () => {},
            beiLaeuft: () => laeuft++,
        };
        return { z, gebaut, laeuft: () => laeuft };
    };
    const baum = (name: string): OrdnerBaum => ({ wurzel: insel(name), unvollstaendig: false, inseln: 0, millis: 1 });

    it("a newer load wins: the slow older answer is dropped", async () => {
        const { z, gebaut, laeuft } = ziel();
        const folge = new LadeFolge();
        let langsamFertig!: (b: OrdnerBaum) => void;
        const langsam = ladeInWelt(z, folge, () => new Promise((ok) => (langsamFertig = ok)), "/alt");
        const schnell = ladeInWelt(z, folge, async () => baum("Neu"), "/neu");
        await schnell;
        expect([z.laedt, z.baum?.wurzel.name, z.abschnitt]).toEqual([false, "Neu", "laeuft"]);
        langsamFertig(baum("Alt"));
        await langsam;
        expect(gebaut).toEqual(["Neu"]);
        expect(z.baum?.wurzel.name).toBe("Neu");
        expect(laeuft()).toBe(1);
    });

    it("a failure keeps its text and the world; an empty answer is 'Keine Antwort'", async () => {
        const { z, gebaut } = ziel();
        const folge = new LadeFolge();
        await ladeInWelt(z, folge, () => Promise.reject("Ordner nicht lesbar: No such file or directory (os error 2)"), "/weg");
        expect([z.fehler, z.abschnitt, z.laedt]).toEqual(["Ordner nicht lesbar: No such file or directory (os error 2)", "start", false]);
        await ladeInWelt(z, folge, async () => baum("Da"), "/da");
        expect(z.fehler).toBe("");
        await ladeInWelt(z, folge, async () => null, "/leer");
        expect([z.fehler, z.baum?.wurzel.name, gebaut]).toEqual(["Keine Antwort", "Da", ["Da"]]);
    });
});
