// The open whiteboard's content and the generation boxes.
import type { StateCreator } from "zustand";
import type { MitId, Verbindung } from "../types";
import { mitPatch, ohne } from "./liste";

export interface BoardSlice {
    notes: MitId[];
    boardImages: MitId[];
    boardMedia: MitId[];
    strokes: MitId[];
    connections: Verbindung[];
    whiteboardOpen: boolean;
    genProgress: { pct: number | null; stage: string } | null;
    wbGen: unknown;
    setNotes: (notes: MitId[]) => void;
    addNote: (note: MitId) => void;
    patchNote: (id: string, felder: Partial<MitId>) => void;
    removeNote: (id: string) => void;
    setBoardImages: (images: MitId[]) => void;
    addBoardImage: (image: MitId) => void;
    patchBoardImage: (id: string, felder: Partial<MitId>) => void;
    removeBoardImage: (id: string) => void;
    setBoardMedia: (media: MitId[]) => void;
    addBoardMedia: (media: MitId) => void;
    patchBoardMedia: (id: string, felder: Partial<MitId>) => void;
    removeBoardMedia: (id: string) => void;
    setStrokes: (strokes: MitId[]) => void;
    addStroke: (stroke: MitId) => void;
    patchStroke: (id: string, felder: Partial<MitId>) => void;
    removeStroke: (id: string) => void;
    setConnections: (connections: Verbindung[]) => void;
    addConnection: (connection: Verbindung) => void;
    removeConnection: (id: string) => void;
    removeConnectionsForItem: (id: string) => void;
    setWhiteboardOpen: (open: boolean) => void;
    toggleWhiteboard: () => void;
    setGenProgress: (progress: { pct: number | null; stage: string } | null) => void;
    setWbGen: (state: unknown) => void;
}

export const boardSlice: StateCreator<BoardSlice, [], [], BoardSlice> = (set) => ({
    notes: [],
    boardImages: [],
    boardMedia: [],
    strokes: [],
    connections: [],
    whiteboardOpen: false,
    genProgress: null,
    wbGen: null,
    setNotes: (notes) => set({ notes }),
    addNote: (note) => set((s) => ({ notes: [...s.notes, note] })),
    patchNote: (id, felder) => set((s) => ({ notes: mitPatch(s.notes, id, felder) })),
    removeNote: (id) => set((s) => ({ notes: ohne(s.notes, id) })),
    setBoardImages: (boardImages) => set({ boardImages }),
    addBoardImage: (image) => set((s) => ({ boardImages: [...s.boardImages, image] })),
    patchBoardImage: (id, felder) => set((s) => ({ boardImages: mitPatch(s.boardImages, id, felder) })),
    removeBoardImage: (id) => set((s) => ({ boardImages: ohne(s.boardImages, id) })),
    setBoardMedia: (boardMedia) => set({ boardMedia }),
    addBoardMedia: (media) => set((s) => ({ boardMedia: [...s.boardMedia, media] })),
    patchBoardMedia: (id, felder) => set((s) => ({ boardMedia: mitPatch(s.boardMedia, id, felder) })),
    removeBoardMedia: (id) => set((s) => ({ boardMedia: ohne(s.boardMedia, id) })),
    setStrokes: (strokes) => set({ strokes }),
    addStroke: (stroke) => set((s) => ({ strokes: [...s.strokes, stroke] })),
    patchStroke: (id, felder) => set((s) => ({ strokes: mitPatch(s.strokes, id, felder) })),
    removeStroke: (id) => set((s) => ({ strokes: ohne(s.strokes, id) })),
    setConnections: (connections) => set({ connections }),
    addConnection: (connection) => set((s) => ({ connections: [...s.connections, connection] })),
    removeConnection: (id) => set((s) => ({ connections: ohne(s.connections, id) })),
    removeConnectionsForItem: (id) =>
        set((s) => ({ connections: s.connections.filter((c) => c.von !== id && c.zu !== id) })),
    setWhiteboardOpen: (whiteboardOpen) => set({ whiteboardOpen }),
    toggleWhiteboard: () => set((s) => ({ whiteboardOpen: !s.whiteboardOpen })),
    setGenProgress: (genProgress) => set({ genProgress }),
    setWbGen: (wbGen) => set({ wbGen }),
});
