// The user's thoughts apart from where they lie: objects (the content, held once), relations between them
// and placements (how one object appears on one whiteboard). Moving, resizing and grouping change only a
// placement; removing an object from one board leaves the object, which is then "not placed".
import type { Json } from "../../bridge/commands";
import { getDb, platzhalter, type SqlWert } from "./db";

export type ObjektArt = "note" | "image" | "drawing" | "video" | "audio";

interface Lage {
    id: string;
    placementId: string;
    nodeId: string;
    x: number;
    y: number;
    w: number;
    h: number;
    rotation: number;
    z: number;
    groupId: string | null;
    createdAt: string;
}

export interface Note extends Lage {
    color: string;
    text: string;
}

export interface BoardImage extends Lage {
    path: string;
}

export interface BoardMedia extends Lage {
    mediaType: "video" | "audio";
    path: string;
    title: string;
    coverPath: string | null;
}

export interface DrawingMeta {
    points: [number, number][];
    strokeWidth: number;
    originX: number;
    originY: number;
    naturalW: number;
    naturalH: number;
}

export interface Drawing extends Lage, DrawingMeta {
    color: string;
}

export interface Connection {
    id: string;
    fromId: string;
    toId: string;
    kind: string;
    createdAt: string;
}

/** One object in a list: a view's contents (with the placement) or the unplaced ones (without). */
export interface ObjectEntry {
    objectId: string;
    kind: string;
    titel: string;
    placementId?: string;
    createdAt: string;
}

/** One place where an object lies; the label is the node's, or the view id when the node is gone. */
export interface PlaceEntry {
    placementId: string;
    viewKind: string;
    viewId: string;
    viewLabel: string;
}

export interface ObjectContent {
    kind: string;
    text: string;
    path: string | null;
    drawing: DrawingMeta | null;
}

/** The kinds' icons wherever an object is listed. */
export const ART_ICON: Record<string, string> = { note: "📝", image: "🖼️", drawing: "✏️", video: "🎬", audio: "🎵" };
export const artIcon = (kind: string): string => ART_ICON[kind] ?? "•";

// Titles and meta

const LEERRAUM = /\p{White_Space}+/gu;
const TITEL_MAX = 60;

/** The last component of a path, either separator. */
function dateiname(path: string | null | undefined): string {
    if (!path) return "";
    const teile = path.split(/[\\/]/);
    return teile[teile.length - 1] ?? "";
}

/** How an object is named in lists: its text on one line, else a name by kind. */
export function objectTitle(kind: string, text: string | null | undefined, path: string | null | undefined): string {
    const zeile = (text ?? "").replace(LEERRAUM, " ").trim();
    if (zeile) {
        const zeichen = Array.from(zeile);
        return zeichen.length > TITEL_MAX ? `${zeichen.slice(0, TITEL_MAX).join("")}…` : zeile;
    }
    switch (kind) {
        case "image":
            return dateiname(path) || "Bild";
        case "video":
            return dateiname(path) || "Video";
        case "audio":
            return dateiname(path) || "Ton";
        case "drawing":
            return "Zeichnung";
        default:
            return "Notiz ohne Text";
    }
}

function jsonObjekt(meta: unknown): Record<string, unknown> {
    if (typeof meta !== "string") return {};
    try {
        const wert: unknown = JSON.parse(meta);
        return wert && typeof wert === "object" && !Array.isArray(wert) ? (wert as Record<string, unknown>) : {};
    } catch {
        return {};
    }
}

const endlich = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);
const zahl = (v: unknown, standard: number): number => (endlich(v) ? v : standard);

/** A drawing's stored meta; whatever is missing or broken takes its default, so a load never fails on it. */
export function drawingMeta(meta: unknown): DrawingMeta {
    const m = jsonObjekt(meta);
    const points = Array.isArray(m.points)
        ? m.points.filter((p): p is [number, number] => Array.isArray(p) && endlich(p[0]) && endlich(p[1])).map((p) => [p[0], p[1]] as [number, number])
        : [];
    return {
        points,
        strokeWidth: zahl(m.strokeWidth, 3),
        originX: zahl(m.originX, 0),
        originY: zahl(m.originY, 0),
        naturalW: Math.max(1, zahl(m.naturalW, 1)),
        naturalH: Math.max(1, zahl(m.naturalH, 1)),
    };
}

