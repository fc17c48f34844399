// The slot through which the diorama renderer hands its still picture to the gallery. Until a renderer
// fills it, asking for a picture fails, and the diorama way answers its failure text.

export interface DioramaMaler {
    /** A still picture of the area's island as Base64 PNG, the same for the same label and seed. */
    png: (label: string, seed: string) => Promise<string>;
}

export const dioramaMaler: DioramaMaler = {
    png: () => Promise.reject(new Error("Kein Diorama-Zeichner vorhanden")),
};
