// The page's global store, composed from the feature slices. One instance per page.
import { create } from "zustand";
import { ansichtSlice, type AnsichtSlice } from "./slices/ansicht";
import { boardSlice, type BoardSlice } from "./slices/board";
import { chatSlice, type ChatSlice } from "./slices/chat";
import { fensterSlice, type FensterSlice } from "./slices/fenster";
import { orbitSlice, type OrbitSlice } from "./slices/orbit";
import { rahmenSlice, type RahmenSlice } from "./slices/rahmen";
import { vorlesenSlice, type VorlesenSlice } from "./slices/vorlesen";

export type AppState = RahmenSlice & ChatSlice & OrbitSlice & BoardSlice & AnsichtSlice & FensterSlice & VorlesenSlice;

/** A fresh store; the stored view switches are read now. */
export function erzeugeAppStore() {
    return create<AppState>()((...a) => ({
        ...rahmenSlice(...a),
        ...chatSlice(...a),
        ...orbitSlice(...a),
        ...boardSlice(...a),
        ...ansichtSlice(...a),
        ...fensterSlice(...a),
        ...vorlesenSlice(...a),
    }));
}

export const useAppStore = erzeugeAppStore();
