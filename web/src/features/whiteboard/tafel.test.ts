import { beforeEach, describe, expect, it, vi } from "vitest";
import { erzeugeAppStore } from "../../store/appStore";
import type { BoardImage, Connection, Drawing, Note, PlacementPatch } from "../daten/inhalte";
import { MAX_SCHRITTE, Verlauf } from "./verlauf";
import {
    alleItems,
    bearbeitenBeginnen,
    bearbeitenEnde,
    entfernen,
    farbeSetzen,
    neueNotiz,
    rueckgaengig,
    strichAblegen,
    stricheLeeren,
    tippen,
    ueberallLoeschen,
    umgebung,
    verbindenUmschalten,
    wiederholen,
    type Ablage,
} from "./tafel";

/** The three tables as rows in memory, with the same refusals as the database (one object per id). */
class Speicher implements Ablage {
    objects = new Map<string, { kind: string; text: string }>();
    placements = new Map<string, { objectId: string; nodeId: string } & Record<string, unknown>>();
    relations = new Map<string, Connection>();
    events: string[] = [];
    private n = 0;

    private objekt(id: string, kind: string, text = "") {
        if (this.objects.has(id)) throw new Error("UNIQUE constraint failed: objects.id");
        this.objects.set(id, { kind, text });
    }
    private platz(r: { placementId: string; id: string; nodeId: string; x: number; y: number; w: number; h: number; z: number }, color?: string) {
        this.placements.set(r.placementId, { objectId: r.id, nodeId: r.nodeId, x: r.x, y: r.y, w: r.w, h: r.h, z: r.z, color });
    }
    insertNote = async (n: Note) => (this.objekt(n.id, "note", n.text), this.platz(n, n.color));
    insertBoardImage = async (b: BoardImage) => (this.objekt(b.id, "image"), this.platz(b));
    insertBoardMedia = async () => {};
    insertDrawing = async (d: Drawing) => (this.objekt(d.id, "drawing"), this.platz(d, d.color));
    insertConnection = async (c: Connection) => void this.relations.set(c.id, c);
    deleteConnection = async (id: string) => void this.relations.delete(id);
    updatePlacement = async (id: string, p: PlacementPatch) => {
        const alt = this.placements.get(id);
        if (alt) this.placements.set(id, { ...alt, ...p });
    };
    updateObjectText = async (id: string, text: string) => {
        const o = this.objects.get(id);
        if (o) o.text = text;
    };
    updateBoardMediaMeta = async () => {};
    removeFromView = async (id: string) => void this.placements.delete(id);
    deleteObjectEverywhere = async (id: string) => {
        for (const [k, p] of this.placements) if (p.objectId === id) this.placements.delete(k);
        for (const [k, r] of this.relations) if (r.fromId === id || r.toId === id) this.relations.delete(k);
        this.objects.delete(id);
    };
    clearDrawings = async (nodeId: string) => {
        for (const [k, p] of this.placements) if (p.nodeId === nodeId && this.objects.get(p.objectId)?.kind === "drawing") this.placements.delete(k);
    };
    objektDa = async (id: string) => this.objects.has(id);
    placeInView = async (objectId: string, nodeId: string) => {
        const id = `pl-neu-${++this.n}`;
        this.placements.set(id, { objectId, nodeId });
        return id;
    };
    noteEvent = async (kind: string, label: string, nodeId: string | null, detail: string) => void this.events.push([kind, label, nodeId, detail].join("|"));

    platzVon = (objectId: string) => [...this.placements.values()].find((p) => p.objectId === objectId);
}

let db: Speicher;
let fehler: string[];
const store = () => umgebung.store.getState();
const still = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
    db = new Speicher();
    fehler = [];
    let n = 0;
    umgebung.store = erzeugeAppStore();
    umgebung.ablage = db;
    umgebung.verlauf = new Verlauf();
    umgebung.neueId = () => `id${++n}`;
    umgebung.log = (prefix) => void fehler.push(prefix);
    store().setOrbitNodes([{ id: "n-a", parentId: null, type: "branch", label: "Garten", conversationId: "c-a" }]);
    store().setActiveConversation({ id: "c-a", label: "Garten" });
});

async function zweiVerbundene() {
    const a = neueNotiz() as Note;
    const b = neueNotiz() as Note;
    verbindenUmschalten(a.id, b.id);
    await still();
    return { a, b };
}

describe("notes", () => {
    it("a new note is stored, recorded in the chronicle and cascades", async () => {
        for (let i = 0; i < 10; i++) neueNotiz();
        await still();
        const zehnte = store().notes[9] as unknown as Note;
        expect([zehnte.x, zehnte.y, zehnte.w, zehnte.h, zehnte.color]).toEqual([294, 154, 210, 170, "yellow"]);
        expect(db.objects.size).toBe(10);
        expect(db.events[0]).toBe("notes|Garten|n-a|Notizen auf dem Whiteboard");
        expect(umgebung.verlauf.naechstesZurueck?.label).toBe("Notiz angelegt");
    });

    it("typing is saved 400 ms after the last key, and the whole edit is one step", async () => {
        vi.useFakeTimers();
        try {
            const n = neueNotiz() as Note;
            bearbeitenBeginnen(n.id);
            tippen(n.id, "H");
            vi.advanceTimersByTime(300);
            tippen(n.id, "Hallo");
            vi.advanceTimersByTime(399);
            await vi.runAllTicks();
            expect(db.objects.get(n.id)?.text).toBe("");
            vi.advanceTimersByTime(1);
            await Promise.resolve();
            expect(db.objects.get(n.id)?.text).toBe("Hallo");
            tippen(n.id, "Hallo Welt");
            bearbeitenEnde();
            await Promise.resolve();
            expect(db.objects.get(n.id)?.text).toBe("Hallo Welt");
            expect(umgebung.verlauf.anzahl).toBe(2);
            expect(umgebung.verlauf.naechstesZurueck?.label).toBe("Text geändert");
        } finally {
            vi.useRealTimers();
        }
    });

    it("an edit that changes nothing and a colour set twice make no extra step", () => {
        const n = neueNotiz() as Note;
        bearbeitenBeginnen(n.id);
        tippen(n.id, "x");
        tippen(n.id, "");
        bearbeitenEnde();
        farbeSetzen(n.id, "yellow");
        expect(umgebung.verlauf.anzahl).toBe(1);
        farbeSetzen(n.id, "pink");
        expect(umgebung.verlauf.naechstesZurueck?.label).toBe("Farbe geändert");
    });
});

