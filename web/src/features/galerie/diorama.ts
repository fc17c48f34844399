// The slot through which the diorama renderer hands its still picture to the gallery. The renderer lives in
// the 3D chunk and is loaded the first time a picture is asked for; a failure there makes the diorama way
// answer its failure text.

export interface DioramaMaler {
    /** A still picture of the area's island as Base64 PNG, the same for the same label and seed. */
    png: (label: string, seed: string) => Promise<string>;
}

export const dioramaMaler: DioramaMaler = {
    png: async (label, seed) => (await import("../diorama/standbild")).dioramaPng(label, seed),
};
