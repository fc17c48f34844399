import { describe, expect, it } from "vitest";
import { abheben, bewege, FORMEN, folgeEntscheidung, folgePlatz, neuerKoerper, START_DAUER, type Wunsch } from "./bewegung";
import { Gelaende, pfadeAusLayout, type Scheibe } from "./gelaende";
import { antwortende, blasenText, CHAT_REGELN, nutzerText, saeubern } from "./rede";
import { regelAnordnung } from "./wuensche";
import { pruefen, wishObjects } from "./wuensche";
import { TeamChat } from "./teamChat";

// A seeded generator, so the tables do not depend on luck.
const saat = (s: number) => () => ((s = (s * 1103515245 + 12345) % 2147483648), s / 2147483648);

// A small layout: two islands joined by a straight path at height 1 (surface 1.35), which ends in the air at x = 30.
const INSELN: Scheibe[] = [
    { id: "a", label: "Anfang", x: 0, z: 0, r: 3, y: 1 },
    { id: "b", label: "Berg", x: 10, z: 0, r: 2.5, y: 2 },
];
function gelaende(): Gelaende {
    const g = new Gelaende({
        pfade: pfadeAusLayout({ spirale: [[0, 0], [30, 0]], spiraleY: [1, 1], ringe: [], spangen: [{ elternId: "a", kindId: "b", vonX: 0, vonZ: 20, vonY: 0, bisX: 0, bisZ: 30, bisY: 5 }] }),
        hof: null,
        hindernisse: [{ x: 5, z: 5, r: 1 }],
        tiefste: -2,
    });
    g.setzeInseln(INSELN);
    return g;
}

describe("walkable ground", () => {
    it("answers heights, islands and walkability on a small layout", () => {
        const g = gelaende();
        const faelle: [string, unknown, unknown][] = [
            ["path surface", g.hoehe(20, 0.5, 2), 1.35],
            ["path beside its half width", g.hoehe(20, 1.5, 2), null],
            ["island lawn over the path", g.hoehe(10, 0, 2), 2],
            ["island too high from below", g.hoehe(10, 0, 1), 1.35],
            ["steep bridge left out", g.hoehe(0, 25, 10), null],
            ["island by height", g.insel(10, 1, 1.5)?.id, "b"],
            ["island too far below", g.insel(10, 1, 7)?.id, undefined],
            ["island without height", g.insel(9, 0)?.id, "b"],
            ["nearest point", g.naechsterPunkt(8, 20), { x: 10, z: 1 }],
            ["nothing within 40", g.naechsterPunkt(100, 100), { x: 0, z: 1.5 }],
            ["along the path", g.begehbar({ x: 1, z: 0 }, { x: 25, z: 0 }, 1), true],
            ["off the path", g.begehbar({ x: 15, z: 0 }, { x: 15, z: 5 }, 1.35), false],
        ];
        for (const [name, ist, soll] of faelle) expect(ist, name).toEqual(soll);
        const p = g.stoss(5.2, 5, 0.28);
        expect(Math.hypot(p.x - 5, p.z - 5)).toBeCloseTo(1.28, 5);
    });

    it("a figure at the path's end stops at its edge; one past it falls and comes back on the nearest island", () => {
        const g = gelaende();
        const rand = neuerKoerper(28, 1.35, 0, Math.PI / 2);
        for (let i = 0; i < 100; i++) bewege(rand, FORMEN.zora, { richtung: { x: 1, z: 0 }, schnell: true, steigen: 0, abstand: null }, 0.05, { gelaende: g, flugRadius: 100 });
        expect(rand.x).toBeGreaterThan(31);
        expect(rand.x).toBeLessThanOrEqual(31.3);
        expect(rand.y).toBeCloseTo(1.35, 5);
        const k = neuerKoerper(31.4, 1.35, 0, Math.PI / 2);
        const geh: Wunsch = { richtung: { x: 1, z: 0 }, schnell: false, steigen: 0, abstand: null };
        let gefallen = false;
        for (let i = 0; i < 400; i++) {
            bewege(k, FORMEN.zora, i < 2 ? geh : null, 0.05, { gelaende: g, flugRadius: 100 });
            if (k.y < 0) gefallen = true;
        }
        expect(gefallen).toBe(true);
        // The nearest island within 40 of the spot is "b", set on it 0.4 of its radius towards +z.
        expect([k.x, k.z, k.y]).toEqual([10, 1, 2]);
    });
});