/** The file name without its extension, runs of "_" and "-" as one blank; the bare name when nothing is left. */
export function titelAusDatei(path: string | null | undefined): string {
    const name = dateiname(path);
    const punkt = name.lastIndexOf(".");
    const stamm = punkt > 0 ? name.slice(0, punkt) : name;
    return stamm.replace(/[_-]+/g, " ").trim() || name;
}

/** A video's or sound's title and cover; a missing title comes from the file name. */
export function mediaMeta(meta: unknown, path: string | null | undefined): { title: string; coverPath: string | null } {
    const m = jsonObjekt(meta);
    const title = typeof m.title === "string" && m.title.trim() ? m.title : titelAusDatei(path);
    return { title, coverPath: typeof m.coverPath === "string" && m.coverPath ? m.coverPath : null };
}

/** The box of a stroke's points, at least 1 × 1 so that it can always be scaled onto a placement. */
export function drawingBounds(points: readonly (readonly [number, number])[]): { originX: number; originY: number; naturalW: number; naturalH: number } {
    if (points.length === 0) return { originX: 0, originY: 0, naturalW: 1, naturalH: 1 };
    const xs = points.map((p) => p[0]);
    const ys = points.map((p) => p[1]);
    const originX = Math.min(...xs);
    const originY = Math.min(...ys);
    return { originX, originY, naturalW: Math.max(1, Math.max(...xs) - originX), naturalH: Math.max(1, Math.max(...ys) - originY) };
}

/** The id of a placement made by putting a thought back: "pl-{ms since 1970}-{six base-36 characters}". */
export function zuruecklegenId(jetzt: number = Date.now(), zufall: () => number = Math.random): string {
    let rest = "";
    for (let i = 0; i < 6; i++) rest += Math.floor(zufall() * 36).toString(36);
    return `pl-${jetzt}-${rest}`;
}

// Reading a board

type Zeile = Record<string, Json>;
const str = (v: Json | undefined): string | null => (typeof v === "string" ? v : null);
const num = (v: Json | undefined): number => (typeof v === "number" ? v : 0);

function lage(z: Zeile): Lage {
    return {
        id: String(z.object_id),
        placementId: String(z.placement_id),
        nodeId: String(z.view_id),
        x: num(z.x),
        y: num(z.y),
        w: num(z.w),
        h: num(z.h),
        rotation: num(z.rotation),
        z: num(z.z),
        groupId: str(z.group_id),
        createdAt: str(z.created_at) ?? "",
    };
}

const AUF_BOARD = "FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_kind = 'board' AND p.view_id = $1";
const REIHENFOLGE = "AND p.visible = 1 ORDER BY p.z, p.created_at";

export async function loadNotes(nodeId: string): Promise<Note[]> {
    const rows = await (await getDb()).select(
        `SELECT o.id AS object_id, p.id AS placement_id, p.view_id, p.x, p.y, p.w, p.h, p.rotation, p.color, o.text, p.z, p.group_id, p.created_at ${AUF_BOARD} AND o.kind = 'note' ${REIHENFOLGE}`,
        [nodeId],
    );
    return rows.map((z) => ({ ...lage(z), color: str(z.color) ?? "yellow", text: str(z.text) ?? "" }));
}

export async function loadBoardImages(nodeId: string): Promise<BoardImage[]> {
    const rows = await (await getDb()).select(
        `SELECT o.id AS object_id, p.id AS placement_id, p.view_id, o.path, p.x, p.y, p.w, p.h, p.rotation, p.z, p.group_id, p.created_at ${AUF_BOARD} AND o.kind = 'image' ${REIHENFOLGE}`,
        [nodeId],
    );
    return rows.map((z) => ({ ...lage(z), path: str(z.path) ?? "" }));
}

