// A note added from the island panel: a yellow 200 × 140 card near the middle of the island's notes, a little
// further on for each note already there, above all of them.
import type { Note } from "../daten/inhalte";

export const NOTIZ_BREITE = 200;
export const NOTIZ_HOEHE = 140;
export const NOTIZ_TEXT_MAX = 400;
const LEERE_MITTE = { x: 120, y: 90 };
const SCHUB = 24;

/** "pl-", the milliseconds since 1970, "-" and six base-36 characters. */
export function platzierungsId(jetzt: number, zufall: () => number = Math.random): string {
    let s = "";
    while (s.length < 6) s += Math.floor(zufall() * 36).toString(36);
    return `pl-${jetzt}-${s}`;
}

export function neueNotiz(
    notizen: readonly Pick<Note, "x" | "y" | "w" | "h" | "z">[],
    text: string,
    nodeId: string,
    jetzt: number = Date.now(),
    zufall: () => number = Math.random,
    id: string = crypto.randomUUID(),
): Note {
    const n = notizen.length;
    const mitte = n
        ? { x: notizen.reduce((s, k) => s + k.x + k.w / 2, 0) / n, y: notizen.reduce((s, k) => s + k.y + k.h / 2, 0) / n }
        : LEERE_MITTE;
    const schub = SCHUB * (n % 4);
    return {
        id,
        placementId: platzierungsId(jetzt, zufall),
        nodeId,
        x: Math.round(mitte.x - NOTIZ_BREITE / 2 + schub),
        y: Math.round(mitte.y - NOTIZ_HOEHE / 2 + schub),
        w: NOTIZ_BREITE,
        h: NOTIZ_HOEHE,
        rotation: 0,
        z: Math.max(0, ...notizen.map((k) => k.z)) + 1,
        groupId: null,
        createdAt: new Date(jetzt).toISOString(),
        color: "yellow",
        text,
    };
}
