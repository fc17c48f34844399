// Pictures from the gallery onto an area's whiteboard: a grid of cells right of the pictures already there,
// or from (90, 90) on an empty board, each above everything on the board.
import { insertBoardImage, loadBoardImages, loadBoardMedia, loadDrawings, loadNotes, type BoardImage } from "../daten/inhalte";

export const ZELLE = { w: 230, h: 175, luecke: 18 } as const;
const START = 90;
const RECHTS_LUFT = 40;

interface Kasten {
    x: number;
    y: number;
    w: number;
    h: number;
}

/** The cells' top-left corners for `anzahl` pictures beside the existing ones. */
export function raster(anzahl: number, vorhanden: readonly Kasten[]): { x: number; y: number }[] {
    const spalten = Math.max(1, Math.ceil(Math.sqrt(anzahl)));
    const x0 = vorhanden.length > 0 ? Math.max(...vorhanden.map((b) => b.x + b.w)) + RECHTS_LUFT : START;
    const y0 = vorhanden.length > 0 ? Math.min(...vorhanden.map((b) => b.y)) : START;
    return Array.from({ length: anzahl }, (_, i) => ({
        x: x0 + (i % spalten) * (ZELLE.w + ZELLE.luecke),
        y: y0 + Math.floor(i / spalten) * (ZELLE.h + ZELLE.luecke),
    }));
}

export interface PlatzUmgebung {
    bilder: (nodeId: string) => Promise<Kasten[]>;
    hoechstesZ: (nodeId: string) => Promise<number>;
    einfuegen: (b: BoardImage) => Promise<void>;
}

const seitenPlatz: PlatzUmgebung = {
    bilder: loadBoardImages,
    hoechstesZ: async (nodeId) => {
        const alle = await Promise.all([loadNotes(nodeId), loadBoardImages(nodeId), loadBoardMedia(nodeId), loadDrawings(nodeId)]);
        return Math.max(0, ...alle.flat().map((i) => i.z));
    },
    einfuegen: insertBoardImage,
};

/** Places the pictures on the area's whiteboard; answers how many were placed. */
export async function placeImagesOnBoard(nodeId: string, paths: string[], u: PlatzUmgebung = seitenPlatz): Promise<number> {
    if (paths.length === 0) return 0;
    const zellen = raster(paths.length, await u.bilder(nodeId));
    let z = await u.hoechstesZ(nodeId);
    let gelegt = 0;
    for (const [i, path] of paths.entries()) {
        const { x, y } = zellen[i]!;
        z += 1;
        try {
            await u.einfuegen({ id: crypto.randomUUID(), placementId: crypto.randomUUID(), nodeId, path, x, y, w: ZELLE.w, h: ZELLE.h, rotation: 0, z, groupId: null, createdAt: "" });
            gelegt++;
        } catch (error) {
            console.error("Bild aufs Board:", error);
        }
    }
    return gelegt;
}