describe("removing, deleting and undo", () => {
    it("removing two connected notes deletes the relation; undo brings back both and the line", async () => {
        const { a, b } = await zweiVerbundene();
        entfernen(alleItems());
        await still();
        expect(db.relations.size).toBe(0);
        expect(db.placements.size).toBe(0);
        expect(db.objects.size).toBe(2);
        expect(umgebung.verlauf.naechstesZurueck?.label).toBe("2 entfernt");
        await rueckgaengig();
        expect(store().notes.map((n) => n.id)).toEqual([a.id, b.id]);
        expect(store().connections).toHaveLength(1);
        expect(db.relations.size).toBe(1);
        expect(db.platzVon(a.id)).toMatchObject({ x: a.x, y: a.y, w: 210, h: 170, color: "yellow" });
        expect(db.platzVon(b.id)).toBeDefined();
        expect(fehler).toEqual([]);
        await wiederholen();
        expect(store().notes).toHaveLength(0);
        expect(db.relations.size).toBe(0);
        expect(db.placements.size).toBe(0);
    });

    it("undo after deleting everywhere restores object, placement and connections", async () => {
        const { a } = await zweiVerbundene();
        tippen(a.id, "Samen kaufen");
        bearbeitenEnde();
        ueberallLoeschen(alleItems().find((i) => i.id === a.id) as never);
        await still();
        expect(db.objects.has(a.id)).toBe(false);
        expect(db.relations.size).toBe(0);
        expect(umgebung.verlauf.naechstesZurueck?.label).toBe("überall gelöscht");
        await rueckgaengig();
        expect(db.objects.get(a.id)).toEqual({ kind: "note", text: "Samen kaufen" });
        expect(db.platzVon(a.id)).toMatchObject({ x: a.x, y: a.y });
        expect(db.relations.size).toBe(1);
        expect(store().connections).toHaveLength(1);
        expect(fehler).toEqual([]);
    });

    it("connect toggles a line in either direction", async () => {
        const { a, b } = await zweiVerbundene();
        expect([...db.relations.values()][0]).toMatchObject({ fromId: a.id, toId: b.id, kind: "verbunden_mit" });
        verbindenUmschalten(b.id, a.id);
        await still();
        expect(db.relations.size).toBe(0);
        expect(umgebung.verlauf.naechstesZurueck?.label).toBe("Verbindung gelöst");
        await rueckgaengig();
        expect(db.relations.size).toBe(1);
    });
});

describe("history", () => {
    it("holds 80 steps: the 81st drops the oldest", () => {
        for (let i = 0; i < MAX_SCHRITTE + 1; i++) neueNotiz();
        expect(umgebung.verlauf.anzahl).toBe(MAX_SCHRITTE);
    });

    it("a new step clears redo, and another area clears the history", async () => {
        neueNotiz();
        neueNotiz();
        await rueckgaengig();
        expect(umgebung.verlauf.naechstesVor).toBeDefined();
        neueNotiz();
        expect(umgebung.verlauf.naechstesVor).toBeUndefined();
        umgebung.verlauf.fuer("n-b");
        expect(umgebung.verlauf.anzahl).toBe(0);
    });

    it("undo of a new note takes it off the board; redo puts the same object back", async () => {
        const n = neueNotiz() as Note;
        await still();
        await rueckgaengig();
        expect(db.placements.size).toBe(0);
        await wiederholen();
        expect(db.objects.size).toBe(1);
        expect(db.platzVon(n.id)).toMatchObject({ x: 60, y: 80, w: 210, h: 170 });
        expect(fehler).toEqual([]);
    });
});

describe("drawing", () => {
    it("a one-point stroke is discarded; a longer one becomes a drawing at its bounds", async () => {
        expect(strichAblegen({ punkte: [[5, 5]], color: "#ff3b30", breite: 4 })).toBeNull();
        const d = strichAblegen({ punkte: [[10, 20], [40, 5]], color: "#ff3b30", breite: 4 }) as Drawing;
        expect([d.x, d.y, d.w, d.h, d.originX, d.naturalW]).toEqual([10, 5, 30, 15, 10, 30]);
        expect(umgebung.verlauf.naechstesZurueck?.label).toBe("gezeichnet");
        await still();
        stricheLeeren();
        await still();
        expect(db.placements.size).toBe(0);
        expect(umgebung.verlauf.naechstesZurueck?.label).toBe("alle Striche entfernt");
    });
});