export async function loadBoardMedia(nodeId: string): Promise<BoardMedia[]> {
    const rows = await (await getDb()).select(
        `SELECT o.id AS object_id, p.id AS placement_id, p.view_id, o.kind, o.path, o.meta, p.x, p.y, p.w, p.h, p.rotation, p.z, p.group_id, p.created_at ${AUF_BOARD} AND o.kind IN ('video', 'audio') ${REIHENFOLGE}`,
        [nodeId],
    );
    return rows.map((z) => ({
        ...lage(z),
        mediaType: z.kind === "audio" ? "audio" : "video",
        path: str(z.path) ?? "",
        ...mediaMeta(z.meta, str(z.path)),
    }));
}

export async function loadDrawings(nodeId: string): Promise<Drawing[]> {
    const rows = await (await getDb()).select(
        `SELECT o.id AS object_id, p.id AS placement_id, p.view_id, o.meta, p.x, p.y, p.w, p.h, p.rotation, p.z, p.color, p.group_id, p.created_at ${AUF_BOARD} AND o.kind = 'drawing' ${REIHENFOLGE}`,
        [nodeId],
    );
    return rows.map((z) => ({ ...lage(z), ...drawingMeta(z.meta), color: str(z.color) ?? "#ff3b30" }));
}

export async function loadConnections(nodeId: string): Promise<Connection[]> {
    const rows = await (await getDb()).select(
        "SELECT r.id, r.from_id, r.to_id, r.kind, r.created_at FROM relations r WHERE EXISTS (SELECT 1 FROM placements p WHERE p.object_id = r.from_id AND p.view_kind = 'board' AND p.view_id = $1) AND EXISTS (SELECT 1 FROM placements p WHERE p.object_id = r.to_id AND p.view_kind = 'board' AND p.view_id = $1) ORDER BY r.created_at",
        [nodeId],
    );
    return rows.map((z) => ({ id: String(z.id), fromId: String(z.from_id), toId: String(z.to_id), kind: str(z.kind) ?? "", createdAt: str(z.created_at) ?? "" }));
}

// Writing a board

/** The placement of a new object; the colour column only for the kinds that have one. */
async function platzieren(l: Lage, color?: string | null): Promise<void> {
    const db = await getDb();
    const werte: SqlWert[] = [l.placementId, l.id, l.nodeId, l.x, l.y, l.w, l.h, l.rotation, l.z];
    if (color === undefined) {
        await db.execute(
            "INSERT INTO placements (id, object_id, view_kind, view_id, x, y, w, h, rotation, z, group_id) VALUES ($1, $2, 'board', $3, $4, $5, $6, $7, $8, $9, $10)",
            [...werte, l.groupId],
        );
    } else {
        await db.execute(
            "INSERT INTO placements (id, object_id, view_kind, view_id, x, y, w, h, rotation, z, color, group_id) VALUES ($1, $2, 'board', $3, $4, $5, $6, $7, $8, $9, $10, $11)",
            [...werte, color, l.groupId],
        );
    }
}

export async function insertNote(note: Note): Promise<void> {
    await (await getDb()).execute("INSERT INTO objects (id, kind, text) VALUES ($1, $2, $3)", [note.id, "note", note.text]);
    await platzieren(note, note.color);
}

export async function insertBoardImage(image: BoardImage): Promise<void> {
    await (await getDb()).execute("INSERT INTO objects (id, kind, path) VALUES ($1, $2, $3)", [image.id, "image", image.path]);
    await platzieren(image);
}

export async function insertBoardMedia(media: BoardMedia): Promise<void> {
    const meta = JSON.stringify({ title: media.title, coverPath: media.coverPath });
    await (await getDb()).execute("INSERT INTO objects (id, kind, path, meta) VALUES ($1, $2, $3, $4)", [media.id, media.mediaType, media.path, meta]);
    await platzieren(media);
}