describe("followers", () => {
    it("keep their spots beside the leader", () => {
        const leiter = { x: 0, y: 1, z: 0, w: 0, fliegt: false };
        const m = folgePlatz("mate", leiter);
        const o = folgePlatz("omni", { ...leiter, fliegt: true });
        // Facing +z: behind is −z, left is +x, right is −x.
        expect([m.x, m.z]).toEqual([1.15, -1.35]);
        expect([o.x, o.y, o.z]).toEqual([-1.1, 1.25, -0.15]);
        const k = neuerKoerper(0, 0, 0, 0);
        expect(folgeEntscheidung(k, { x: 30, z: 0 }, false, true)).toEqual({ springen: true, abheben: false, laufen: true });
        expect(folgeEntscheidung(k, { x: 2, z: 0 }, true, true)).toEqual({ springen: false, abheben: true, laufen: false });
        expect(folgeEntscheidung(k, { x: 2, z: 0 }, false, false).abheben).toBe(true);
        expect(folgeEntscheidung(k, { x: 1, z: 0 }, false, false).abheben).toBe(false);
    });

    it("a take-off lifts 2.3 above the start within 1.6 s and lands again when climbing down", () => {
        const g = gelaende();
        const k = neuerKoerper(0, 1, 0, 0);
        abheben(k);
        for (let t = 0; t < START_DAUER + 2; t += 0.02) bewege(k, FORMEN.lehrling, null, 0.02, { gelaende: g, flugRadius: 100 });
        expect(k.flughoehe).toBeCloseTo(1 + 0.3 + 2.3, 5);
        expect(k.y).toBeGreaterThan(3.3);
        for (let t = 0; t < 2 && k.fliegt; t += 0.02) bewege(k, FORMEN.lehrling, { richtung: null, schnell: false, steigen: -1, abstand: null }, 0.02, { gelaende: g, flugRadius: 100 });
        expect(k.fliegt).toBe(false);
    });
});

describe("team chat", () => {
    it("picks the responders", () => {
        const faelle: [string, "lehrling" | "zora", number, string[]][] = [
            ["Zora, was bauen wir?", "lehrling", 0.1, ["zora"]],
            ["Hallo Ziru und Zora!", "zora", 0.9, ["omni"]],
            ["Hallo Ziru und Zora!", "lehrling", 0.9, ["zora", "omni"]],
            ["omni, der zauberer und zora", "lehrling", 0.9, ["zora", "omni"]],
            ["Omnibus fährt", "zora", 0.9, ["lehrling"]],
            ["Wo ist der Lehrlingshut?", "zora", 0.9, ["lehrling"]],
            ["Was machen wir?", "zora", 0.2, ["lehrling", "omni"]],
            ["Was machen wir?", "zora", 0.5, ["lehrling"]],
            ["Zora?", "zora", 0.9, ["lehrling"]],
        ];
        for (const [text, held, z, soll] of faelle) expect(antwortende(text, held, () => z), text).toEqual(soll);
        // Seeded: about a third of unnamed messages bring Ziru along.
        const r = saat(7);
        const mitZiru = Array.from({ length: 1000 }, () => antwortende("na?", "lehrling", r).length === 2).filter(Boolean).length;
        expect(mitZiru).toBeGreaterThan(300);
        expect(mitZiru).toBeLessThan(400);
    });

    it("answers by rules: building lines for Zora, the fallback otherwise", async () => {
        const { regelAntwort } = await import("./rede");
        expect(CHAT_REGELN[0]!.zeilen.zora).toContain(regelAntwort("zora", "Zora, was bauen wir?", saat(3)));
        expect(regelAntwort("omni", "Häuser am Meer", () => 0)).toBe("Ein Haus für mich? Mit Heu bitte! Drück B.");
        expect(regelAntwort("lehrling", "Guten Morgen", () => 0.99)).toBe("Willkommen zurück im Team!");
        expect(regelAntwort("lehrling", "Öffnen, bitte", () => 0)).toMatch(/^Auf einer Insel drückst Du O/);
        expect(regelAntwort("zora", "xyz", () => 0)).toMatch(/^Piep! Ohne Sprachmodell/);
    });

    it("cleans a model's answer and cuts lines for the bubbles", () => {
        const lang = "a".repeat(430);
        const faelle: [string, string][] = [
            ["Zora: „Hallo *Du*!“", "Hallo Du!"],
            ["ziru:   \"Muh\n  muh\"", "Muh muh"],
            [lang, "a".repeat(417) + "…"],
            ["a".repeat(420), "a".repeat(420)],
        ];
        for (const [roh, soll] of faelle) expect(saeubern(roh, "zora")).toBe(soll);
        const satz = "Das ist ein ziemlich langer Satz, der in einer Sprechblase keinen Platz hat, weil er über einhundertzehn Zeichen lang ist, wirklich.";
        const b = blasenText(satz);
        expect(b.endsWith(" …")).toBe(true);
        expect(b.length).toBeLessThanOrEqual(112);
        expect(satz.startsWith(b.slice(0, -2))).toBe(true);
        expect(blasenText("x".repeat(120))).toBe("x".repeat(110) + " …");
        expect(blasenText("kurz")).toBe("kurz");
    });

    it("gives the model the recent lines with the user named as the played figure", () => {
        const t = nutzerText([{ von: "du", text: "Hi" }, { von: "omni", text: "Muh" }], "x".repeat(500), "zora", "lehrling");
        expect(t).toBe(`Bisher im Team-Chat:\nZora (Mensch): Hi\nZiru: Muh\n\nDein Mensch sagt jetzt: ${"x".repeat(400)}\nAntworte als Ruzevozodezira.`);
    });
});

