// Records the store holds for the features that fill them.

export interface ChatMessage {
    id: string;
    role: "user" | "assistant" | "system";
    content: string;
    createdAt: string;
    speaker?: string | null;
    images?: string[];
    imagePath?: string | null;
    audioPath?: string | null;
    audioTitle?: string | null;
    videoPath?: string | null;
    videoTitle?: string | null;
    sources?: { nodeId: string; label: string }[];
}

/** One navigation node as the interface holds it. */
export interface OrbitNode {
    id: string;
    parentId: string | null;
    type: string;
    label: string;
    [feld: string]: unknown;
}

/** An element of a list that patch and remove address by its id. */
export interface MitId {
    id: string;
    [feld: string]: unknown;
}

export interface Verbindung {
    id: string;
    von: string;
    zu: string;
    [feld: string]: unknown;
}

export type View = "dancer" | "board" | "onboarding";
export type Mode = "idle" | "hover" | "open";
export type Activity = "greeting" | "ready" | "thinking" | "speaking";
export type ImageSourceMode = "model" | "own" | "both" | "none" | "diorama";
export type HintergrundArt = "auto" | "sternenstaub" | "einfarbig" | "bilder" | "welt3d";

export interface Entwurf {
    text: string;
    bild: string | null;
}

export type BildQuelle = "generated" | "imported" | "screenshot";

/** One picture of an area (or a video of the gallery), as the gallery and the viewer hold it. */
export interface AreaImage {
    id: string;
    nodeId: string;
    path: string;
    prompt: string | null;
    source: BildQuelle;
    sourcePath: string | null;
    createdAt: string;
    description: string | null;
    video?: true;
}

/** One own photo of the picture pool. */
export interface PoolImage {
    id: string;
    path: string;
    caption: string | null;
    createdAt: string;
}
