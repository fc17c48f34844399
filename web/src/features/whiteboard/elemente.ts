// What lies on a board as the canvas handles it: one item per placement, whatever its kind, and the lists of
// the store it comes from. Sizes and places of new things.
import type { BoardImage, BoardMedia, Drawing, Note } from "../daten/inhalte";
import type { Rechteck } from "./kamera";

export type ItemArt = "note" | "image" | "media" | "drawing";

export interface Item extends Rechteck {
    kind: ItemArt;
    id: string;
    placementId: string;
    z: number;
    groupId: string | null;
}

/** A line between two things as the store holds it. */
export interface Linie {
    id: string;
    von: string;
    zu: string;
    kind: string;
    createdAt: string;
    [feld: string]: unknown;
}

export interface Listen {
    notes: Note[];
    boardImages: BoardImage[];
    boardMedia: BoardMedia[];
    strokes: Drawing[];
    connections: Linie[];
}

export const LISTE_VON: Record<ItemArt, "notes" | "boardImages" | "boardMedia" | "strokes"> = {
    note: "notes",
    image: "boardImages",
    media: "boardMedia",
    drawing: "strokes",
};

const alsItem = (kind: ItemArt, r: Note | BoardImage | BoardMedia | Drawing): Item => ({
    kind,
    id: r.id,
    placementId: r.placementId,
    x: r.x,
    y: r.y,
    w: r.w,
    h: r.h,
    z: r.z,
    groupId: r.groupId,
});

/** Every item of the board: notes, pictures, media and drawings. */
export function items(l: Pick<Listen, "notes" | "boardImages" | "boardMedia" | "strokes">): Item[] {
    return [
        ...l.notes.map((r) => alsItem("note", r)),
        ...l.boardImages.map((r) => alsItem("image", r)),
        ...l.boardMedia.map((r) => alsItem("media", r)),
        ...l.strokes.map((r) => alsItem("drawing", r)),
    ];
}

/** The rectangles the camera fits: drawings do not count. */
export const inhaltsRechtecke = (alle: readonly Item[]): Item[] => alle.filter((i) => i.kind !== "drawing");

export const GROESSE = {
    note: { w: 210, h: 170 },
    image: { w: 260, h: 200 },
    video: { w: 320, h: 220 },
    audio: { w: 280, h: 84 },
} as const;

export const MIN_NOTIZ = { w: 150, h: 110 };
export const MIN_SONST = { w: 80, h: 60 };
export const mindestGroesse = (kind: ItemArt) => (kind === "note" ? MIN_NOTIZ : MIN_SONST);

/** The largest z of all items (at least 0) plus one. */
export const obersteZ = (alle: readonly Item[]): number => Math.max(0, ...alle.map((i) => i.z)) + 1;

/** Where the n-th new note goes: cascading and wrapping. */
export const notizOrt = (n: number): { x: number; y: number } => ({ x: 60 + ((26 * n) % 260), y: 80 + ((26 * n) % 160) });

/** Where the n-th picture (or medium, counted over media) goes. */
export const bildOrt = (n: number): { x: number; y: number } => ({ x: 90 + ((24 * n) % 220), y: 90 + ((24 * n) % 150) });

export const NOTIZ_FARBEN = ["yellow", "pink", "blue", "green", "white"] as const;
export const NOTIZ_FARB_NAMEN: Record<string, string> = { yellow: "Gelb", pink: "Rosa", blue: "Blau", green: "Grün", white: "Weiß" };
export const STIFT_FARBEN = ["#ff3b30", "#111318", "#0a84ff", "#34c759", "#ffd60a", "#ffffff"] as const;
export const STIFT_BREITEN = [2, 4, 9] as const;
