import { beforeEach, describe, expect, it } from "vitest";
import type { OrbitNode } from "../../store/types";
import { abgleichen, metaLesen, type SyncDaten } from "./abgleich";
import { farbeVomHandy, farbeZumHandy } from "./farben";
import { fnv1a64, handyNachrichtId } from "./kennung";

interface Msg {
    id: string;
    conversationId: string;
    role: string;
    content: string;
    createdAt: string;
    speaker: string | null;
}

/** The merge's database in memory: nodes, messages and settings. */
class Speicher implements SyncDaten {
    nodes: OrbitNode[] = [];
    msgs: Msg[] = [];
    settings = new Map<string, string>();
    convs: string[] = [];
    failOn: string | null = null;

    node(id: string, parentId: string, label: string, extra: Partial<OrbitNode> = {}): OrbitNode {
        const n: OrbitNode = { id, parentId, label, type: "branch", icon: "🏝️", color: "blue", position: this.nodes.length, conversationId: null, ...extra };
        this.nodes.push(n);
        return n;
    }
    async knoten() {
        return [...this.nodes].sort((a, b) => (a.position as number) - (b.position as number)).map((n) => ({ ...n }));
    }
    async inselAendern(id: string, f: { label: string; icon: string; color: string }) {
        Object.assign(this.nodes.find((n) => n.id === id)!, f);
    }
    async inselAnlegen(n: OrbitNode) {
        this.nodes.push({ ...n });
    }
    async gespraechAnlegen(titel: string) {
        this.convs.push(titel);
        return `c-${this.convs.length}`;
    }
    async gespraechVerknuepfen(nodeId: string, conversationId: string) {
        this.nodes.find((n) => n.id === nodeId)!.conversationId = conversationId;
    }
    async nachrichtDa(id: string, c: string, role: string, at: string, content: string) {
        return this.msgs.some((m) => m.id === id || (m.conversationId === c && m.role === role && m.createdAt === at && m.content === content));
    }
    async nachrichtEinfuegen(m: Msg) {
        if (this.failOn === "insert") throw "disk I/O error";
        this.msgs.push(m);
    }
    async nachrichten(c: string) {
        return this.msgs.filter((m) => m.conversationId === c).sort((a, b) => a.createdAt.localeCompare(b.createdAt));
    }
    async einstellung(k: string) {
        return this.settings.get(k) ?? null;
    }
    async einstellungSetzen(k: string, v: string) {
        this.settings.set(k, v);
    }
    async profilName() {
        return "Familie";
    }
}

let d: Speicher;
const JETZT = 1_800_000_000_000;

beforeEach(() => {
    d = new Speicher();
    d.node("n-inseln", "", "Inseln", { type: "hub" });
    d.node("n-startinsel", "n-inseln", "Startinsel", { color: "red", conversationId: "c-start" });
    d.node("n-ideenfeuer", "n-startinsel", "Ideenfeuer");
    d.node("n-einstellungen", "", "Einstellungen", { type: "action-settings" });
    d.node("reise", "n-inseln", "Reise", { color: "white", icon: "✈️" });
});

const iso = (ms: number) => new Date(ms).toISOString();

describe("merge from the phone", () => {
    it("never changes the start island, yet sends it as \"start\"", async () => {
        const { antwort } = await abgleichen({ inseln: [{ id: "start", name: "Mein Start", icon: "⭐", farbe: 0xffff0000, geaendert: JETZT }] }, d, JETZT);
        expect(d.nodes.find((n) => n.id === "n-startinsel")!.label).toBe("Startinsel");
        expect(antwort.inseln.map((i) => i.id)).toEqual(["start", "reise"]);
        expect(antwort.profil).toBe("Familie");
    });

    it("makes a new island at the end of the islands with its own chat, and its messages land there", async () => {
        await abgleichen(
            {
                inseln: [{ id: "h-garten", name: "Garten", icon: "🌱", farbe: 0xffff0000, geaendert: 0 }],
                nachrichten: [{ insel: "h-garten", text: "Tomaten?", zeit: JETZT - 5000, rolle: "du", figur: "nova" }],
            },
            d,
            JETZT,
        );
        const neu = d.nodes.find((n) => n.id === "h-garten")!;
        expect(neu).toMatchObject({ parentId: "n-inseln", type: "branch", label: "Garten", icon: "🌱", color: "red", position: 5, conversationId: "c-1" });
        expect(d.convs).toEqual(["Garten"]);
        expect(d.msgs).toEqual([{ id: handyNachrichtId({ insel: "h-garten", text: "Tomaten?", zeit: JETZT - 5000, rolle: "du", figur: "nova" }), conversationId: "c-1", role: "user", content: "Tomaten?", createdAt: iso(JETZT - 5000), speaker: null }]);
        expect(metaLesen(d.settings.get("sync_meta")!)["h-garten"]).toEqual({ g: JETZT, s: "Garten|🌱|red" });
    });

    it("inserts each message once when the same request comes twice", async () => {
        const anfrage = { nachrichten: [{ insel: "reise", text: "Hallo", zeit: JETZT - 10, rolle: "figur", figur: "lui" }, { insel: "reise", text: "Hi", zeit: JETZT - 9, rolle: "du" }] };
        await abgleichen(anfrage, d, JETZT);
        await abgleichen(anfrage, d, JETZT);
        expect(d.msgs.map((m) => [m.role, m.content, m.speaker])).toEqual([["assistant", "Hallo", "lui"], ["user", "Hi", null]]);
        expect(d.convs).toEqual(["Reise"]);
    });

    it.each([
        { name: "an older phone change loses against the desktop's later one", g: JETZT - 1000, erwartet: "Reise" },
        { name: "a later phone change wins", g: JETZT + 1000, erwartet: "Urlaub" },
    ])("$name", async ({ g, erwartet }) => {
        d.settings.set("sync_meta", JSON.stringify({ reise: { g: JETZT, s: "Reise|✈️|white" } }));
        await abgleichen({ inseln: [{ id: "reise", name: "Urlaub", icon: "✈️", farbe: 0xffe8eefc, geaendert: g }] }, d, JETZT);
        expect(d.nodes.find((n) => n.id === "reise")!.label).toBe(erwartet);
    });

    it("skips ids of nodes that are not islands, messages without text, unknown islands and non-finite times", async () => {
        const { letzter } = await abgleichen(
            {
                inseln: [{ id: "n-einstellungen", name: "Weg", geaendert: JETZT }, { id: "n-ideenfeuer", name: "Weg", geaendert: JETZT }, { id: "__proto__", name: "P", geaendert: 1 }],
                nachrichten: [
                    { insel: "n-einstellungen", text: "x", zeit: JETZT },
                    { insel: "nirgends", text: "x", zeit: JETZT },
                    { insel: "reise", text: "", zeit: JETZT },
                    { insel: "reise", text: "x", zeit: Infinity },
                    { insel: "reise", text: "x", zeit: "gestern" },
                    { insel: "reise", text: "gut", zeit: JETZT, rolle: "figur" },
                ],
            },
            d,
            JETZT,
        );
        expect(d.nodes.find((n) => n.id === "n-einstellungen")!.label).toBe("Einstellungen");
        expect(d.nodes.find((n) => n.id === "n-ideenfeuer")!.label).toBe("Ideenfeuer");
        expect(d.msgs.map((m) => m.content)).toEqual(["gut"]);
        expect(({} as Record<string, unknown>).g).toBeUndefined();
        expect(letzter).toEqual({ zeit: JETZT, vomHandy: 6, vomHandyInseln: 3, zumHandy: 1, zumHandyInseln: 3 });
    });

    it("leaves what was written before a database failure and throws", async () => {
        d.failOn = "insert";
        await expect(abgleichen({ inseln: [{ id: "neu", name: "Neu", geaendert: 1 }], nachrichten: [{ insel: "neu", text: "x", zeit: 1 }] }, d, JETZT)).rejects.toBe("disk I/O error");
        expect(d.nodes.some((n) => n.id === "neu")).toBe(true);
        expect(d.settings.has("sync_letzter")).toBe(false);
    });
});