describe("wishes", () => {
    const zaehle = (liste: { art: string }[]) => liste.reduce<Record<string, number>>((m, o) => ((m[o.art] = (m[o.art] ?? 0) + 1), m), {});

    it("a castle without a model: four towers, a house, four flags", async () => {
        const a = await wishObjects("Ein Schloss bitte", "Anfang", [], null, saat(1));
        expect(zaehle(a.objekte)).toEqual({ turm: 4, haus: 1, fahne: 4 });
        expect(a.quelle).toBe("regeln");
        expect(a.satz).toMatch(/^Ohne Sprachmodell/);
    });

    it("a crowded lawn drops what finds no place", async () => {
        const voll = Array.from({ length: 30 }, (_, k) => ({ x: Math.sin(k) * (k % 3) * 0.9, z: Math.cos(k) * (k % 3) * 0.9, r: 0.6 }));
        const a = await wishObjects("Dorf", "Anfang", voll, null, saat(2));
        expect(a.objekte.length).toBeLessThan(12);
        for (const o of a.objekte) for (const v of voll) expect(Math.hypot(o.x - v.x, o.z - v.z)).toBeGreaterThanOrEqual(0.8 * (v.r + 0.3 * 0.9 * 0.7) - 1e-9);
    });

    it("reads the model's list: 24 entries looked at, 14 kept, sizes clamped, sign text cut", async () => {
        const eintraege = Array.from({ length: 30 }, (_, k) => ({ art: k === 0 ? " Schild " : "pilz", x: ((k % 6) - 2.5) * 0.8, z: (Math.floor(k / 6) - 2) * 0.8, groesse: k === 1 ? 9 : k === 2 ? 0.1 : "x", text: "T".repeat(60) }));
        const text = `Hier: ${JSON.stringify([null, { art: "drache", x: 0, z: 0 }, { art: "baum", x: "1", z: 0 }, ...eintraege])} fertig`;
        let gelesen: unknown[] = [];
        const a = await wishObjects("  irgendwas  ", "Anfang", [], async (sys, nutzer) => {
            expect(sys).toMatch(/^Du bist der Ruzevozodezira/);
            expect(nutzer).toBe("Insel: Anfang. Wunsch: irgendwas");
            return text;
        });
        expect(a.quelle).toBe("modell");
        expect(a.objekte).toHaveLength(14);
        expect(a.objekte[0]).toMatchObject({ art: "schild", text: "T".repeat(40) });
        expect(a.objekte.slice(1).every((o) => o.text === null)).toBe(true);
        expect(a.objekte.map((o) => o.groesse).slice(0, 4)).toEqual([1, 1.6, 0.7, 1]);
        expect(a.satz).toBe("Abrakadabra — 14 Dinge für „Anfang“. Gefällt es Dir?");
        // Only the first 24 entries count: 3 unusable + 21 mushrooms and a sign fit; beyond, nothing more is read.
        gelesen = pruefen([...Array(24).fill(null), { art: "baum", x: 0, z: 0 }], []);
        expect(gelesen).toEqual([]);
    });

    it("falls back to the rules when the model fails or gives too little", async () => {
        for (const modell of [async () => "[]", async () => Promise.reject(new Error("weg")), async () => 'nur [{"art":"baum","x":0,"z":0}]']) {
            const a = await wishObjects("Wald", "Anfang", [], modell, saat(4));
            expect(a.quelle).toBe("regeln");
            expect(a.satz).toMatch(/^Das Zauberbuch war unleserlich/);
            expect(zaehle(a.objekte).baum).toBeGreaterThan(5);
        }
        expect(regelAnordnung("etwas anderes", saat(5)).map((o) => o.art).sort()).toHaveLength(7);
    });
});

