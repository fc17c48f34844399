// The board's operations: each changes the store at once, writes the database after it and records one undo
// step. A failed write is logged with the operation's prefix; the store keeps the change already made.
import { noteEvent } from "../daten/db";
import {
    clearDrawings,
    deleteConnection,
    deleteObjectEverywhere,
    drawingBounds,
    insertBoardImage,
    insertBoardMedia,
    insertConnection,
    insertDrawing,
    insertNote,
    loadBoardImages,
    loadBoardMedia,
    loadConnections,
    loadDrawings,
    loadNotes,
    objectContent,
    placeInView,
    removeFromView,
    updateBoardMediaMeta,
    updateObjectText,
    updatePlacement,
    type BoardImage,
    type BoardMedia,
    type Connection,
    type Drawing,
    type Note,
    type PlacementPatch,
} from "../daten/inhalte";
import { translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import type { MitId, Verbindung } from "../../store/types";
import { GROESSE, items, LISTE_VON, notizOrt, obersteZ, type Item, type ItemArt, type Linie, type Listen } from "./elemente";
import type { Platz } from "./anordnen";
import { plan, schnappschuss, SORTEN, Verlauf, type Ids, type Schnappschuss, type Schritt, type Sorte } from "./verlauf";

/** The database operations the board uses; tests put an in-memory stand-in here. */
export interface Ablage {
    insertNote(n: Note): Promise<void>;
    insertBoardImage(b: BoardImage): Promise<void>;
    insertBoardMedia(m: BoardMedia): Promise<void>;
    insertDrawing(d: Drawing): Promise<void>;
    insertConnection(c: Connection): Promise<void>;
    deleteConnection(id: string): Promise<void>;
    updatePlacement(placementId: string, patch: PlacementPatch): Promise<void>;
    updateObjectText(id: string, text: string): Promise<void>;
    updateBoardMediaMeta(id: string, meta: { title: string; coverPath: string | null }): Promise<void>;
    removeFromView(placementId: string): Promise<void>;
    deleteObjectEverywhere(id: string): Promise<void>;
    clearDrawings(nodeId: string): Promise<void>;
    objektDa(id: string): Promise<boolean>;
    placeInView(objectId: string, nodeId: string): Promise<string>;
    noteEvent(kind: string, areaLabel: string, nodeId: string | null, detail: string): Promise<void>;
}

export const datenbankAblage: Ablage = {
    insertNote,
    insertBoardImage,
    insertBoardMedia,
    insertDrawing,
    insertConnection,
    deleteConnection,
    updatePlacement,
    updateObjectText,
    updateBoardMediaMeta,
    removeFromView,
    deleteObjectEverywhere,
    clearDrawings,
    objektDa: async (id) => (await objectContent(id)) !== null,
    placeInView,
    noteEvent,
};

type Store = Pick<typeof useAppStore, "getState">;

export const umgebung: { store: Store; ablage: Ablage; verlauf: Verlauf; neueId: () => string; log: (prefix: string, e: unknown) => void } = {
    store: useAppStore,
    ablage: datenbankAblage,
    verlauf: new Verlauf(),
    neueId: () => crypto.randomUUID(),
    log: (prefix, e) => console.error(prefix, e),
};

const st = () => umgebung.store.getState();
/** An undo step's label in the board's language. */
export const tx = (key: string, vars?: Record<string, string | number>): string => translate(st().language, key, vars);
const db = () => umgebung.ablage;

/** Runs a write in the background; a failure is logged with the prefix. */
export function schreiben(prefix: string, arbeit: () => Promise<unknown>): Promise<void> {
    return arbeit().then(
        () => undefined,
        (e: unknown) => umgebung.log(prefix, e),
    );
}

export function listen(): Listen {
    const s = st();
    return {
        notes: s.notes as unknown as Note[],
        boardImages: s.boardImages as unknown as BoardImage[],
        boardMedia: s.boardMedia as unknown as BoardMedia[],
        strokes: s.strokes as unknown as Drawing[],
        connections: s.connections as unknown as Linie[],
    };
}

export function setzen(sorte: Sorte, liste: readonly unknown[]): void {
    const s = st();
    const l = liste as MitId[];
    switch (sorte) {
        case "notes":
            return s.setNotes(l);
        case "boardImages":
            return s.setBoardImages(l);
        case "boardMedia":
            return s.setBoardMedia(l);
        case "strokes":
            return s.setStrokes(l);
        case "connections":
            return s.setConnections(liste as Verbindung[]);
    }
}

export function aendern(sorte: Sorte, id: string, felder: Record<string, unknown>): void {
    setzen(
        sorte,
        (listen()[sorte] as unknown as MitId[]).map((r) => (r.id === id ? { ...r, ...felder } : r)),
    );
}

export const alleItems = (): Item[] => items(listen());
const itemVon = (id: string): Item | undefined => alleItems().find((i) => i.id === id);

/** The ids per list for a set of items. */
export function idsVon(sel: readonly Item[]): Ids {
    const ids: Ids = {};
    for (const i of sel) (ids[LISTE_VON[i.kind]] ??= []).push(i.id);
    return ids;
}

/** The start of a step: copies the touched records; `ende` records the step if anything differs. */
export function schrittBeginnen(ids: Ids): { before: Schnappschuss; ende: (label: string) => boolean } {
    const before = schnappschuss(listen(), ids);
    return {
        before,
        ende: (label) => umgebung.verlauf.aufnehmen({ label, ids, before, after: schnappschuss(listen(), ids) }),
    };
}

function bereich(): { id: string; label: string } | null {
    const s = st();
    const aktiv = s.activeConversation?.id;
    const node = aktiv ? s.orbitNodes.find((n) => n.conversationId === aktiv) : undefined;
    return node ? { id: node.id, label: node.label } : null;
}
export const aktuellerBereich = bereich;

// Notes

export function neueNotiz(): Note | null {
    const b = bereich();
    if (!b) return null;
    const ort = notizOrt(listen().notes.length);
    const note: Note = {
        id: umgebung.neueId(),
        placementId: umgebung.neueId(),
        nodeId: b.id,
        ...ort,
        ...GROESSE.note,
        rotation: 0,
        z: obersteZ(alleItems()),
        groupId: null,
        createdAt: "",
        color: "yellow",
        text: "",
    };
    const schritt = schrittBeginnen({ notes: [note.id] });
    st().addNote(note as unknown as MitId);
    schritt.ende(tx("wbs.noteCreated"));
    void schreiben("Notiz anlegen:", () => db().insertNote(note));
    void db()
        .noteEvent("notes", b.label || "Bereich", b.id, "Notizen auf dem Whiteboard")
        .catch(() => {});
    return note;
}

const SPEICHER_MS = 400;
interface Bearbeitung {
    id: string;
    schritt: ReturnType<typeof schrittBeginnen>;
    timer: ReturnType<typeof setTimeout> | null;
}
let bearbeitung: Bearbeitung | null = null;

export function bearbeitenBeginnen(id: string): void {
    bearbeitenEnde();
    bearbeitung = { id, schritt: schrittBeginnen({ notes: [id] }), timer: null };
}

/** Each keystroke: the store at once, the database 400 ms after the last one. */
export function tippen(id: string, text: string): void {
    if (!bearbeitung || bearbeitung.id !== id) bearbeitenBeginnen(id);
    aendern("notes", id, { text });
    const b = bearbeitung as Bearbeitung;
    if (b.timer) clearTimeout(b.timer);
    b.timer = setTimeout(() => {
        b.timer = null;
        notizSpeichern(id);
    }, SPEICHER_MS);
}

function notizSpeichern(id: string): void {
    const n = listen().notes.find((x) => x.id === id);
    if (n) void schreiben("Notiz speichern:", () => db().updateObjectText(id, n.text));
}

/** Ends the edit: a pending save is written now and the whole edit becomes one step. */
export function bearbeitenEnde(): void {
    const b = bearbeitung;
    if (!b) return;
    bearbeitung = null;
    if (b.timer) {
        clearTimeout(b.timer);
        notizSpeichern(b.id);
    }
    b.schritt.ende(tx("wbs.textChanged"));
}

export const bearbeitetGerade = (): string | null => bearbeitung?.id ?? null;

export function farbeSetzen(id: string, color: string): void {
    const n = listen().notes.find((x) => x.id === id);
    if (!n || n.color === color) return;
    const schritt = schrittBeginnen({ notes: [id] });
    aendern("notes", id, { color });
    schritt.ende(tx("wbs.colourChanged"));
    void schreiben("Whiteboard speichern:", () => db().updatePlacement(n.placementId, { color }));
}

// Order, place and size

/** Brings an item to the front, written at once and without a step. */
export function nachVorne(id: string): void {
    const i = itemVon(id);
    if (!i) return;
    const z = obersteZ(alleItems().filter((x) => x.id !== id));
    if (z <= i.z && alleItems().every((x) => x.id === id || x.z < i.z)) return;
    aendern(LISTE_VON[i.kind], id, { z });
    void schreiben("Whiteboard speichern:", () => db().updatePlacement(i.placementId, { z }));
}

/** Moves items during a drag: the store only. */
export function verschiebenLive(plaetze: readonly Platz[]): void {
    const alle = alleItems();
    for (const p of plaetze) {
        const i = alle.find((x) => x.id === p.id);
        if (i) aendern(LISTE_VON[i.kind], p.id, { x: p.x, y: p.y });
    }
}

export function groesseLive(id: string, w: number, h: number): void {
    const i = itemVon(id);
    if (i) aendern(LISTE_VON[i.kind], id, { w, h });
}

/** Ends a drag or an arrangement: writes each item whose place changed and records the step. */
export function plaetzeSchreiben(schritt: ReturnType<typeof schrittBeginnen>, label: string, prefix: string): void {
    const vorher = schritt.before;
    for (const i of alleItems()) {
        const alt = (vorher[LISTE_VON[i.kind]] ?? []).find((r) => r.id === i.id);
        if (!alt) continue;
        const patch: PlacementPatch = {};
        for (const f of ["x", "y", "w", "h"] as const) if (alt[f] !== i[f]) patch[f] = i[f];
        if (alt.groupId !== i.groupId) patch.groupId = i.groupId;
        if (Object.keys(patch).length > 0) void schreiben(prefix, () => db().updatePlacement(i.placementId, patch));
    }
    schritt.ende(label);
}

export function anordnen(sel: readonly Item[], plaetze: readonly Platz[], label: string): void {
    if (plaetze.length === 0) return;
    const schritt = schrittBeginnen(idsVon(sel));
    verschiebenLive(plaetze);
    plaetzeSchreiben(schritt, label, "Ausrichten:");
}

export function gruppieren(sel: readonly Item[]): void {
    if (sel.length < 2) return;
    const schritt = schrittBeginnen(idsVon(sel));
    const groupId = umgebung.neueId();
    for (const i of sel) aendern(LISTE_VON[i.kind], i.id, { groupId });
    plaetzeSchreiben(schritt, tx("wbs.grouped", { n: sel.length }), "Gruppieren:");
}

export function gruppeAufloesen(sel: readonly Item[]): void {
    const gruppiert = sel.filter((i) => i.groupId);
    if (gruppiert.length === 0) return;
    const schritt = schrittBeginnen(idsVon(gruppiert));
    for (const i of gruppiert) aendern(LISTE_VON[i.kind], i.id, { groupId: null });
    plaetzeSchreiben(schritt, tx("wbs.ungrouped"), "Gruppe auflösen:");
}

// Connections

const alsRelation = (l: Linie): Connection => ({ id: l.id, fromId: l.von, toId: l.zu, kind: l.kind, createdAt: l.createdAt });
export const alsLinie = (c: Connection): Linie => ({ id: c.id, von: c.fromId, zu: c.toId, kind: c.kind, createdAt: c.createdAt });

/** Connects two things, or takes away the line that already joins them. */
export function verbindenUmschalten(a: string, b: string): void {
    const da = listen().connections.find((l) => (l.von === a && l.zu === b) || (l.von === b && l.zu === a));
    if (da) return linieLoesen(da.id);
    const linie: Linie = { id: umgebung.neueId(), von: a, zu: b, kind: "verbunden_mit", createdAt: "" };
    const schritt = schrittBeginnen({ connections: [linie.id] });
    st().addConnection(linie);
    schritt.ende(tx("wbs.connected"));
    void schreiben("Verbinden:", () => db().insertConnection(alsRelation(linie)));
}

export function linieLoesen(id: string): void {
    const schritt = schrittBeginnen({ connections: [id] });
    st().removeConnection(id);
    schritt.ende(tx("wbs.disconnected"));
    void schreiben("Verbindung lösen:", () => db().deleteConnection(id));
}

const linienAn = (ids: ReadonlySet<string>): Linie[] => listen().connections.filter((l) => ids.has(l.von) || ids.has(l.zu));

// Removing and deleting

function abnehmen(i: Item): void {
    const sorte = LISTE_VON[i.kind];
    setzen(
        sorte,
        (listen()[sorte] as unknown as MitId[]).filter((r) => r.id !== i.id),
    );
}

/** Takes items off this board with the lines touching them; the objects stay. */
export function entfernen(sel: readonly Item[]): void {
    if (sel.length === 0) return;
    const linien = linienAn(new Set(sel.map((i) => i.id)));
    const schritt = schrittBeginnen({ ...idsVon(sel), connections: linien.map((l) => l.id) });
    for (const l of linien) st().removeConnection(l.id);
    for (const i of sel) abnehmen(i);
    schritt.ende(tx("wbs.removed", { n: sel.length }));
    void schreiben("Entfernen:", async () => {
        for (const l of linien) await db().deleteConnection(l.id);
        for (const i of sel) await db().removeFromView(i.placementId);
    });
}

/** Deletes one object everywhere, the lines touching it included. */
export function ueberallLoeschen(i: Item): void {
    const linien = linienAn(new Set([i.id]));
    const schritt = schrittBeginnen({ ...idsVon([i]), connections: linien.map((l) => l.id) });
    for (const l of linien) st().removeConnection(l.id);
    abnehmen(i);
    schritt.ende(tx("wbs.deletedAll"));
    void schreiben("Überall löschen:", () => db().deleteObjectEverywhere(i.id));
}

const KLEIN_PREFIX: Record<ItemArt, string> = { note: "Notiz entfernen:", image: "Bild entfernen:", media: "Medium entfernen:", drawing: "Strich entfernen:" };

/** The small delete button on a card: off this board at once, without a step. */
export function sofortEntfernen(i: Item): void {
    const linien = linienAn(new Set([i.id]));
    for (const l of linien) st().removeConnection(l.id);
    abnehmen(i);
    void schreiben(KLEIN_PREFIX[i.kind], async () => {
        for (const l of linien) await db().deleteConnection(l.id);
        await db().removeFromView(i.placementId);
    });
}

// Drawing

export interface Strich {
    punkte: [number, number][];
    color: string;
    breite: number;
}

/** A finished stroke becomes a drawing; fewer than two points are discarded. */
export function strichAblegen(s: Strich): Drawing | null {
    const b = bereich();
    if (!b || s.punkte.length < 2) return null;
    const box = drawingBounds(s.punkte);
    const d: Drawing = {
        id: umgebung.neueId(),
        placementId: umgebung.neueId(),
        nodeId: b.id,
        x: box.originX,
        y: box.originY,
        w: box.naturalW,
        h: box.naturalH,
        rotation: 0,
        z: obersteZ(alleItems()),
        groupId: null,
        createdAt: "",
        color: s.color,
        points: s.punkte,
        strokeWidth: s.breite,
        ...box,
    };
    const schritt = schrittBeginnen({ strokes: [d.id] });
    st().addStroke(d as unknown as MitId);
    schritt.ende(tx("wbs.drawn"));
    void schreiben("Zeichnung speichern:", () => db().insertDrawing(d));
    return d;
}

/** The eraser, and "Undo" of the pen: one drawing off the board. */
export function strichWeg(id: string): void {
    const d = listen().strokes.find((x) => x.id === id);
    if (!d) return;
    const linien = linienAn(new Set([id]));
    const schritt = schrittBeginnen({ strokes: [id], connections: linien.map((l) => l.id) });
    for (const l of linien) st().removeConnection(l.id);
    st().removeStroke(id);
    schritt.ende(tx("wbs.strokeRemoved"));
    void schreiben("Strich entfernen:", async () => {
        for (const l of linien) await db().deleteConnection(l.id);
        await db().removeFromView(d.placementId);
    });
}

export function letzterStrichWeg(): void {
    const striche = listen().strokes;
    const letzter = [...striche].sort((a, b) => a.z - b.z || (a.createdAt < b.createdAt ? -1 : 1)).pop();
    if (letzter) strichWeg(letzter.id);
}

export function stricheLeeren(): void {
    const b = bereich();
    const striche = listen().strokes;
    if (!b || striche.length === 0) return;
    const ids = new Set(striche.map((d) => d.id));
    const linien = linienAn(ids);
    const schritt = schrittBeginnen({ strokes: [...ids], connections: linien.map((l) => l.id) });
    for (const l of linien) st().removeConnection(l.id);
    st().setStrokes([]);
    schritt.ende(tx("wbs.strokesCleared"));
    void schreiben("Striche leeren:", async () => {
        for (const l of linien) await db().deleteConnection(l.id);
        await db().clearDrawings(b.id);
    });
}

// Undo and redo

const FARBIG: ReadonlySet<Sorte> = new Set(["notes", "strokes"]);

function platzPatch(sorte: Sorte, r: Record<string, unknown>): PlacementPatch {
    const p: PlacementPatch = {
        x: r.x as number,
        y: r.y as number,
        w: r.w as number,
        h: r.h as number,
        z: r.z as number,
        rotation: r.rotation as number,
        groupId: (r.groupId as string | null) ?? null,
    };
    if (FARBIG.has(sorte)) p.color = r.color as string;
    return p;
}

async function einfuegen(sorte: Sorte, r: Record<string, unknown>, nodeId: string): Promise<void> {
    const a = db();
    if (sorte === "connections") return a.insertConnection(alsRelation(r as unknown as Linie));
    // Taken off the board only, the object is still there: it gets a placement again.
    if (await a.objektDa(r.id as string)) {
        const placementId = await a.placeInView(r.id as string, nodeId);
        aendern(sorte, r.id as string, { placementId });
        await a.updatePlacement(placementId, platzPatch(sorte, r));
        if (sorte === "notes") await a.updateObjectText(r.id as string, r.text as string);
        return;
    }
    switch (sorte) {
        case "notes":
            return a.insertNote(r as unknown as Note);
        case "boardImages":
            return a.insertBoardImage(r as unknown as BoardImage);
        case "boardMedia":
            return a.insertBoardMedia(r as unknown as BoardMedia);
        case "strokes":
            return a.insertDrawing(r as unknown as Drawing);
    }
}

/** Puts the board into the state of one side of a step; answers when every write has run. */
export async function anwenden(schritt: Schritt, seite: "before" | "after"): Promise<void> {
    const kopie = schritt[seite];
    const nodeId = bereich()?.id ?? (listen().notes[0]?.nodeId as string | undefined) ?? "";
    const plaene = SORTEN.map((sorte) => plan(sorte, listen()[sorte] as never, (kopie[sorte] ?? []) as never, schritt.ids[sorte] ?? []));
    // The store first, all at once; then the database, items before the lines between them.
    for (const p of plaene) {
        if (p.einfuegen.length + p.aendern.length + p.entfernen.length === 0) continue;
        const weg = new Set(p.entfernen.map((r) => r.id));
        const neu = new Map(p.aendern.map((a) => [a.neu.id, { ...a.neu, placementId: a.alt.placementId ?? a.neu.placementId }]));
        const liste = (listen()[p.sorte] as unknown as MitId[]).filter((r) => !weg.has(r.id)).map((r) => neu.get(r.id) ?? r);
        setzen(p.sorte, [...liste, ...p.einfuegen.map((r) => structuredClone(r))]);
    }
    for (const p of plaene) {
        for (const r of p.einfuegen) await schreiben("Wiederherstellen:", () => einfuegen(p.sorte, r, (r.nodeId as string) || nodeId));
        for (const { alt, neu } of p.aendern) {
            if (p.sorte === "connections") continue;
            const placementId = (alt.placementId ?? neu.placementId) as string;
            await schreiben("Wiederherstellen:", async () => {
                await db().updatePlacement(placementId, platzPatch(p.sorte, neu));
                if (p.sorte === "notes" && alt.text !== neu.text) await db().updateObjectText(neu.id, neu.text as string);
            });
        }
        for (const r of p.entfernen) {
            await schreiben("Wiederherstellen:", () =>
                p.sorte === "connections" ? db().deleteConnection(r.id) : db().removeFromView(r.placementId as string),
            );
        }
    }
}

export async function rueckgaengig(): Promise<boolean> {
    bearbeitenEnde();
    const s = umgebung.verlauf.rueckgaengig();
    if (!s) return false;
    await anwenden(s, "before");
    return true;
}

export async function wiederholen(): Promise<boolean> {
    bearbeitenEnde();
    const s = umgebung.verlauf.wiederholen();
    if (!s) return false;
    await anwenden(s, "after");
    return true;
}

/** Another area: a pending note save is written, the history starts anew and the area's lists are loaded
 * (empty without an area). A list that fails to load stays empty. */
export async function bereichLaden(nodeId: string | null): Promise<void> {
    bearbeitenEnde();
    umgebung.verlauf.fuer(nodeId);
    const s = st();
    s.setNotes([]);
    s.setBoardImages([]);
    s.setBoardMedia([]);
    s.setStrokes([]);
    s.setConnections([]);
    if (!nodeId) return;
    const [notes, bilder, medien, striche, linien] = await Promise.all([
        loadNotes(nodeId).catch(leer("Notizen")),
        loadBoardImages(nodeId).catch(leer("Bilder")),
        loadBoardMedia(nodeId).catch(leer("Medien")),
        loadDrawings(nodeId).catch(leer("Zeichnungen")),
        loadConnections(nodeId).catch(leer("Verbindungen")),
    ]);
    if (umgebung.verlauf.nodeId !== nodeId) return;
    s.setNotes(notes as unknown as MitId[]);
    s.setBoardImages(bilder as unknown as MitId[]);
    s.setBoardMedia(medien as unknown as MitId[]);
    s.setStrokes(striche as unknown as MitId[]);
    s.setConnections(linien.map(alsLinie));
}

const leer =
    (was: string) =>
    (e: unknown): never[] => {
        console.error(`Whiteboard laden (${was}):`, e);
        return [];
    };
