// Picture files dropped on the world view: which files count, where the drop lies in the page, where each
// picture lands on an open whiteboard, and the import of all of them into the current area with the chat's
// note afterwards. The page's side effects come in through `AblageUmgebung`, so the order can be tested.
import { BILD_ENDUNGEN } from "../galerie/BildQuellePanel";
import { endung } from "../whiteboard/medien";

/** A path whose extension names a picture (any case). */
export const istBildPfad = (path: string): boolean => BILD_ENDUNGEN.includes(endung(path) ?? "");

export interface Punkt {
    x: number;
    y: number;
}

/** Where a drop without a reported position lands (physical pixels). */
export const ABLAGE_STANDARD: Punkt = { x: 200, y: 200 };

/** The reported position (physical pixels) in the page's logical pixels. */
export function ablagePunkt(position: Punkt | null | undefined, pixelVerhaeltnis: number): Punkt {
    const p = position ?? ABLAGE_STANDARD;
    const k = pixelVerhaeltnis > 0 ? pixelVerhaeltnis : 1;
    return { x: p.x / k, y: p.y / k };
}

export const TAFEL_BILD = { w: 260, h: 200 };
export const TAFEL_STUFE = 26;

/**
 * The `i`-th dropped picture on the open board: centred on the drop point, each next one a step down and right,
 * never left of or above the board's origin, and above everything already there. NB: the clock's value wraps
 * every 100 seconds, so the largest z on the board is the floor.
 */
export function tafelBildLage(drop: Punkt, i: number, jetztMs: number, groessteZ: number): { x: number; y: number; w: number; h: number; z: number } {
    return {
        x: Math.max(0, drop.x - TAFEL_BILD.w / 2 + TAFEL_STUFE * i),
        y: Math.max(0, drop.y - TAFEL_BILD.h / 2 + TAFEL_STUFE * i),
        ...TAFEL_BILD,
        z: Math.max(jetztMs % 100000, groessteZ + 1) + i,
    };
}

/** The chat's note after a drop of `n` pictures; `ziel` is the translated "msg.onBoard" or "msg.gallery". */
export const ablageNachricht = (n: number, ziel: string): string => `📎 ${n} Bild${n === 1 ? "" : "er"} reingezogen — ${ziel}`;

export interface AblageBereich {
    id: string;
    conversationId: string | null;
}

export interface AblageUmgebung {
    /** `import_image`: the picture's new path in the area's folder. */
    importieren(nodeId: string, src: string): Promise<string>;
    /** `addAreaImage` as "imported". */
    eintragen(nodeId: string, path: string, name: string): Promise<void>;
    /** Whether the whiteboard is open right now. */
    tafelOffen(): boolean;
    /** The largest z on the open board. */
    groessteZ(): number;
    /** A picture onto the open board at the given place. */
    aufsBoard(path: string, nodeId: string, lage: ReturnType<typeof tafelBildLage>): void;
    /** Reloads the area's gallery when it is still the current area. */
    galerieNeuLaden(nodeId: string): Promise<void>;
    /** Stores the assistant's message in the conversation and shows it when that one is open. */
    melden(conversationId: string, text: string): Promise<void>;
    /** The translated text of a key. */
    text(key: string): string;
    jetzt(): number;
    fehler(prefix: string, e: unknown): void;
}

const dateiName = (path: string): string => path.split(/[/\\]/).pop() ?? "";

/**
 * Imports each picture in turn; a failing one is logged and skipped. Answers how many arrived. The board is
 * read once at the start: the pictures of one drop belong together, whatever happens to the board meanwhile.
 */
export async function bilderAblegen(pfade: readonly string[], drop: Punkt, bereich: AblageBereich, u: AblageUmgebung): Promise<number> {
    const bilder = pfade.filter(istBildPfad);
    const aufsBoard = u.tafelOffen();
    const jetzt = u.jetzt();
    const groessteZ = aufsBoard ? u.groessteZ() : 0;
    let angekommen = 0;
    for (const [i, src] of bilder.entries()) {
        try {
            const path = await u.importieren(bereich.id, src);
            await u.eintragen(bereich.id, path, dateiName(src) || "Bild");
            if (aufsBoard) u.aufsBoard(path, bereich.id, tafelBildLage(drop, i, jetzt, groessteZ));
            angekommen++;
        } catch (e) {
            u.fehler("Drop-Import:", e);
        }
    }
    await u.galerieNeuLaden(bereich.id);
    if (bereich.conversationId && angekommen > 0) {
        await u.melden(bereich.conversationId, ablageNachricht(angekommen, u.text(aufsBoard ? "msg.onBoard" : "msg.gallery")));
    }
    return angekommen;
}