describe("team chat turns", () => {
    const dienste = (modell: ((s: string, n: string) => Promise<string>) | null, held: "lehrling" | "zora" = "lehrling") => {
        const gesagt: [string, string, number][] = [];
        const gespeichert: [string, string][] = [];
        const chat = new TeamChat({
            modell: () => modell,
            rolle: (f) => `Rolle ${f}. `,
            sage: (f, t, s) => gesagt.push([f, t, s]),
            zeile: (f, t) => gespeichert.push([f, t]),
            sprich: async () => {},
            stilleSprache: () => {},
            tonAn: () => false,
            lage: () => ({ held, imHof: false, insel: "Anfang", baut: false }),
            zufall: () => 0.9,
        });
        return { chat, gesagt, gespeichert };
    };

    it("without a model, “Zora, was bauen wir?” is answered by Zora alone with a building line", async () => {
        const { chat, gesagt, gespeichert } = dienste(null);
        await chat.sende("Zora, was bauen wir?");
        expect(chat.zeilen.map((z) => z.von)).toEqual(["du", "zora"]);
        expect(CHAT_REGELN[0]!.zeilen.zora).toContain(chat.zeilen[1]!.text);
        expect(chat.regelnBenutzt).toBe(true);
        expect(gespeichert).toEqual([["lehrling", "Zora, was bauen wir?"], ["zora", chat.zeilen[1]!.text]]);
        expect(gesagt[0]?.[2]).toBe(7);
    });

    it("asks the model with the place in the system text, cleans the answer and cuts the bubble", async () => {
        const lang = `Zora: „${"Wort ".repeat(40).trim()}“`;
        let system = "";
        const { chat, gesagt } = dienste(async (s) => ((system = s), lang), "zora");
        await chat.sende("Hallo zusammen");
        expect(system).toMatch(/^Rolle lehrling\. Du bist im Team-Kreativmodus .* Dein Mensch spielt Zora, steht gerade auf der Insel „Anfang“\. /);
        expect(chat.zeilen[1]!.text).toBe("Wort ".repeat(40).trim());
        expect(gesagt[0]![1]!.length).toBeLessThanOrEqual(112);
        expect(gesagt[0]![1]!.endsWith(" …")).toBe(true);
        expect(chat.regelnBenutzt).toBe(false);
    });

    it("a new message drops the answers of the older turn", async () => {
        let freigeben: (t: string) => void = () => {};
        const erste = new Promise<string>((r) => (freigeben = r));
        let n = 0;
        const { chat } = dienste(() => (n++ === 0 ? erste : Promise.resolve("Zweite Antwort")));
        const alt = chat.sende("erste Frage");
        await chat.sende("zweite Frage");
        freigeben("Alte Antwort");
        await alt;
        expect(chat.zeilen.map((z) => z.text)).toEqual(["erste Frage", "zweite Frage", "Zweite Antwort"]);
    });
});