export async function insertDrawing(d: Drawing): Promise<void> {
    const meta = JSON.stringify({ points: d.points, strokeWidth: d.strokeWidth, originX: d.originX, originY: d.originY, naturalW: d.naturalW, naturalH: d.naturalH });
    await (await getDb()).execute("INSERT INTO objects (id, kind, meta) VALUES ($1, $2, $3)", [d.id, "drawing", meta]);
    await platzieren(d, d.color);
}

export async function updateObjectText(id: string, text: string): Promise<void> {
    await (await getDb()).execute("UPDATE objects SET text = $1, updated_at = datetime('now') WHERE id = $2", [text, id]);
}

export async function updateBoardMediaMeta(id: string, meta: { title: string; coverPath: string | null }): Promise<void> {
    await (await getDb()).execute("UPDATE objects SET meta = $1, updated_at = datetime('now') WHERE id = $2", [JSON.stringify(meta), id]);
}

/** The presentation fields a placement patch may change, and their columns. Nothing else reaches the SQL text. */
const PLATZ_SPALTEN: Readonly<Record<string, string>> = {
    x: "x",
    y: "y",
    w: "w",
    h: "h",
    rotation: "rotation",
    z: "z",
    color: "color",
    visible: "visible",
    props: "props",
    groupId: "group_id",
};

export type PlacementPatch = Partial<Record<"x" | "y" | "w" | "h" | "rotation" | "z" | "color" | "visible" | "props" | "groupId", SqlWert>>;

/** One UPDATE setting the patch's fields in its order; an empty patch writes nothing, an unknown field fails
 * the whole call before any statement runs. */
export async function updatePlacement(placementId: string, patch: PlacementPatch): Promise<void> {
    const felder = Object.entries(patch as Record<string, SqlWert>);
    if (felder.length === 0) return;
    const fremd = felder.find(([k]) => !Object.hasOwn(PLATZ_SPALTEN, k));
    if (fremd) throw `Platzierung ändern: unbekanntes Feld „${fremd[0]}“`;
    const setzen = felder.map(([k], i) => `${PLATZ_SPALTEN[k]} = $${i + 1}`).join(", ");
    await (await getDb()).execute(`UPDATE placements SET ${setzen} WHERE id = $${felder.length + 1}`, [...felder.map(([, v]) => v), placementId]);
}

export async function removeFromView(placementId: string): Promise<void> {
    await (await getDb()).execute("DELETE FROM placements WHERE id = $1", [placementId]);
}

/** Deletes an object for good: its placements, every relation at either end, then the object. */
export async function deleteObjectEverywhere(id: string): Promise<void> {
    const db = await getDb();
    await db.execute("DELETE FROM placements WHERE object_id = $1", [id]);
    await db.execute("DELETE FROM relations WHERE from_id = $1 OR to_id = $1", [id]);
    await db.execute("DELETE FROM objects WHERE id = $1", [id]);
}

export async function deleteObjectsEverywhere(ids: string[]): Promise<void> {
    if (ids.length === 0) return;
    const db = await getDb();
    const liste = platzhalter(ids.length);
    await db.execute(`DELETE FROM placements WHERE object_id IN (${liste})`, ids);
    await db.execute(`DELETE FROM relations WHERE from_id IN (${liste}) OR to_id IN (${platzhalter(ids.length, ids.length + 1)})`, [...ids, ...ids]);
    await db.execute(`DELETE FROM objects WHERE id IN (${liste})`, ids);
}

export async function insertConnection(rel: Connection): Promise<void> {
    await (await getDb()).execute("INSERT INTO relations (id, from_id, to_id, kind) VALUES ($1, $2, $3, $4)", [rel.id, rel.fromId, rel.toId, rel.kind]);
}

export async function deleteConnection(id: string): Promise<void> {
    await (await getDb()).execute("DELETE FROM relations WHERE id = $1", [id]);
}

export async function deleteConnectionsForItem(objectId: string): Promise<void> {
    await (await getDb()).execute("DELETE FROM relations WHERE from_id = $1 OR to_id = $1", [objectId]);
}

