// One own figure as it is stored in the list of own figures (the member names are the stored JSON keys).
import type { Stimme } from "../stimme/stimmen";

export interface Aura {
    art: "aura" | "schatten";
    farbe: string;
}

export interface OwnFigure {
    id: string;
    name: string;
    wesen: string;
    ton: string;
    stil: string;
    beschreibung: string;
    stimme?: Stimme;
    aura: Aura;
    /** Poses that have a picture in the figure's folder, without repeats. */
    posen: string[];
    /** Milliseconds since 1970 of the last picture change or save. */
    stand?: number;
    /** True while the standing picture is only the placeholder silhouette. */
    platzhalter?: boolean;
    /** The figure's folder as the native side answers it; held in memory only. */
    ordner?: string;
}

/** The id rule of own figures: the prefix and the creation time in milliseconds. */
export const ID_REGEL = /^eigen-\d+$/;
