// Reading aloud in the chat: which message is being read, the sentence being spoken and the voice error line.
import type { StateCreator } from "zustand";

export interface VorlesenSlice {
    /** The message whose reading is running, or null. */
    vorlesenId: string | null;
    /** The sentence being spoken, shown above the bubble. */
    gesprochenerSatz: string | null;
    /** The voice error line, shown until the user confirms it. */
    stimmFehler: string | null;
    setVorlesenId: (id: string | null) => void;
    setGesprochenerSatz: (satz: string | null) => void;
    setStimmFehler: (fehler: string | null) => void;
}

export const vorlesenSlice: StateCreator<VorlesenSlice, [], [], VorlesenSlice> = (set) => ({
    vorlesenId: null,
    gesprochenerSatz: null,
    stimmFehler: null,
    setVorlesenId: (vorlesenId) => set({ vorlesenId }),
    setGesprochenerSatz: (gesprochenerSatz) => set({ gesprochenerSatz }),
    setStimmFehler: (stimmFehler) => set({ stimmFehler }),
});