describe("merge to the phone", () => {
    it("sends user messages only together with the answer after them, newer than `seit`", async () => {
        const m = (n: number, role: string, content: string, speaker: string | null = null): Msg => ({ id: `m${n}`, conversationId: "c-start", role, content, createdAt: iso(JETZT + n * 1000), speaker });
        d.msgs = [m(1, "user", "alt"), m(2, "assistant", "alte Antwort", "nova"), m(3, "user", "Frage"), m(4, "system", "intern"), m(5, "assistant", "Antwort"), m(6, "user", "wartet noch")];
        const { antwort } = await abgleichen({ seit: JETZT + 2500 }, d, JETZT);
        expect(antwort.nachrichten).toEqual([
            { insel: "start", figur: "quonda", rolle: "du", text: "Frage", zeit: JETZT + 3000 },
            { insel: "start", figur: "quonda", rolle: "figur", text: "Antwort", zeit: JETZT + 5000 },
        ]);
    });

    it("counts an island never seen as changed at 1 and a changed one at now, with signed colours", async () => {
        const erst = await abgleichen({}, d, JETZT);
        expect(erst.antwort.inseln[1]).toEqual({ id: "reise", name: "Reise", icon: "✈️", farbe: -1511684, geaendert: 1 });
        d.nodes.find((n) => n.id === "reise")!.label = "Reisen";
        const dann = await abgleichen({}, d, JETZT + 7);
        expect(dann.antwort.inseln[1]!.geaendert).toBe(JETZT + 7);
        expect(dann.antwort.jetzt).toBe(JETZT + 7);
    });
});

describe("colours and ids", () => {
    it.each([
        { name: "pure red is red", argb: 0xffff0000, farbe: "red" },
        { name: "the exact white is white", argb: 0xffe8eefc, farbe: "white" },
        { name: "a signed blue is blue", argb: 0xff4ea3ff | 0, farbe: "blue" },
        { name: "yellow is gold", argb: 0xffffff00, farbe: "gold" },
        { name: "black is nearest to red", argb: 0xff000000, farbe: "red" },
        { name: "a non-number is blue", argb: "rot", farbe: "blue" },
    ])("$name", ({ argb, farbe }) => expect(farbeVomHandy(argb)).toBe(farbe));

    it("sends white as 4293455612 − 2^32 and an unknown colour as blue", () => {
        expect(farbeZumHandy("white")).toBe(4293455612 - 2 ** 32);
        expect(farbeZumHandy("gray")).toBe(0xff4ea3ff - 2 ** 32);
    });

    it("hashes code points whole with 64-bit FNV-1a", () => {
        expect(fnv1a64("")).toBe(0xcbf29ce484222325n);
        expect(fnv1a64("a")).toBe(0xaf63dc4c8601ec8cn);
        // One code point above the BMP is XORed in whole, not as two UTF-16 halves.
        expect(fnv1a64("😀")).toBe(((0xcbf29ce484222325n ^ 0x1f600n) * 0x100000001b3n) & ((1n << 64n) - 1n));
        expect(handyNachrichtId({ insel: "a", zeit: 5 })).toBe(`hm-${fnv1a64("a|undefined|undefined|5|undefined").toString(36)}`);
    });
});
