// Things that come onto the board from outside the canvas: pictures, videos and sounds with their covers, the
// assistant's answer note, and the notes after Quonda worked on the board. Each is one undo step, written to
// the database after the store changed; a failed write is logged with its prefix.
import type { BoardImage, BoardMedia, Note } from "../daten/inhalte";
import type { MitId } from "../../store/types";
import type { Ergebnis } from "./assistent";
import { bildOrt, GROESSE, obersteZ } from "./elemente";
import { aendern, aktuellerBereich, alleItems, listen, schreiben, schrittBeginnen, setzen, tx, umgebung } from "./tafel";

const st = () => umgebung.store.getState();
const db = () => umgebung.ablage;

// NB: a job that ends after the user went to another area still puts its result onto its own area's board,
// in the database only: that board is not loaded.
const offen = (nodeId: string) => aktuellerBereich()?.id === nodeId;

/** A picture file onto the board of the area `nodeId` (the open area by default), cascading by picture count
 * unless `ort` gives its place, size or stacking. */
export function bildAblegen(
    path: string,
    nodeId: string | null = aktuellerBereich()?.id ?? null,
    ort: Partial<Pick<BoardImage, "x" | "y" | "w" | "h" | "z">> = {},
): BoardImage | null {
    if (!nodeId) return null;
    const bild: BoardImage = {
        id: umgebung.neueId(),
        placementId: umgebung.neueId(),
        nodeId,
        ...bildOrt(offen(nodeId) ? listen().boardImages.length : 0),
        ...GROESSE.image,
        rotation: 0,
        z: offen(nodeId) ? obersteZ(alleItems()) : Date.now(),
        groupId: null,
        createdAt: "",
        path,
        ...ort,
    };
    if (offen(nodeId)) {
        const schritt = schrittBeginnen({ boardImages: [bild.id] });
        st().addBoardImage(bild as unknown as MitId);
        schritt.ende(tx("wbs.imageInserted"));
    }
    void schreiben("Bild anlegen:", () => db().insertBoardImage(bild));
    return bild;
}

export interface NeuesMedium {
    path: string;
    mediaType: "audio" | "video";
    title: string;
    coverPath?: string | null;
}

/** A video or sound onto the open area's board, cascading by media count. */
export function medienAblegen(m: NeuesMedium, nodeId: string | null = aktuellerBereich()?.id ?? null): BoardMedia | null {
    if (!nodeId) return null;
    const medium: BoardMedia = {
        id: umgebung.neueId(),
        placementId: umgebung.neueId(),
        nodeId,
        ...bildOrt(offen(nodeId) ? listen().boardMedia.length : 0),
        ...GROESSE[m.mediaType],
        rotation: 0,
        z: offen(nodeId) ? obersteZ(alleItems()) : Date.now(),
        groupId: null,
        createdAt: "",
        mediaType: m.mediaType,
        path: m.path,
        title: m.title,
        coverPath: m.coverPath ?? null,
    };
    if (offen(nodeId)) {
        const schritt = schrittBeginnen({ boardMedia: [medium.id] });
        st().addBoardMedia(medium as unknown as MitId);
        schritt.ende(tx(m.mediaType === "audio" ? "wbs.audioInserted" : "wbs.videoInserted"));
    }
    void schreiben("Medium anlegen:", () => db().insertBoardMedia(medium));
    return medium;
}

/** A medium's cover: in the store when it is still on the board, and in the object's meta. */
export function coverSetzen(m: Pick<BoardMedia, "id" | "title">, coverPath: string, prefix: string): Promise<void> {
    if (listen().boardMedia.some((x) => x.id === m.id)) aendern("boardMedia", m.id, { coverPath });
    return schreiben(prefix, () => db().updateBoardMediaMeta(m.id, { title: m.title, coverPath }));
}

/** A note with a given text, colour, place and size, above everything (the assistant's answer to a look). */
export function notizAblegen(n: Pick<Note, "text" | "color" | "x" | "y" | "w" | "h">): Note | null {
    const b = aktuellerBereich();
    if (!b) return null;
    const note: Note = { id: umgebung.neueId(), placementId: umgebung.neueId(), nodeId: b.id, rotation: 0, z: obersteZ(alleItems()), groupId: null, createdAt: "", ...n };
    const schritt = schrittBeginnen({ notes: [note.id] });
    st().addNote(note as unknown as MitId);
    schritt.ende(tx("wbs.noteCreated"));
    void schreiben("Antwort-Notiz:", () => db().insertNote(note));
    return note;
}

/** The notes after Quonda's answer, as one undo step: new ones inserted above everything, changed ones
 * patched, deleted ones taken off the board with the lines touching them. */
export function quondaUebernehmen(e: Ergebnis): void {
    const b = aktuellerBereich();
    if (!b) return;
    const vorher = listen().notes;
    const weg = new Set(e.geloescht);
    const linien = listen().connections.filter((l) => weg.has(l.von) || weg.has(l.zu));
    const schritt = schrittBeginnen({ notes: [...vorher.map((n) => n.id), ...e.neu], connections: linien.map((l) => l.id) });
    const nach = new Map(e.notizen.map((n) => [n.id, n]));
    let z = obersteZ(alleItems());
    const neue: Note[] = e.neu.map((id) => {
        const n = nach.get(id) as (typeof e.notizen)[number];
        return { id, placementId: umgebung.neueId(), nodeId: b.id, x: n.x, y: n.y, ...GROESSE.note, rotation: 0, z: z++, groupId: null, createdAt: "", color: n.color, text: n.text };
    });
    const geaendert: { alt: Note; neu: Note }[] = [];
    const bleiben = vorher
        .filter((n) => !weg.has(n.id))
        .map((n) => {
            const m = nach.get(n.id);
            if (!m || (m.x === n.x && m.y === n.y && m.color === n.color && m.text === n.text)) return n;
            const neu = { ...n, x: m.x, y: m.y, color: m.color, text: m.text };
            geaendert.push({ alt: n, neu });
            return neu;
        });
    for (const l of linien) st().removeConnection(l.id);
    setzen("notes", [...bleiben, ...neue]);
    schritt.ende(tx("wbs.quonda"));
    void schreiben("Quonda-Board-Aktion:", async () => {
        for (const n of neue) await db().insertNote(n);
        for (const { alt, neu } of geaendert) {
            await db().updatePlacement(neu.placementId, { x: neu.x, y: neu.y, color: neu.color });
            if (alt.text !== neu.text) await db().updateObjectText(neu.id, neu.text);
        }
        for (const l of linien) await db().deleteConnection(l.id);
        for (const n of vorher.filter((x) => weg.has(x.id))) await db().removeFromView(n.placementId);
    });
}

/** A chat message's sound or video onto the open area's board, at the next media place, above everything by
 * the clock; no undo step (the board may be closed). */
export async function ausDemChat(m: { path: string; mediaType: "audio" | "video"; title: string | null }): Promise<void> {
    const b = aktuellerBereich();
    if (!b) throw "kein Bereich";
    const medium: BoardMedia = {
        id: umgebung.neueId(),
        placementId: umgebung.neueId(),
        nodeId: b.id,
        ...bildOrt(listen().boardMedia.length),
        ...GROESSE[m.mediaType],
        rotation: 0,
        z: Date.now(),
        groupId: null,
        createdAt: "",
        mediaType: m.mediaType,
        path: m.path,
        title: m.title || tx("wb.generateAudio"),
        coverPath: null,
    };
    st().addBoardMedia(medium as unknown as MitId);
    await db().insertBoardMedia(medium);
}