/** Takes every drawing off one board; the drawings stay as unplaced objects. */
export async function clearDrawings(nodeId: string): Promise<void> {
    await (await getDb()).execute(
        "DELETE FROM placements WHERE view_kind = 'board' AND view_id = $1 AND object_id IN (SELECT id FROM objects WHERE kind = 'drawing')",
        [nodeId],
    );
}

// Where things lie

function eintrag(z: Zeile): ObjectEntry {
    const kind = str(z.kind) ?? "";
    const e: ObjectEntry = { objectId: String(z.id), kind, titel: objectTitle(kind, str(z.text), str(z.path)), createdAt: str(z.created_at) ?? "" };
    if (typeof z.placement_id === "string") e.placementId = z.placement_id;
    return e;
}

/** Everything on one board, hidden placements included, oldest first. */
export async function objectsInView(nodeId: string): Promise<ObjectEntry[]> {
    const rows = await (await getDb()).select(
        "SELECT o.id, o.kind, o.text, o.path, p.id AS placement_id, o.created_at FROM objects o JOIN placements p ON p.object_id = o.id WHERE p.view_kind = 'board' AND p.view_id = $1 ORDER BY o.created_at",
        [nodeId],
    );
    return rows.map(eintrag);
}

/** Objects that lie on no existing board, newest first. A placement on the board of a deleted area does not
 * count: its thought could not be reached any more, so it is listed here to be put back or deleted. */
export async function unplacedObjects(): Promise<ObjectEntry[]> {
    const rows = await (await getDb()).select(
        "SELECT o.id, o.kind, o.text, o.path, o.created_at FROM objects o WHERE NOT EXISTS (SELECT 1 FROM placements p WHERE p.object_id = o.id AND EXISTS (SELECT 1 FROM orbit_nodes n WHERE n.id = p.view_id)) ORDER BY o.created_at DESC",
    );
    return rows.map(eintrag);
}

export async function objectContent(id: string): Promise<ObjectContent | null> {
    const rows = await (await getDb()).select("SELECT kind, text, path, meta FROM objects WHERE id = $1", [id]);
    const z = rows[0];
    if (!z) return null;
    const kind = str(z.kind) ?? "";
    return { kind, text: str(z.text) ?? "", path: str(z.path), drawing: kind === "drawing" ? drawingMeta(z.meta) : null };
}

/** Puts an object onto a board at the standard place and size; answers the new placement's id. */
export async function placeInView(objectId: string, nodeId: string): Promise<string> {
    const id = zuruecklegenId();
    await (await getDb()).execute(
        "INSERT INTO placements (id, object_id, view_kind, view_id, x, y, w, h) VALUES ($1, $2, 'board', $3, 40, 40, 200, 140)",
        [id, objectId, nodeId],
    );
    return id;
}

export async function placementsOf(objectId: string): Promise<PlaceEntry[]> {
    const rows = await (await getDb()).select(
        "SELECT p.id AS placement_id, p.view_kind, p.view_id, n.label FROM placements p LEFT JOIN orbit_nodes n ON n.id = p.view_id WHERE p.object_id = $1 ORDER BY p.created_at",
        [objectId],
    );
    return rows.map((z) => ({
        placementId: String(z.placement_id),
        viewKind: str(z.view_kind) ?? "",
        viewId: String(z.view_id),
        viewLabel: str(z.label) ?? String(z.view_id),
    }));
}

/** Sends a thought to another area's board: "schon-da" when it already lies there, else places it. */
export async function gedankeSenden(objectId: string, zielNodeId: string): Promise<"ok" | "schon-da"> {
    const orte = await placementsOf(objectId);
    if (orte.some((o) => o.viewKind === "board" && o.viewId === zielNodeId)) return "schon-da";
    await placeInView(objectId, zielNodeId);
    return "ok";
}

/** The number of notes; 0 when the database cannot answer. */
export async function countNotes(): Promise<number> {
    try {
        const rows = await (await getDb()).select<{ n: number }>("SELECT COUNT(*) AS n FROM objects WHERE kind = 'note'");
        return typeof rows[0]?.n === "number" ? rows[0].n : 0;
    } catch {
        return 0;
    }
}
